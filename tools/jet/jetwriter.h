#pragma once
// A small writer of Microsoft Jet database files (.mdb), Jet 3 (Access 97) and Jet 4 (Access 2000).
//
// It writes tables, each with at most a primary-key index on one numeric column, and only the
// catalog rows readers need: enough for libraries that read Jet files, such as mdbtools, not a file
// that Access itself would edit. Rows come back in the order they were added. Everything is kept in
// memory until save() writes the whole file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace jet {

enum class Format { Jet3, Jet4 };          // Jet3: code page 1253, Greek sort order; Jet4: UCS-2 text
enum class Type { Boolean, Integer, Long, Single, Double, DateTime, Text, Memo };  // Integer = 16-bit

struct Column {
    std::string name;
    Type type;
    int size = 255;                        // size: max characters of a Text (1..255)
    // A column deleted in the desktop database after rows were written: it keeps its column number
    // (the numbers of the live columns have a gap there), its room in the fixed area or its slot
    // among the variable columns, and the definition's variable-column count still counts it; it
    // has no descriptor and no name in the file, and addRow takes no value for it.
    bool deleted = false;
};

struct DateTime {
    double days = 0;                       // days since 1899-12-30; the fraction is the time of day
};

// One field value. Integer and Long columns take int32_t (an Integer must fit in 16 bits), Single takes
// float, Double takes double, DateTime takes DateTime, Boolean takes bool, Text and Memo take UTF-8 text.
// monostate is NULL (a Boolean cannot be NULL in Jet: it is stored as false).
using Value = std::variant<std::monostate /*NULL*/, bool, std::int32_t, float, double, DateTime,
                           std::string /*UTF-8 text*/>;

class Database {
public:
    explicit Database(Format format);

    // Defines a table. Refused (false, *error set, nothing kept) for an empty name, a name used already
    // (names compare without regard to ASCII case), a name starting with "MSys", no columns, more than
    // 255 columns, duplicate column names, a Text size outside 1..255, a table or column name longer
    // than 64 characters or not representable (Jet 3: Windows-1253), or a definition beyond one page.
    bool addTable(const std::string &name, const std::vector<Column> &columns, std::string *error = nullptr);

    // Gives the table a primary key on one column, written as Access writes it: a unique index
    // named "PrimaryKey", ascending, its B-tree of index and leaf pages built at save(). Refused
    // (false, *error set, nothing changed) for an unknown table or column, a column that is not an
    // Integer, Long, Single, Double or DateTime, a table that has a key already, a row added already
    // with NULL in the column, or a definition that would no longer fit in one page. Rows with NULL
    // in the column are refused from then on; duplicate values make save() fail.
    bool setPrimaryKey(const std::string &table, const std::string &column, std::string *error = nullptr);

    // Writes the last leaf of each index as the desktop database does, as the "tail" of the index
    // page above it: named in that page's header, not listed among its entries (the default); or,
    // with false, listed like every other leaf.
    void setIndexTails(bool tails) { mIndexTails = tails; }

    // Has the row-th row of the table (counted from 0 in the order added) written as the desktop
    // database leaves a row that grew when it was edited: its place holds only a pointer to where
    // the row now lies, on another data page of the table (an "overflow" row); an index names the
    // place. False with *error set for an unknown table or row.
    bool moveRow(const std::string &table, std::size_t row, std::string *error = nullptr);

    // Appends a row: one value per column that is not deleted, in column order. Refused (false, *error set, nothing added)
    // for an unknown table, a wrong number of values, a value of the wrong type, an Integer outside
    // 16 bits, text that is not valid UTF-8 or not representable in Windows-1253 (Jet 3), a Text longer
    // than its column, a Memo beyond 16 MiB, or a row that cannot fit in one data page even with its
    // Memos moved to long-value pages.
    bool addRow(const std::string &table, const std::vector<Value> &values, std::string *error = nullptr);

    // Writes the whole database to path (overwriting it). False with *error set when the file cannot
    // be written.
    bool save(const std::string &path, std::string *error = nullptr) const;

    Format format() const { return mFormat; }

private:
    // One stored field: present is false for NULL (for a Boolean it is the value itself); bytes hold a
    // fixed-size value little-endian, or the encoded text of a Text or Memo.
    struct Cell {
        bool present = false;
        std::string bytes;
    };
    struct Table {
        std::string name;
        std::vector<Column> columns;
        std::vector<std::string> rows;     // the cells of each row packed into one string (jetformat.h)
        int keyColumn = -1;                // the primary-key column, or -1
        std::vector<bool> moved;           // by row: written as an overflow row
    };

    Table *findTable(const std::string &name);
    bool definitionFits(const Table &table, bool withKey) const;
    bool encodeText(const std::string &utf8, std::string *out, std::size_t *units, std::string *error) const;

    Format mFormat;
    bool mIndexTails = true;
    std::vector<Table> mTables;

    friend class Writer;
};

} // namespace jet
