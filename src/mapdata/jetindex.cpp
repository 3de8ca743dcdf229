#include "mapdata/jetindex.h"

#include "mapdata/jetrow.h"

#include <cmath>
#include <cstdint>

#include <cstring>
#include <string>
#include <vector>

namespace urbix {

namespace {

// Where the parts of an index page lie (Jet 3: 2 KiB pages, Jet 4: 4 KiB).
struct PageLayout {
    int mask;          // bitmap of entry boundaries
    int entries;       // the first entry
    int prefix;        // length of the prefix later entries leave out
    int tail;          // index pages: the last child page, which no entry of the page names
};

const PageLayout &pageLayout(bool jet4)
{
    static const PageLayout three{0x16, 0xF8, 0x14, 0x10};
    static const PageLayout four{0x1B, 0x1E0, 0x18, 0x14};
    return jet4 ? four : three;
}

constexpr int kMaxDepth = 8;          // a Jet 4 tree of four levels already holds over 10^9 keys
constexpr unsigned char kDataPage = 0x01, kIndexPage = 0x03, kLeafPage = 0x04;

std::uint32_t le32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

unsigned le16(const unsigned char *p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

std::uint32_t be(const unsigned char *p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// A value sought: as a row stores it (little-endian) and as an ascending index stores it (the flag
// 0x7F, then the value big-endian with its order made bytewise).
struct SearchKey {
    std::string stored;
    std::string key;
};

// The value in a column of type colType; nothing for a type not handled here (Byte, text: the scan
// reads those), or a value the column cannot hold (no row can then match; the scan says so).
std::optional<SearchKey> searchKey(int colType, const QueryLiteral &value)
{
    std::string le;
    bool floating = false;
    const auto put = [&le](const auto v) { le.assign(reinterpret_cast<const char *>(&v), sizeof v); };
    switch (colType) {
    case MDB_INT: {
        const std::optional<std::int64_t> v = literalInteger(value);
        if (!v || *v < -32768 || *v > 32767)
            return std::nullopt;
        put(std::int16_t(*v));
        break;
    }
    case MDB_LONGINT: {
        const std::optional<std::int64_t> v = literalInteger(value);
        if (!v || *v < INT32_MIN || *v > INT32_MAX)
            return std::nullopt;
        put(std::int32_t(*v));
        break;
    }
    case MDB_MONEY: {
        const std::optional<std::int64_t> v = literalCurrency(value);
        if (!v)
            return std::nullopt;
        put(std::int64_t(*v));
        break;
    }
    case MDB_FLOAT: {
        const std::optional<float> v = literalSingle(value);
        if (!v || std::isnan(*v))
            return std::nullopt;
        put(*v == 0 ? 0.0f : *v);   // -0 is stored as 0 by the desktop database
        floating = true;
        break;
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        if (colType == MDB_DATETIME && value.quoted)
            return std::nullopt;   // a date as text: the scan
        const std::optional<double> v = literalDouble(value);
        if (!v || std::isnan(*v))
            return std::nullopt;
        put(*v == 0 ? 0.0 : *v);
        floating = true;
        break;
    }
    default:
        return std::nullopt;
    }
    std::string key(1, '\x7F');
    key.append(le.rbegin(), le.rend());   // the file, like this program, is little-endian
    if (floating && (static_cast<unsigned char>(key[1]) & 0x80)) {
        for (std::size_t i = 1; i < key.size(); ++i)
            key[i] = char(~static_cast<unsigned char>(key[i]));
    } else {
        key[1] = char(static_cast<unsigned char>(key[1]) ^ 0x80);
    }
    return SearchKey{le, key};
}

// The entries of the index page in buf, whole (the shared prefix put back), in page order; nothing
// when the page's bitmap, prefix or entry sizes are not what a page of this index can hold.
// pointerBytes: what follows the key (4 on a leaf, 8 on an index page).
std::optional<std::vector<std::string>> pageEntries(const unsigned char *buf, int pageSize, const PageLayout &layout,
                                                    std::size_t keyLength, std::size_t pointerBytes)
{
    const std::size_t prefix = le16(buf + layout.prefix);
    std::vector<std::size_t> bounds{0};
    const int room = pageSize - layout.entries;
    for (int bit = 1; bit <= room; ++bit) {
        if (buf[layout.mask + bit / 8] & (1u << (bit % 8)))
            bounds.push_back(std::size_t(bit));
    }
    std::vector<std::string> entries;
    if (bounds.size() < 2)
        return entries;     // an empty page
    const char *data = reinterpret_cast<const char *>(buf + layout.entries);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        std::string entry;
        if (i > 0) {
            if (prefix > entries.front().size())
                return std::nullopt;
            entry = entries.front().substr(0, prefix);
        }
        entry.append(data + bounds[i], bounds[i + 1] - bounds[i]);
        // A key with a value, or a null key (its flag alone), then the pointers.
        const bool null = !entry.empty() && (entry[0] == '\0' || entry[0] == '\xFF');
        if (entry.size() != (null ? 1 : keyLength) + pointerBytes)
            return std::nullopt;
        if (!entries.empty() && !(entries.back() < entry))
            return std::nullopt;    // out of order: not a page to trust
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The key part of an entry (without its pointers).
std::string_view keyOf(const std::string &entry, std::size_t pointerBytes)
{
    return std::string_view(entry).substr(0, entry.size() - pointerBytes);
}

// The root pages of the ascending one-column indexes on the column at position column, read from
// the table's definition itself: the real indexes' column blocks name columns by their numbers in
// the file (which deleted columns leave gaps in). The library's own list of indexes pairs each real
// index with a logical one by number, which files of the desktop database do not always keep to
// (it then says "can't find index" and loses the index). Nothing when the definition is not what
// the format says.
std::optional<std::vector<std::uint32_t>> definitionRoots(MdbTableDef *table, int column)
{
    MdbHandle *mdb = table->entry->mdb;
    const int pageSize = int(mdb->fmt->pg_size);
    const bool jet4 = pageSize == 4096;
    std::string def;
    std::uint32_t page = std::uint32_t(table->entry->table_pg);
    for (int n = 0; page != 0; ++n) {
        if (n >= 16 || mdb_read_pg(mdb, page) != pageSize || mdb->pg_buf[0] != 0x02)
            return std::nullopt;
        const char *buf = reinterpret_cast<const char *>(mdb->pg_buf);
        def.append(buf + (n == 0 ? 0 : 8), std::size_t(pageSize - (n == 0 ? 0 : 8)));
        page = le32(mdb->pg_buf + 4);
    }
    const auto *d = reinterpret_cast<const unsigned char *>(def.data());
    const std::size_t size = def.size();
    const unsigned numCols = le16(d + (jet4 ? 45 : 25));
    const std::uint32_t numRealIdxs = le32(d + (jet4 ? 51 : 31));
    if (numRealIdxs > 255)
        return std::nullopt;
    std::size_t at = std::size_t(jet4 ? 63 : 43) + numRealIdxs * (jet4 ? 12 : 8) + std::size_t(numCols) * (jet4 ? 25 : 18);
    for (unsigned c = 0; c < numCols; ++c) {
        if (at + 2 > size)
            return std::nullopt;
        at += (jet4 ? 2 + le16(d + at) : 1 + d[at]);
    }
    const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, guint(column)));
    std::vector<std::uint32_t> roots;
    for (std::uint32_t i = 0; i < numRealIdxs; ++i) {
        const std::size_t length = jet4 ? 52 : 39;
        if (at + length > size)
            return std::nullopt;
        const unsigned char *block = d + at + (jet4 ? 4 : 0);
        at += length;
        int keys = 0;
        bool ours = false;
        for (int k = 0; k < 10; ++k) {
            const unsigned number = le16(block + 3 * k);
            if (number == 0xFFFF)
                continue;
            ++keys;
            ours = number == unsigned(col->col_num) && block[3 * k + 2] != 0;   // 0: descending
        }
        const std::uint32_t root = le32(block + 30 + 4);
        if (keys == 1 && ours && root != 0)
            roots.push_back(root);
    }
    return roots;
}

// The root pages of ascending indexes on the column at position column alone: from the definition,
// or, when it cannot be read so, from the library's list (which gives columns as positions from 1).
std::vector<std::uint32_t> indexRoots(MdbTableDef *table, int column)
{
    if (std::optional<std::vector<std::uint32_t>> roots = definitionRoots(table, column))
        return *roots;
    std::vector<std::uint32_t> roots;
    for (guint i = 0; table->indices && i < table->indices->len; ++i) {
        const auto *idx = static_cast<const MdbIndex *>(g_ptr_array_index(table->indices, i));
        if (idx->index_type != 2 && idx->num_keys == 1 && idx->key_col_num[0] == column + 1
            && idx->key_col_order[0] == MDB_ASC && idx->first_pg > 0)
            roots.push_back(idx->first_pg);
    }
    return roots;
}

// Reads page into the library's page buffer; false when it is beyond the file or not a page of
// this table of one of the given types.
bool readOwnPage(MdbHandle *mdb, std::uint32_t page, guint32 owner, unsigned char type1, unsigned char type2)
{
    if (page == 0 || mdb_read_pg(mdb, page) != mdb->fmt->pg_size)
        return false;
    const unsigned char *buf = static_cast<const unsigned char *>(mdb->pg_buf);
    return (buf[0] == type1 || buf[0] == type2) && buf[1] == 0x01 && le32(buf + 4) == owner;
}

// The place the index gives for key, or nothing.
std::optional<JetRowPlace> lookUp(MdbHandle *mdb, guint32 tdefPage, std::uint32_t root, const std::string &key)
{
    const int pageSize = int(mdb->fmt->pg_size);
    const PageLayout &layout = pageLayout(pageSize == 4096);
    std::uint32_t page = root;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (!readOwnPage(mdb, page, tdefPage, kIndexPage, kLeafPage))
            return std::nullopt;
        const unsigned char *buf = static_cast<const unsigned char *>(mdb->pg_buf);
        const bool leaf = buf[0] == kLeafPage;
        const std::size_t pointerBytes = leaf ? 4 : 8;
        const auto entries = pageEntries(buf, pageSize, layout, key.size(), pointerBytes);
        if (!entries)
            return std::nullopt;
        // The first entry whose key is not below the one sought: on a leaf it must be that key; on
        // an index page it is the last entry of the child that holds the key.
        const std::string *hit = nullptr;
        for (const std::string &e : *entries) {
            if (keyOf(e, pointerBytes) >= key) {
                hit = &e;
                break;
            }
        }
        if (!hit) {
            // Beyond every entry of an index page: the desktop database keeps the newest keys in
            // a last leaf (its "tail") that the page above it does not list but names in its
            // header; the pages above that one list it with the keys it lists itself, so beyond
            // their entries the way goes on through their last child.
            if (leaf || (entries->empty() && le32(buf + layout.tail) == 0))
                return std::nullopt;
            const std::uint32_t tail = le32(buf + layout.tail);
            if (tail != 0) {
                if (tail == page)
                    return std::nullopt;
                page = tail;
                continue;
            }
            hit = &entries->back();
        }
        const auto *p = reinterpret_cast<const unsigned char *>(hit->data()) + hit->size() - pointerBytes;
        if (leaf) {
            if (keyOf(*hit, pointerBytes) != key)
                return std::nullopt;
            return JetRowPlace{be(p, 3), p[3]};
        }
        page = be(p + 4, 4);
    }
    return std::nullopt;
}

// Reads the row at place into the table's columns, if it is a live row of the table on one of its
// data pages; a row moved to another page (its place holds the new place) is read where it went.
// Where the row was read, or nothing.
std::optional<JetRowPlace> readRow(MdbTableDef *table, JetRowPlace place)
{
    MdbHandle *mdb = table->entry->mdb;
    const guint32 owner = guint32(table->entry->table_pg);
    const unsigned rco = mdb->fmt->row_count_offset;
    for (int hop = 0; hop < 2; ++hop) {
        if (!readOwnPage(mdb, place.page, owner, kDataPage, kDataPage))
            return std::nullopt;
        const unsigned char *buf = static_cast<const unsigned char *>(mdb->pg_buf);
        if (place.row >= le16(buf + rco) || rco + 2 + 2 * place.row + 2 > unsigned(mdb->fmt->pg_size))
            return std::nullopt;
        const unsigned offset = le16(buf + rco + 2 + 2 * place.row);
        // 0x4000 alone: the row was moved; its 4 bytes name the page and row it went to (which
        // carries 0x8000). Both bits: deleted.
        if ((offset & 0xC000) == 0xC000)
            return std::nullopt;
        if (offset & 0x4000) {
            const unsigned start = offset & 0x1FFF;
            if (hop > 0 || start + 4 > unsigned(mdb->fmt->pg_size))
                return std::nullopt;
            const std::uint32_t to = le32(buf + start);
            place = JetRowPlace{to >> 8, unsigned(to & 0xFF)};
            continue;
        }
        if (mdb_read_row(table, place.row) == 0)
            return std::nullopt;
        return place;
    }
    return std::nullopt;
}

} // namespace

std::optional<JetRowPlace> readThroughIndex(MdbTableDef *table, int column, const QueryLiteral &value)
{
    if (!table || !table->entry || !table->columns || column < 0 || guint(column) >= table->num_cols)
        return std::nullopt;
    const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, guint(column)));
    const std::optional<SearchKey> key = searchKey(col->col_type, value);
    if (!key)
        return std::nullopt;
    MdbHandle *mdb = table->entry->mdb;
    // The first index on the column that names a live row (a column may have more than one index).
    for (const std::uint32_t root : indexRoots(table, column)) {
        if (const std::optional<JetRowPlace> place = lookUp(mdb, guint32(table->entry->table_pg), root, key->key)) {
            if (const std::optional<JetRowPlace> read = readRow(table, *place))
                return read;
        }
    }
    return std::nullopt;
}

std::optional<JetRowPlace> fetchThroughIndex(MdbTableDef *table, const QString &statement)
{
    if (!table || !table->entry || !table->columns)
        return std::nullopt;
    const std::optional<SelectStatement> select = parseSelect(statement);
    if (!select || !select->condition || select->table.compare(QString::fromUtf8(table->name), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const int column = columnNamed(table, select->condition->column);
    const std::optional<JetRowPlace> place = readThroughIndex(table, column, select->condition->value);
    if (!place)
        return std::nullopt;
    MdbHandle *mdb = table->entry->mdb;
    const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, guint(column)));
    const std::optional<StoredField> field = storedField(mdb, col, filePages(mdb));
    if (!field || !fieldEquals(*field, select->condition->value))
        return std::nullopt;
    return place;
}

int columnNamed(const MdbTableDef *table, const QString &name)
{
    for (guint i = 0; table && table->columns && i < table->num_cols; ++i) {
        const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i));
        if (name.compare(QString::fromUtf8(col->name), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace urbix
