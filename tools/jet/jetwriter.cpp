/*
 * Collects the tables, rows and options of a database in memory and checks them as they arrive; no
 * file is written here. A table must be added first, since rows, the primary key and moved rows
 * find it by name, and a row must exist before it can be marked as moved. Text is encoded for the
 * chosen format on the way in, and each row goes through a trial packing before it is kept. A
 * refused call returns false and leaves the tables as they were. Two rows with equal keys pass
 * here and are refused only when the index is written.
 */
#include "jetwriter.h"

#include "jetformat.h"
#include "jettext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace jet {

using namespace detail;

namespace {

// The result is false in all cases, so a check can report and leave in one return statement. A
// caller that passes no error string gets only the false.
bool fail(std::string *error, const std::string &message)
{
    if (error)
        *error = message;
    return false;
}

// Folds ASCII letters only. The bytes of other UTF-8 characters fall outside A to Z and stay as
// they are, so names that differ in the case of an accented or Greek letter count as different.
std::string lower(std::string s)
{
    for (char &c : s) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return s;
}

const char *valueName(const Value &v)
{
    // The order must follow the alternatives of Value, because index() picks the word.
    static const char *names[] = {"NULL", "a bool", "an int32", "a float", "a double", "a DateTime", "a text"};
    return names[v.index()];
}

// The type of the argument sets the width: an int16 of 258 gives the two bytes 02 01, while the
// same number as an int32 would give four.
template <typename T>
std::string littleEndian(T value)
{
    std::string bytes(sizeof(T), '\0');
    std::memcpy(bytes.data(), &value, sizeof(T));   // every target of this program is little-endian
    return bytes;
}

// Counted in the units of encodeText, not in UTF-8 bytes: Windows-1253 bytes for Jet 3, UTF-16
// units for Jet 4.
constexpr std::size_t kMaxNameLength = 64;
// The Writer puts its storage flags in the top bits of the same 32-bit word, so the length must
// stay clear of them.
constexpr std::size_t kMaxMemoBytes = 0xFFFFFF;     // the 24-bit length of a long value

} // namespace

Database::Database(Format format)
    : mFormat(format)
{
}

// The pointer leads into mTables itself, so callers change the stored table through it. Null means
// that no name matches.
Database::Table *Database::findTable(const std::string &name)
{
    const std::string key = lower(name);
    for (Table &t : mTables) {
        if (lower(t.name) == key)
            return &t;
    }
    return nullptr;
}

// Writes out and units only on success, so callers must test the result before reading units. For
// Jet 4 a character above U+FFFF takes a surrogate pair and counts as two units.
bool Database::encodeText(const std::string &utf8, std::string *out, std::size_t *units, std::string *error) const
{
    const auto points = decodeUtf8(utf8);
    if (!points)
        return fail(error, "text is not valid UTF-8");
    if (mFormat == Format::Jet3) {
        char32_t bad = 0;
        auto bytes = encodeCp1253(*points, &bad);
        if (!bytes) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", unsigned(bad));
            return fail(error, std::string("character ") + hex + " has no place in Windows-1253");
        }
        *units = bytes->size();
        *out = std::move(*bytes);
    } else {
        *out = encodeUtf16le(*points);
        *units = out->size() / 2;
    }
    return true;
}

bool Database::addTable(const std::string &name, const std::vector<Column> &columns, std::string *error)
{
    std::string encoded;
    std::size_t units = 0;
    if (name.empty() || !encodeText(name, &encoded, &units, nullptr) || units > kMaxNameLength)
        return fail(error, "table name \"" + name + "\" is empty, too long or not representable");
    // Looks for a match at position 0 only, so the letters are refused as a prefix and allowed
    // further on in the name.
    if (lower(name).rfind("msys", 0) == 0)
        return fail(error, "table name \"" + name + "\" is reserved for system tables");
    if (findTable(name))
        return fail(error, "a table named \"" + name + "\" exists already");
    if (std::none_of(columns.begin(), columns.end(), [](const Column &c) { return !c.deleted; }))
        return fail(error, "table \"" + name + "\" needs at least one column");
    // Deleted columns count towards this limit.
    if (columns.size() > 255)
        return fail(error, "table \"" + name + "\" has more than 255 columns");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        if (c.name.empty() || !encodeText(c.name, &encoded, &units, nullptr) || units > kMaxNameLength)
            return fail(error, "column name \"" + c.name + "\" is empty, too long or not representable");
        // Deleted columns are compared too, so the name of one cannot be used again, and a later
        // lookup by name finds at most one column.
        for (std::size_t j = 0; j < i; ++j) {
            if (lower(columns[j].name) == lower(c.name))
                return fail(error, "column \"" + c.name + "\" appears twice in table \"" + name + "\"");
        }
        if (c.type == Type::Text && (c.size < 1 || c.size > 255))
            return fail(error, "Text column \"" + c.name + "\" needs a size of 1 to 255 characters");
    }
    // The -1 marks a table without a primary key. The table goes in before the size check and is
    // taken out again if that fails.
    mTables.push_back({name, columns, {}, -1, {}});

    // A definition must fit in one page; check it now rather than at save time.
    if (!definitionFits(mTables.back(), false)) {
        mTables.pop_back();
        return fail(error, "the definition of table \"" + name + "\" does not fit in one page");
    }
    return true;
}

