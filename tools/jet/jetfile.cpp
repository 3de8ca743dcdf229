// Database::save(): lays the tables out in pages and writes the file.
//
// Page 0 is the header, page 1 holds the usage maps, page 2 the definition of the catalog MSysObjects,
// then one definition page per user table. Data pages and long-value pages follow in the order rows
// are written, so that a reader scanning a table meets its rows in insertion order.
#include "jetsave.h"

#include "jettext.h"

#include <array>
#include <cstdio>
#include <fstream>

namespace jet {

using namespace detail;

namespace {

// The ids of the two catalog containers. The "Tables" row carries the first as its own id and
// names the second as its parent; the row of each table names the first as its parent. The second
// gets no row of its own.
constexpr std::uint32_t kTablesContainer = 0x0F000001;
constexpr std::uint32_t kRootContainer = 0x0F000000;
constexpr unsigned kGreekSortOrder = 1032;
constexpr unsigned kGeneralSortOrder = 1033;
constexpr unsigned kGreekCodePage = 1253;
constexpr int kMapPage = 1;
// Stored as the id of the MSysObjects row, so it must stay equal to the page that write() hands
// the catalog's definition: the third page it creates, after header and maps.
constexpr int kCatalogPage = 2;

// XORs the range in place with an RC4 keystream that starts afresh on each call. Running it again
// over the same range with the same start would restore the clear bytes, so a range must pass
// through it once.
void rc4(std::string &buf, std::size_t at, std::size_t length)
{
    static const std::array<unsigned char, 4> key{0xC7, 0xDA, 0x39, 0x6B};
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (std::size_t n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        buf[at + n] = char(static_cast<unsigned char>(buf[at + n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
}

} // namespace

// Rows are found through 16-bit entries after the row count: row 3 has its entry at rowCountOffset
// + 8. The flags go into the high bits of that entry and the offset in the low bits is kept. The
// page must still be open.
void Writer::flagRow(int pageIndex, int row, unsigned flags)
{
    std::string &page = this->page(pageIndex);
    const std::size_t at = std::size_t(mInfo.rowCountOffset + 2 + 2 * row);
    put16(page, at, get16(page, at) | flags);
}

// Packs the row twice, first with bare Memo headers to learn its smallest size, then with the
// Memos as they will be stored. memos runs parallel to the columns and is read only for Memo
// columns that are present. A moved row takes two places: its data on an overflow page and a
// pointer to it on the current page.
bool Writer::addRow(TableOut &table, const std::vector<Field> &given, const std::vector<std::string_view> &memos,
                    std::string *error, bool moved)
{
    // Short Memos stay in the row while the row still fits a page; the rest go to long-value pages.
    std::vector<Field> fields = given;
    // Owns the Memo bytes that the fields only view, so it gets its full size here: growing it
    // later could move the strings and leave the views dangling.
    std::vector<std::string> memoFields(fields.size());
    static const std::string placeholder(12, '\0');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (table.columns[i].code == CodeMemo && fields[i].present)
            fields[i].bytes = placeholder;
    }
    std::string row;
    if (!packRow(mInfo, table.columns, fields, &row, error))
        return false;
    // Holds the row size with the Memos accepted so far. Columns are taken in order, so earlier
    // Memos claim the room first, yet one that is too long does not stop a shorter one after it
    // from staying inline.
    std::size_t size = row.size();
    const std::size_t inlineLimit = std::size_t(mInfo.pageSize / 8);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (table.columns[i].code != CodeMemo || !fields[i].present)
            continue;
        const std::string_view text = memos[i];
        // Jet 3 rows need slack for their jump table; one byte per 256 is plenty.
        const std::size_t grown = size + text.size() + (mInfo.jet4 ? 0 : text.size() / 256 + 2);
        // Both limits must hold. In Jet 3 a text of 256 bytes counts as 256 + 1 + 2 = 259 bytes of
        // growth; in Jet 4 it counts as 256.
        const bool keepInline = text.size() <= inlineLimit && grown <= std::size_t(mInfo.maxRowSize);
        if (keepInline)
            size = grown;
        memoFields[i] = memoField(text, keepInline);
        fields[i].bytes = memoFields[i];
    }
    if (!packRow(mInfo, table.columns, fields, &row, error))
        return false;

    // The data fills overflow pages of its own, while the pointer takes the row's place among the
    // ordinary rows and so keeps the insertion order.
    if (moved) {
        int o = table.overflowPage < 0 ? -1 : addRowToPage(table.overflowPage, row);
        if (o < 0) {
            if (table.overflowPage >= 0)
                closePage(table.overflowPage);
            table.overflowPage = newDataPage(table.tdefPage);
            table.dataPages.push_back(table.overflowPage);
            o = addRowToPage(table.overflowPage, row);
        }
        if (o < 0)
            return false;
        // Marks the data as reached through a pointer, not as a row to be met in a scan. Done at
        // once, while the page is sure to be open.
        flagRow(table.overflowPage, o, 0x8000);
        std::string pointer;
        // The page number sits above the low byte, which holds the row: page 18, row 3 gives
        // 0x1203.
        append32(pointer, std::uint32_t(table.overflowPage) << 8 | std::uint32_t(o));
        row = pointer;
    }
    // With no page yet, or no room on the current one, r is -1 and the row goes to a new page. A
    // second failure means that it does not fit even there.
    int r = table.currentPage < 0 ? -1 : addRowToPage(table.currentPage, row);
    if (r < 0) {
        if (table.currentPage >= 0)
            closePage(table.currentPage);   // full: nothing more goes on it
        table.currentPage = newDataPage(table.tdefPage);
        table.dataPages.push_back(table.currentPage);
        r = addRowToPage(table.currentPage, row);
    }
    if (r < 0)
        return false;
    if (moved)
        flagRow(table.currentPage, r, 0x4000);
    // The key comes from the fields as given, because a moved row now holds only its pointer. The
    // entry leads to the place on the current page, so for a moved row to the pointer and not to
    // the overflow page.
    if (table.keyColumn >= 0)
        addIndexEntry(table, given[std::size_t(table.keyColumn)].bytes, table.currentPage, r);
    ++table.rowCount;
    return true;
}

// Jet 4 names become UTF-16LE and Jet 3 names Windows-1253 bytes, so name lengths elsewhere count
// bytes: "Name" takes 8 in Jet 4 and 4 in Jet 3.
std::string Writer::encodeName(const std::string &utf8) const
{
    const std::u32string points = decodeUtf8(utf8).value_or(std::u32string());
    return mInfo.jet4 ? encodeUtf16le(points) : encodeCp1253(points).value_or(std::string());
}

// Fills the definition page reserved earlier. It runs after all rows and index pages are written,
// since the row count and the map rows are final only then.
void Writer::writeDefinition(const TableOut &table, std::uint32_t usedMap, std::uint32_t freeMap)
{
    std::string &page = this->page(table.tdefPage);
    page[0] = 0x02;
    page[1] = 0x01;
    // Like the desktop database, the variable-column count goes on counting deleted columns.
    int varCount = 0;
    // Three Text columns with one deleted give a variable-column count of 3 but a column count of
    // 2.
    unsigned columns = 0;
    for (const ColumnLayout &c : table.columns) {
        varCount += c.fixed ? 0 : 1;
        columns += c.deleted ? 0 : 1;
    }
    const unsigned char kind = table.system ? 0x53 : 0x4E;
    const std::uint32_t indexes = table.keyColumn >= 0 ? 1 : 0;
    if (mInfo.jet4) {
        put32(page, 0x10, table.rowCount);
        page[0x18] = 0x01;
        page[0x28] = char(kind);
        put16(page, 0x29, columns);
        put16(page, 0x2B, unsigned(varCount));
        put16(page, 0x2D, columns);
        put32(page, 0x2F, indexes);
        put32(page, 0x33, indexes);
        put32(page, 0x37, usedMap);
        put32(page, 0x3B, freeMap);
    } else {
        page[2] = 'V';
        page[3] = 'C';
        put32(page, 0x0C, table.rowCount);
        page[0x14] = char(kind);
        put16(page, 0x15, columns);
        put16(page, 0x17, unsigned(varCount));
        put16(page, 0x19, columns);
        put32(page, 0x1B, indexes);
        put32(page, 0x1F, indexes);
        put32(page, 0x23, usedMap);
        put32(page, 0x27, freeMap);
    }
    std::size_t at = std::size_t(mInfo.tdefHeaderSize);
    if (indexes) {
        // The real index's row counts, before the columns.
        put32(page, at, table.rowCount);
        put32(page, at + 4, table.rowCount);
        at += mInfo.jet4 ? 12 : 8;
    }
    // All descriptors come first, then all names in the same order. The number written is the
    // position in the full list, so columns after a deleted one keep their numbers and still match
    // the stored rows.
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnLayout &c = table.columns[i];
        if (c.deleted)
            continue;   // its number i stays unused
        const bool text = c.code == CodeText || c.code == CodeMemo;
        const unsigned char flags = c.fixed ? 0x03 : 0x02;
        page[at] = char(c.code);
        if (mInfo.jet4) {
            put16(page, at + 5, unsigned(i));
            put16(page, at + 7, unsigned(c.varIndex));
            put16(page, at + 9, unsigned(i));
            if (text)
                put16(page, at + 11, kGeneralSortOrder);
            page[at + 15] = char(flags);
            put16(page, at + 21, unsigned(c.fixedOffset));
            put16(page, at + 23, unsigned(c.declaredLength));
        } else {
            put16(page, at + 1, unsigned(i));
            put16(page, at + 3, unsigned(c.varIndex));
            put16(page, at + 5, unsigned(i));
            if (text) {
                put16(page, at + 9, kGreekSortOrder);
                put16(page, at + 11, kGreekCodePage);
            }
            page[at + 13] = char(flags);
            put16(page, at + 14, unsigned(c.fixedOffset));
            put16(page, at + 16, unsigned(c.declaredLength));
        }
        at += std::size_t(mInfo.columnEntrySize);
    }
    for (const ColumnLayout &c : table.columns) {
        if (c.deleted)
            continue;
        if (mInfo.jet4) {
            put16(page, at, unsigned(c.name.size()));
            at += 2;
        } else {
            page[at++] = char(c.name.size());
        }
        // Overwrites as many bytes as it inserts, so the page keeps its size.
        page.replace(at, c.name.size(), c.name);
        at += c.name.size();
    }
    if (indexes)
        at = writeIndexDefinition(page, at, table);
    // The end of the definition; Jet 4 also stores the room left after it. With a 4096-byte page
    // and an end at 1000, that is 3096.
    put32(page, 8, std::uint32_t(at));
    if (mInfo.jet4)
        put16(page, 2, unsigned(mInfo.pageSize - int(at)));
}

void Writer::writeHeader()
{
    std::string &page = this->page(0);
    page[0] = 0x00;
    page[1] = 0x01;
    // The length is given because the text includes its closing zero byte, which a plain C string
    // would drop.
    page.replace(4, 16, std::string("Standard Jet DB\0", 16));
    put32(page, 0x14, mInfo.jet4 ? 1 : 0);
    // The part from 0x18 is stored scrambled; in clear it holds the sort order, the code page, a zero
    // database key (no encryption) and an empty password.
    put16(page, 0x3C, kGreekCodePage);
    if (mInfo.jet4)
        put16(page, 0x6E, kGeneralSortOrder);
    else
        put16(page, 0x3A, kGreekSortOrder);
    // Comes last, as the sort order and code page written above lie inside the scrambled range.
    rc4(page, 0x18, mInfo.jet4 ? 128 : 126);
}

bool Writer::write(const std::string &path, std::string *error)
{
    // Full pages go to the file as soon as nothing more is written on them, so a large table is not
    // held in memory twice.
    mFile.open(path, std::ios::binary | std::ios::trunc);
    if (!mFile) {
        if (error)
            *error = "cannot create \"" + path + "\"";
        return false;
    }
    newPage(0x00);                                 // header
    mMapPages.push_back(newPage(0x01));            // usage maps
    // Sized once and never grown, because references into it are held below. Entry 0 is the
    // catalog and entry t + 1 belongs to table t of the database.
    std::vector<TableOut> tables(mDb.mTables.size() + 1);

    // The catalog: the columns its readers look for, one row per table.
    TableOut &catalog = tables[0];
    catalog.system = true;
    catalog.tdefPage = newPage(0x02);
    const std::string nameColumn = "Name";
    catalog.columns = layoutColumns({{encodeName("Id"), CodeLong, true},
                                     {encodeName("ParentId"), CodeLong, true},
                                     {encodeName(nameColumn), CodeText, false, 0, 0, 0, mInfo.jet4 ? 510 : 255},
                                     {encodeName("Type"), CodeInteger, true},
                                     {encodeName("Flags"), CodeLong, true},
                                     {encodeName("LvProp"), CodeOle, false}});
    // Definition pages are reserved for all tables before any row is written, since the catalog
    // rows store these page numbers as table ids.
    for (std::size_t t = 0; t < mDb.mTables.size(); ++t) {
        const Database::Table &source = mDb.mTables[t];
        TableOut &out = tables[t + 1];
        out.tdefPage = newPage(0x02);
        out.keyColumn = source.keyColumn;
        for (const Column &c : source.columns) {
            ColumnLayout layout{encodeName(c.name), typeCode(c.type), false};
            layout.deleted = c.deleted;
            // The declared length is in bytes: a Text column of 50 characters gets 100 in Jet 4
            // and 50 in Jet 3.
            if (c.type == Type::Text)
                layout.declaredLength = mInfo.jet4 ? 2 * c.size : c.size;
            out.columns.push_back(std::move(layout));
        }
        out.columns = layoutColumns(std::move(out.columns));
    }

    // The fields view the local strings, which live until addRow() has copied them into a page.
    // The last column, LvProp, is always NULL.
    auto catalogRow = [&](std::uint32_t id, std::uint32_t parent, const std::string &name, std::int16_t type,
                          std::uint32_t flags) {
        std::string idBytes, parentBytes, typeBytes, flagBytes;
        append32(idBytes, id);
        append32(parentBytes, parent);
        append16(typeBytes, std::uint16_t(type));
        append32(flagBytes, flags);
        const std::string encoded = encodeName(name);
        std::vector<Field> fields{{true, idBytes}, {true, parentBytes}, {true, encoded},
                                  {true, typeBytes}, {true, flagBytes}, {false, {}}};
        return addRow(catalog, fields, std::vector<std::string_view>(fields.size()), error);
    };
    if (!catalogRow(kTablesContainer, kRootContainer, "Tables", 3, 0x80000000u)
        || !catalogRow(std::uint32_t(kCatalogPage), kTablesContainer, "MSysObjects", 1, 0x80000002u))
        return false;
    for (std::size_t t = 0; t < mDb.mTables.size(); ++t) {
        if (!catalogRow(std::uint32_t(tables[t + 1].tdefPage), kTablesContainer, mDb.mTables[t].name, 1, 0))
            return false;
    }

    for (std::size_t t = 0; t < mDb.mTables.size(); ++t) {
        const Database::Table &source = mDb.mTables[t];
        // Reused for each row; the fields and Memos view the packed rows of the database, which
        // stay unchanged during the save.
        std::vector<Field> fields(source.columns.size());
        std::vector<std::string_view> memos(source.columns.size());
        for (std::size_t r = 0; r < source.rows.size(); ++r) {
            unpackCells(source.rows[r], fields);
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (source.columns[i].type == Type::Memo)
                    memos[i] = fields[i].bytes;
            }
            // The list of moved rows may be shorter than the rows; those past its end count as not
            // moved.
            const bool moved = r < source.moved.size() && source.moved[r];
            if (!addRow(tables[t + 1], fields, memos, error, moved))
                return false;
        }
        TableOut &out = tables[t + 1];
        // The table's rows are complete here, so its open pages can go out before the index is
        // built from the collected entries.
        if (out.keyColumn >= 0) {
            if (out.currentPage >= 0)
                closePage(out.currentPage);
            if (out.overflowPage >= 0)
                closePage(out.overflowPage);
            out.currentPage = out.overflowPage = -1;
            if (!writeIndex(out, error)) {
                if (error)
                    *error = "table \"" + source.name + "\": " + *error;
                return false;
            }
        }
    }

    // The lists of data and index pages are final now. The index map must be set before the
    // definition is written, and the free map is left empty, so it lists no page with room.
    for (TableOut &table : tables) {
        const std::uint32_t used = addMapRow(usageMap(table.dataPages));
        const std::uint32_t freeMap = addMapRow(usageMap({}));
        if (table.keyColumn >= 0)
            table.indexMap = addMapRow(usageMap(table.indexPages));
        writeDefinition(table, used, freeMap);
    }
    writeHeader();

    // Each pass must take its page out of the open set, or the loop would not end.
    while (!mOpenPages.empty())
        closePage(mOpenPages.begin()->first);
    // Closing flushes the last buffered bytes, so the check after it also catches a disk that
    // fills up at the very end.
    mFile.close();
    if (!mFile) {
        if (error)
            *error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

bool Database::save(const std::string &path, std::string *error) const
{
    // The inner block destroys the Writer, and with it the file stream, before the removal below;
    // some platforms refuse to delete an open file.
    bool ok;
    {
        Writer writer(*this);
        ok = writer.write(path, error);
    }
    if (!ok)
        std::remove(path.c_str());   // never leave half a database behind
    return ok;
}

} // namespace jet
