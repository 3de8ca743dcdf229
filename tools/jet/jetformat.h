#pragma once
// Layout rules shared by the parts of the writer: page geometry of the two formats, column layout and
// the packing of one row into its on-disk form.
#include "jetwriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jet::detail {

struct FormatInfo {
    bool jet4;
    int pageSize;
    int rowCountOffset;     // data pages: row count here, row offsets right after it
    int tdefHeaderSize;     // table definition header before the column descriptors
    int columnEntrySize;    // one column descriptor
    int maxRowSize;         // largest row that fits a data page alone
};

const FormatInfo &formatInfo(Format format);

// Bytes an index adds to a table definition: its real-index entry, its column block, its logical
// entry and its name "PrimaryKey".
std::size_t indexDefinitionSize(const FormatInfo &info);

// The index key of a fixed-size value (little-endian bytes as a row stores them) in an ascending
// index: the flag 0x7F, then the value big-endian with its order made bytewise (integers: the sign
// bit flipped; floating point: the sign bit flipped when positive, every bit when negative).
std::string indexKey(std::uint8_t typeCode, std::string_view littleEndian);

// Column type codes of the file format.
enum TypeCode : std::uint8_t {
    CodeBoolean = 1, CodeInteger = 3, CodeLong = 4, CodeSingle = 6, CodeDouble = 7, CodeDateTime = 8,
    CodeText = 10, CodeOle = 11, CodeMemo = 12,
};

TypeCode typeCode(Type type);
int fixedSize(TypeCode code);            // bytes in the fixed area; -1 for a variable-length column
const char *typeName(Type type);

struct ColumnLayout {
    std::string name;                    // encoded name (code page or UCS-2)
    TypeCode code;
    bool fixed;
    int fixedOffset = 0;                 // in the fixed area
    int fixedBytes = 0;
    int varIndex = 0;                    // among the variable-length columns
    int declaredLength = 0;              // the length written into the descriptor
    bool deleted = false;                // keeps its number and room in the rows, no descriptor
};

// Offsets and indexes of the columns, in column order.
std::vector<ColumnLayout> layoutColumns(std::vector<ColumnLayout> columns);

// One field for packing: present false is NULL (for a Boolean: false); bytes are the fixed value or the
// variable data exactly as stored (a Memo's 12-byte header and any inline text).
struct Field {
    bool present = false;
    std::string_view bytes;
};

// The on-disk form of one row, or false with *error when the row cannot be represented.
bool packRow(const FormatInfo &info, const std::vector<ColumnLayout> &columns,
             const std::vector<Field> &fields, std::string *row, std::string *error);

// Rows as Database keeps them until save(): per column a flag byte (1: present), then for a present
// value with bytes their length (LEB128) and the bytes.
void appendCell(std::string &row, bool present, std::string_view bytes);
// The cells of a packed row as Fields viewing into it; fields must hold one entry per column.
void unpackCells(std::string_view row, std::vector<Field> &fields);

inline void put16(std::string &buf, std::size_t at, unsigned v)
{
    buf[at] = char(v & 0xFF);
    buf[at + 1] = char((v >> 8) & 0xFF);
}
inline void put32(std::string &buf, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        buf[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline unsigned get16(const std::string &buf, std::size_t at)
{
    return unsigned(static_cast<unsigned char>(buf[at])) | unsigned(static_cast<unsigned char>(buf[at + 1])) << 8;
}
inline void append16(std::string &buf, unsigned v)
{
    buf.push_back(char(v & 0xFF));
    buf.push_back(char((v >> 8) & 0xFF));
}
inline void append32(std::string &buf, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        buf.push_back(char((v >> (8 * i)) & 0xFF));
}

} // namespace jet::detail
