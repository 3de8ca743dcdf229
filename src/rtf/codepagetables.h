#pragma once

namespace rtf::detail {

// The upper half (bytes 0x80-0xFF) of one single-byte code page; the lower half is ASCII.
struct CodePageTable
{
    int codePage;
    const char16_t *upper; // 128 entries
};

extern const CodePageTable kCodePageTables[];
extern const int kCodePageTableCount;

} // namespace rtf::detail
