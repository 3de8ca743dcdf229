// The primary-key index of a table: its B-tree of leaf pages (type 0x04) and index pages (type 0x03),
// and its entries in the table definition.
//
// An index page: the page header, a bitmap marking where each entry after the first begins (and
// where the last one ends), then the entries from a fixed offset on, sorted by their bytes. A leaf
// entry is the key (flag byte and value) and the row's page (3 bytes, big-endian) and row number;
// an index-page entry is the last entry of one child page followed by that child's page number
// (4 bytes, big-endian). Entries after the first on a page leave out the prefix they share with
// the first one; its length is in the header.
#include "jetsave.h"

#include "jettext.h"

#include <algorithm>
#include <cstring>

namespace jet {

using namespace detail;

namespace {

struct IndexPageLayout {
    int mask;          // the entry bitmap starts here
    int entries;       // the first entry starts here
    int prev, next, tail, prefix;
    int level;         // -1: no level byte (Jet 3)
};

const IndexPageLayout &indexPageLayout(bool forJet4)
{
    static const IndexPageLayout jet3{0x16, 0xF8, 0x08, 0x0C, 0x10, 0x14, -1};
    static const IndexPageLayout jet4{0x1B, 0x1E0, 0x0C, 0x10, 0x14, 0x18, 0x1A};
    return forJet4 ? jet4 : jet3;
}

constexpr unsigned char kPrimaryKeyType = 0x01;
constexpr unsigned char kUnique = 0x01, kRequired = 0x08, kJet4Written = 0x80;
const std::string kIndexName = "PrimaryKey";

void appendBigEndian(std::string &out, std::uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

std::size_t commonPrefix(const std::string &a, const std::string &b)
{
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// The first entry of each page when sorted entries fill pages of capacity bytes in turn, each
// page sharing the prefix common to its first and last entry.
std::vector<std::size_t> planPages(const std::vector<std::string> &entries, std::size_t capacity)
{
    std::vector<std::size_t> starts;
    std::size_t first = 0, sum = 0;
    for (std::size_t j = 0; j < entries.size(); ++j) {
        if (!starts.empty() && j > first) {
            const std::size_t prefix = commonPrefix(entries[first], entries[j]);
            const std::size_t total = sum + entries[j].size() - (j - first) * prefix;
            if (total <= capacity) {
                sum += entries[j].size();
                continue;
            }
        }
        starts.push_back(j);
        first = j;
        sum = entries[j].size();
    }
    return starts;
}

} // namespace

namespace detail {

std::size_t indexDefinitionSize(const FormatInfo &info)
{
    const std::size_t name = info.jet4 ? 2 + 2 * kIndexName.size() : 1 + kIndexName.size();
    return info.jet4 ? 12 + 52 + 28 + name : 8 + 39 + 20 + name;
}

std::string indexKey(std::uint8_t code, std::string_view le)
{
    std::string key(1, '\x7F');
    for (std::size_t i = le.size(); i-- > 0;)
        key.push_back(le[i]);
    const bool floating = code == CodeSingle || code == CodeDouble || code == CodeDateTime;
    if (floating && (static_cast<unsigned char>(key[1]) & 0x80)) {
        for (std::size_t i = 1; i < key.size(); ++i)
            key[i] = char(~static_cast<unsigned char>(key[i]));
    } else {
        key[1] = char(static_cast<unsigned char>(key[1]) ^ 0x80);
    }
    return key;
}

} // namespace detail

void Writer::addIndexEntry(TableOut &table, std::string_view keyValue, int page, int row)
{
    std::string entry = indexKey(table.columns[std::size_t(table.keyColumn)].code, keyValue);
    appendBigEndian(entry, std::uint32_t(page), 3);
    entry.push_back(char(row));
    table.keys.push_back(std::move(entry));
}

bool Writer::writeIndex(TableOut &table, std::string *error)
{
    std::vector<std::string> level = std::move(table.keys);
    table.keys = {};
    std::sort(level.begin(), level.end());
    const std::size_t keyLength = level.empty() ? 0 : level.front().size() - 4;
    for (std::size_t i = 1; i < level.size(); ++i) {
        if (level[i].compare(0, keyLength, level[i - 1], 0, keyLength) == 0) {
            if (error)
                *error = "a value of the primary key appears in more than one row";
            return false;
        }
    }

    const IndexPageLayout &layout = indexPageLayout(mInfo.jet4);
    const std::size_t capacity = std::size_t(mInfo.pageSize - layout.entries);
    bool leaf = true;
    std::uint32_t tail = 0;   // the last leaf, when the level above names it as its tail
    for (int depth = 0;; ++depth) {
        std::vector<std::size_t> starts = planPages(level, capacity);
        if (starts.empty())
            starts.push_back(0);       // an empty table: one leaf without entries
        std::vector<int> pages;
        for (std::size_t k = 0; k < starts.size(); ++k)
            pages.push_back(newPage(leaf ? 0x04 : 0x03));
        std::vector<std::string> parents;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const std::size_t from = starts[k];
            const std::size_t to = k + 1 < starts.size() ? starts[k + 1] : level.size();
            std::string &page = this->page(pages[k]);
            put32(page, 4, std::uint32_t(table.tdefPage));
            put32(page, std::size_t(layout.prev), k > 0 ? std::uint32_t(pages[k - 1]) : 0);
            put32(page, std::size_t(layout.next), k + 1 < pages.size() ? std::uint32_t(pages[k + 1]) : 0);
            const std::size_t prefix = to - from > 1 ? commonPrefix(level[from], level[to - 1]) : 0;
            put16(page, std::size_t(layout.prefix), unsigned(prefix));
            if (layout.level >= 0)
                page[std::size_t(layout.level)] = char(depth);
            if (k + 1 == pages.size())
                put32(page, std::size_t(layout.tail), tail);
            std::size_t at = 0;
            for (std::size_t i = from; i < to; ++i) {
                if (i > from) {
                    const std::size_t bit = at;
                    page[std::size_t(layout.mask) + bit / 8] |= char(1u << (bit % 8));
                }
                const std::string_view stored = std::string_view(level[i]).substr(i > from ? prefix : 0);
                page.replace(std::size_t(layout.entries) + at, stored.size(), stored.data(), stored.size());
                at += stored.size();
            }
            if (at > 0)
                page[std::size_t(layout.mask) + at / 8] |= char(1u << (at % 8));   // where the last entry ends
            put16(page, 2, unsigned(capacity - at));
            const bool isTail = leaf && mDb.mIndexTails && pages.size() > 1 && k + 1 == pages.size();
            if (isTail)
                tail = std::uint32_t(pages[k]);
            if (to > from && !isTail) {
                // The parent's entry: this page's last entry (without its own child pointer) and
                // this page's number.
                std::string up = level[to - 1].substr(0, leaf ? level[to - 1].size() : level[to - 1].size() - 4);
                appendBigEndian(up, std::uint32_t(pages[k]), 4);
                parents.push_back(std::move(up));
            }
            table.indexPages.push_back(pages[k]);
            closePage(pages[k]);
        }
        if (pages.size() == 1) {
            table.indexRoot = pages.front();
            return true;
        }
        level = std::move(parents);
        if (!leaf)
            tail = 0;   // only the level right above the leaves names a tail
        leaf = false;
    }
}

std::size_t Writer::writeIndexDefinition(std::string &page, std::size_t at, const TableOut &table) const
{
    // The index's column block: up to ten columns (number, order), its page map, its root.
    if (mInfo.jet4)
        at += 4;
    for (int k = 0; k < 10; ++k) {
        if (k == 0) {
            put16(page, at, unsigned(table.keyColumn));
            page[at + 2] = 0x01;                       // ascending
        } else {
            put16(page, at, 0xFFFF);
        }
        at += 3;
    }
    put32(page, at, table.indexMap);
    put32(page, at + 4, std::uint32_t(table.indexRoot));
    const unsigned char flags = kUnique | kRequired | (mInfo.jet4 ? kJet4Written : 0);
    page[at + 8] = char(flags);
    if (mInfo.jet4) {
        // Readers differ on where Jet 4 keeps the flags in the 13 bytes after the root: right
        // after it, or after 4 more bytes. Both places hold them.
        page[at + 12] = char(flags);
        at += 9;
    }
    at += 9;

    // The logical index: number 0, backed by real index 0, no relationship, a primary key.
    if (mInfo.jet4)
        at += 4;
    put32(page, at, 0);
    put32(page, at + 4, 0);
    page[at + 8] = 0;
    put32(page, at + 9, 0xFFFFFFFFu);
    put32(page, at + 13, 0);
    page[at + 17] = 0;
    page[at + 18] = 0;
    page[at + 19] = char(kPrimaryKeyType);
    at += mInfo.jet4 ? 24 : 20;

    const std::string name = encodeName(kIndexName);
    if (mInfo.jet4) {
        put16(page, at, unsigned(name.size()));
        at += 2;
    } else {
        page[at++] = char(name.size());
    }
    page.replace(at, name.size(), name);
    return at + name.size();
}

} // namespace jet
