/*
 * Turns column descriptions and field values into the bytes of one Jet 3 or Jet 4 table row, using
 * the page geometry of the chosen format. layoutColumns must run first, because the packers rely
 * on the offsets and fixed flags it sets. packRow then picks the packer for the format and checks
 * the result against the page limit. Both packers write the column count, fixed area, variable
 * data, offset table and null mask, and they differ in the width of the counts and offsets.
 * appendCell and unpackCells are a separate, compact pair: what one writes the other reads back as
 * Fields ready for packing.
 */
#include "jetformat.h"

namespace jet::detail {

const FormatInfo &formatInfo(Format format)
{
    // Largest row: the page minus its header, the row count and one row offset.
    static const FormatInfo jet3{false, 2048, 8, 43, 18, 2048 - 8 - 2 - 2};
    // The last value comes to 4080 bytes here and 2036 for Jet 3.
    static const FormatInfo jet4{true, 4096, 12, 63, 25, 4096 - 12 - 2 - 2};
    return format == Format::Jet4 ? jet4 : jet3;
}

TypeCode typeCode(Type type)
{
    switch (type) {
    case Type::Boolean: return CodeBoolean;
    case Type::Integer: return CodeInteger;
    case Type::Long: return CodeLong;
    case Type::Single: return CodeSingle;
    case Type::Double: return CodeDouble;
    case Type::DateTime: return CodeDateTime;
    case Type::Text: return CodeText;
    case Type::Memo: return CodeMemo;
    }
    // Reached only by a value outside the cases above, which is then treated as Text.
    return CodeText;
}

const char *typeName(Type type)
{
    switch (type) {
    case Type::Boolean: return "Boolean";
    case Type::Integer: return "Integer";
    case Type::Long: return "Long";
    case Type::Single: return "Single";
    case Type::Double: return "Double";
    case Type::DateTime: return "DateTime";
    case Type::Text: return "Text";
    case Type::Memo: return "Memo";
    }
    return "?";
}

int fixedSize(TypeCode code)
{
    switch (code) {
    case CodeBoolean: return 0;      // lives in the null mask
    case CodeInteger: return 2;
    case CodeLong: return 4;
    case CodeSingle: return 4;
    case CodeDouble: return 8;
    case CodeDateTime: return 8;
    default: return -1;
    }
}

// Fixed columns are placed back to back without padding, while the others are numbered in order.
// Long, Text, Double gives fixed offsets 0 and 4 and varIndex 0 for the Text. The caller must have
// set code; fixed is overwritten from it.
std::vector<ColumnLayout> layoutColumns(std::vector<ColumnLayout> columns)
{
    int fixedOffset = 0;
    int varIndex = 0;
    for (ColumnLayout &c : columns) {
        const int size = fixedSize(c.code);
        c.fixed = size >= 0;
        if (c.fixed) {
            c.fixedBytes = size;
            c.fixedOffset = fixedOffset;
            c.varIndex = varIndex;   // unused for fixed columns; kept like other writers do
            fixedOffset += size;
            // A length the caller already set is kept.
            if (c.declaredLength == 0)
                c.declaredLength = size;
        } else {
            c.varIndex = varIndex++;
        }
    }
    return columns;
}

namespace {

// Column i owns bit i % 8 of byte i / 8, so ten columns take two bytes and column 9 is bit 1 of
// the second. A set bit means present, which for a Boolean is its value.
void appendNullMask(std::string &row, const std::vector<Field> &fields)
{
    const std::size_t at = row.size();
    row.append((fields.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].present)
            row[at + i / 8] = char(static_cast<unsigned char>(row[at + i / 8]) | (1u << (i % 8)));
    }
}

// Fixed area and variable data; returns the offsets of the variable columns (relative to the row start)
// followed by the end-of-data offset.
std::vector<unsigned> appendData(std::string &row, const std::vector<ColumnLayout> &columns,
                                 const std::vector<Field> &fields)
{
    const std::size_t fixedStart = row.size();
    int fixedTotal = 0;
    for (const ColumnLayout &c : columns) {
        if (c.fixed)
            fixedTotal = std::max(fixedTotal, c.fixedOffset + c.fixedBytes);
    }
    // Zero-filled up front, so an absent fixed column still occupies its bytes and later offsets
    // do not move.
    row.append(std::size_t(fixedTotal), '\0');
    std::vector<unsigned> offsets;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnLayout &c = columns[i];
        if (c.fixed) {
            // The bytes must be exactly fixedBytes long; another length would make replace shift
            // everything after it.
            if (fields[i].present && c.fixedBytes > 0)
                row.replace(fixedStart + std::size_t(c.fixedOffset), std::size_t(c.fixedBytes), fields[i].bytes);
        } else {
            // Recorded for an absent column too: its offset equals the next one, giving it zero
            // length.
            offsets.push_back(unsigned(row.size()));
            if (fields[i].present)
                row.append(fields[i].bytes);
        }
    }
    offsets.push_back(unsigned(row.size()));
    return offsets;
}