// Adds up the header, one entry and one length-prefixed name per live column, and the index part
// if asked for. That part takes 114 bytes for Jet 4 and 78 for Jet 3.
bool Database::definitionFits(const Table &table, bool withKey) const
{
    const FormatInfo &info = formatInfo(mFormat);
    std::string encoded;
    std::size_t units = 0;
    std::size_t size = std::size_t(info.tdefHeaderSize);
    for (const Column &c : table.columns) {
        if (c.deleted)
            continue;
        // The result can be ignored because addTable has already encoded each of these names once.
        encodeText(c.name, &encoded, &units, nullptr);
        size += std::size_t(info.columnEntrySize) + (info.jet4 ? 2 : 1) + encoded.size();
    }
    if (withKey)
        size += indexDefinitionSize(info);
    return size <= std::size_t(info.pageSize);
}

bool Database::setPrimaryKey(const std::string &table, const std::string &column, std::string *error)
{
    Table *t = findTable(table);
    if (!t)
        return fail(error, "no table named \"" + table + "\"");
    if (t->keyColumn >= 0)
        return fail(error, "table \"" + t->name + "\" has a primary key already");
    int index = -1;
    for (std::size_t i = 0; i < t->columns.size(); ++i) {
        if (!t->columns[i].deleted && lower(t->columns[i].name) == lower(column))
            index = int(i);
    }
    if (index < 0)
        return fail(error, "table \"" + t->name + "\" has no column \"" + column + "\"");
    // These types have a fixed width, and indexKey turns them into bytes that sort like the
    // values: Integer 1 becomes 7F 80 01 and -1 becomes 7F 7F FF, which sorts before it.
    const Type type = t->columns[std::size_t(index)].type;
    if (type != Type::Integer && type != Type::Long && type != Type::Single && type != Type::Double
        && type != Type::DateTime)
        return fail(error, std::string("a primary key on a ") + typeName(type) + " column is not written");
    std::vector<Field> fields(t->columns.size());
    // Rows added before the key was set were free to hold NULL here; addRow refuses it only from
    // then on.
    for (const std::string &row : t->rows) {
        unpackCells(row, fields);
        if (!fields[std::size_t(index)].present)
            return fail(error, "column \"" + column + "\" holds NULL in a row of table \"" + t->name + "\"");
    }
    if (!definitionFits(*t, true))
        return fail(error, "the definition of table \"" + t->name + "\" with its key does not fit in one page");
    t->keyColumn = index;
    return true;
}

bool Database::moveRow(const std::string &table, std::size_t row, std::string *error)
{
    Table *t = findTable(table);
    if (!t)
        return fail(error, "no table named \"" + table + "\"");
    if (row >= t->rows.size())
        return fail(error, "table \"" + t->name + "\" has no row " + std::to_string(row));
    // The marks grow only here, so after further calls of addRow they can be fewer than the rows.
    // Resizing keeps the earlier marks.
    t->moved.resize(t->rows.size(), false);
    t->moved[row] = true;
    return true;
}

bool Database::addRow(const std::string &table, const std::vector<Value> &given, std::string *error)
{
    Table *t = findTable(table);
    if (!t)
        return fail(error, "no table named \"" + table + "\"");
    const std::size_t live = std::size_t(
        std::count_if(t->columns.begin(), t->columns.end(), [](const Column &c) { return !c.deleted; }));
    if (given.size() != live) {
        return fail(error, "table \"" + t->name + "\" has " + std::to_string(live)
                               + " columns, the row gives " + std::to_string(given.size()) + " values");
    }
    // A deleted column holds nothing in the rows written after it was deleted.
    std::vector<Value> values;
    // Spreads the given values over all columns, with k moving on only at live ones. With the
    // middle one of three columns deleted, {1, 2} becomes {1, NULL, 2}. The count check above
    // keeps k in range.
    for (std::size_t i = 0, k = 0; i < t->columns.size(); ++i)
        values.push_back(t->columns[i].deleted ? Value() : given[k++]);
    std::vector<Cell> cells(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Column &c = t->columns[i];
        const Value &v = values[i];
        Cell &cell = cells[i];
        const std::string where = "column \"" + c.name + "\" of table \"" + t->name + "\": ";
        if (std::holds_alternative<std::monostate>(v)) {
            if (int(i) == t->keyColumn)
                return fail(error, where + "the primary key cannot be NULL");
            continue;   // NULL (a Boolean reads back as false)
        }
        // Values are not converted: an int32 given to a Double column is refused.
        auto wrongType = [&] {
            return fail(error, where + (c.type == Type::Integer ? "an " : "a ") + typeName(c.type) + " column cannot take "
                                   + valueName(v) + " value");
        };
        switch (c.type) {
        case Type::Boolean:
            if (!std::holds_alternative<bool>(v))
                return wrongType();
            // A Boolean lives in the present flag alone and has no bytes, which is why NULL and
            // false end up the same.
            cell.present = std::get<bool>(v);
            break;
        case Type::Integer: {
            if (!std::holds_alternative<std::int32_t>(v))
                return wrongType();
            const std::int32_t n = std::get<std::int32_t>(v);
            // Must come before the cast to 16 bits, which would turn 40000 into -25536.
            if (n < -32768 || n > 32767)
                return fail(error, where + "the value " + std::to_string(n) + " does not fit a 16-bit Integer");
            cell.present = true;
            cell.bytes = littleEndian(std::int16_t(n));
            break;
        }
        case Type::Long:
            if (!std::holds_alternative<std::int32_t>(v))
                return wrongType();
            cell.present = true;
            cell.bytes = littleEndian(std::get<std::int32_t>(v));
            break;
        case Type::Single:
            if (!std::holds_alternative<float>(v))
                return wrongType();
            cell.present = true;
            cell.bytes = littleEndian(std::get<float>(v));
            break;
        case Type::Double:
            if (!std::holds_alternative<double>(v))
                return wrongType();
            cell.present = true;
            cell.bytes = littleEndian(std::get<double>(v));
            break;
        case Type::DateTime:
            if (!std::holds_alternative<DateTime>(v))
                return wrongType();
            if (!std::isfinite(std::get<DateTime>(v).days))
                return fail(error, where + "a date must be a finite number of days");
            cell.present = true;
            cell.bytes = littleEndian(std::get<DateTime>(v).days);
            break;
        case Type::Text:
        case Type::Memo: {
            if (!std::holds_alternative<std::string>(v))
                return wrongType();
            std::size_t units = 0;
            std::string why;
            if (!encodeText(std::get<std::string>(v), &cell.bytes, &units, &why))
                return fail(error, where + why);
            if (c.type == Type::Text && units > std::size_t(c.size)) {
                return fail(error, where + "the text has " + std::to_string(units) + " characters, the column holds "
                                       + std::to_string(c.size));
            }
            // The limit is in encoded bytes, so a Jet 4 Memo holds about half as many characters
            // as a Jet 3 one.
            if (c.type == Type::Memo && cell.bytes.size() > kMaxMemoBytes)
                return fail(error, where + "the text is longer than a Memo can hold");
            cell.present = true;
            break;
        }
        }
    }

    // The row must fit in a data page with every Memo moved out to long-value pages.
    std::vector<ColumnLayout> layout;
    // Deleted columns stay in the layout so that its positions match those of the cells.
    for (const Column &c : t->columns)
        layout.push_back({{}, typeCode(c.type), false});
    layout = layoutColumns(std::move(layout));
    // As long as the field memoField builds for a text stored elsewhere: three 32-bit words. It is
    // static because the fields only view its bytes.
    static const std::string memoReference(12, '\0');
    std::vector<Field> fields(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        fields[i].present = cells[i].present;
        fields[i].bytes = t->columns[i].type == Type::Memo ? std::string_view(memoReference) : cells[i].bytes;
    }
    std::string row, why;
    // Only the verdict and the reason are used; the packed row itself is dropped.
    if (!packRow(formatInfo(mFormat), layout, fields, &row, &why))
        return fail(error, "row of table \"" + t->name + "\" refused: " + why);

    std::string packed;
    // One cell per column, deleted and NULL ones included, so that unpackCells can match cells to
    // columns by position.
    for (const Cell &cell : cells)
        appendCell(packed, cell.present, cell.bytes);
    t->rows.push_back(std::move(packed));
    return true;
}

} // namespace jet