bool packJet4(const std::vector<ColumnLayout> &columns, const std::vector<Field> &fields, std::string *row)
{
    row->clear();
    append16(*row, unsigned(columns.size()));
    const std::vector<unsigned> offsets = appendData(*row, columns, fields);
    const std::size_t varCount = offsets.size() - 1;
    // Without variable columns the end offset, the offsets and their count are all left out.
    if (varCount > 0) {
        append16(*row, offsets.back());
        // Offsets go in last column first, after the end-of-data offset.
        for (std::size_t i = varCount; i-- > 0;)
            append16(*row, offsets[i]);
        append16(*row, unsigned(varCount));
    }
    appendNullMask(*row, fields);
    return true;
}

// Jet 3 keeps one-byte offsets; a jump table tells which offsets have passed another 256 bytes. The
// table's own size changes the row length, which decides how many entries the reader expects.
bool packJet3(const std::vector<ColumnLayout> &columns, const std::vector<Field> &fields, std::string *row,
              std::string *error)
{
    row->clear();
    row->push_back(char(columns.size()));
    const std::vector<unsigned> offsets = appendData(*row, columns, fields);
    const std::size_t varCount = offsets.size() - 1;
    if (varCount > 0) {
        const unsigned eod = offsets.back();
        const std::size_t mask = (columns.size() + 7) / 8;
        std::size_t jumps = 0;
        // Repeats until the entry count agrees with the length it produces. With eod 252, two
        // variable columns and a one-byte mask, the length is 257 without entries, so one is
        // needed; with it the length is 258, which still needs one.
        for (;;) {
            const std::size_t length = eod + 1 + varCount + jumps + 1 + mask;
            const std::size_t needed = (length - 1) / 256;
            if (needed == jumps)
                break;
            jumps = needed;
        }
        const std::size_t real = eod / 256;
        if (jumps > real + 1) {
            *error = "row layout too large for a Jet 3 row";
            return false;
        }
        std::vector<unsigned> jump(real);
        // jump[k] is the first offset at or past 256 * (k + 1). Offsets 10, 300, 320 give a single
        // entry, 1. The scan always stops, at the latest on the end-of-data offset, since that is
        // at least 256 * real.
        for (std::size_t k = 0; k < real; ++k) {
            std::size_t i = 0;
            while (offsets[i] < 256 * (k + 1))
                ++i;
            jump[k] = unsigned(i);
            // Two equal entries mean one offset passed two boundaries at once, as 10 followed by
            // 600 does, while the check below advances by one entry per offset.
            if (k > 0 && jump[k] == jump[k - 1]) {
                *error = "a Jet 3 row cannot hold a field that spans more than 256 bytes of the row";
                return false;
            }
        }
        // The reader adds one 256 for each jump entry passed; make sure that gives the true offsets.
        std::size_t used = 0;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            if (used < real && i == jump[used])
                ++used;
            if ((offsets[i] & 0xFF) + 256 * used != offsets[i]) {
                *error = "row layout cannot be expressed with Jet 3 offsets";
                return false;
            }
        }
        row->push_back(char(eod & 0xFF));
        for (std::size_t i = varCount; i-- > 0;)
            row->push_back(char(offsets[i] & 0xFF));
        // Happens when the trailer, not the data, pushes the row over a 256-byte boundary, as with
        // eod 252 above.
        if (jumps > real)
            row->push_back(char(0xFF));      // the placeholder entry the reader skips
        for (std::size_t k = real; k-- > 0;)
            row->push_back(char(jump[k]));
        row->push_back(char(varCount));
    }
    appendNullMask(*row, fields);
    return true;
}

} // namespace

void appendCell(std::string &row, bool present, std::string_view bytes)
{
    row.push_back(present ? '\x01' : '\x00');
    if (!present)
        return;
    std::size_t n = bytes.size();
    // Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes AC
    // 02. The loop body runs once even for length 0, so a present but empty value still gets its
    // length byte.
    do {
        const unsigned char low = n & 0x7F;
        n >>= 7;
        row.push_back(char(n ? low | 0x80 : low));
    } while (n);
    row.append(bytes);
}

// Expects exactly what appendCell wrote, one cell per entry of fields, and does no bounds checks.
// The resulting views are valid only as long as the storage behind row.
void unpackCells(std::string_view row, std::vector<Field> &fields)
{
    std::size_t at = 0;
    for (Field &f : fields) {
        f.present = row[at++] != 0;
        // Clears the view left from an earlier row when the caller reuses fields.
        f.bytes = {};
        if (!f.present)
            continue;
        std::size_t n = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char b = static_cast<unsigned char>(row[at++]);
            n |= std::size_t(b & 0x7F) << shift;
            if (!(b & 0x80))
                break;
        }
        f.bytes = row.substr(at, n);
        at += n;
    }
}

bool packRow(const FormatInfo &info, const std::vector<ColumnLayout> &columns, const std::vector<Field> &fields,
             std::string *row, std::string *error)
{
    std::string localError;
    const bool ok = info.jet4 ? packJet4(columns, fields, row) : packJet3(columns, fields, row, &localError);
    if (!ok) {
        *error = localError;
        return false;
    }
    // The size is known only after packing, so on this failure *row already holds the oversized
    // row. *error is written only when the function returns false.
    if (int(row->size()) > info.maxRowSize) {
        *error = "the row takes " + std::to_string(row->size()) + " bytes; a data page holds at most "
                 + std::to_string(info.maxRowSize);
        return false;
    }
    return true;
}

} // namespace jet::detail
