#pragma once
// Keyed reads of the planning database through a table's own index.
//
// A Jet file made by the desktop database keeps a primary-key index on a table's key (a B-tree of
// index and leaf pages). mdbtools reads those pages' definitions but, as Debian builds it, never
// uses them for a query, so a keyed statement would read the table from its start until the row is
// found. This walks the index from its root to the leaf that holds the key (following an index
// page's tail, the last leaf that the level above does not list, for keys beyond its entries),
// with the library's own page reads, and reads the one row it names (where the row was moved to,
// when it was moved to another page).
//
// The index only ever shortens the way to a row: the row read through it is judged by the caller
// (planningquery.h) like any row of the scan, and whenever the index cannot answer (no index on the
// key, the key not in it, a page that is not what the format says it must be) the caller reads the
// table by the scan as before. A damaged index thus costs time, never a wrong row.
#include "mapdata/planningquery.h"

#include <QString>

#include <cstdint>
#include <optional>

// mdbtools.h includes glib inside extern "C"; glib must come first for C++.
#include <glib.h>
#include <mdbtools.h>

namespace urbix {

// Where a row lies in the file: its data page and its row number on that page.
struct JetRowPlace {
    std::uint32_t page = 0;
    unsigned row = 0;
};

// The position in table's columns of the column named name (without regard to case); -1 when the
// table has none.
int columnNamed(const MdbTableDef *table, const QString &name);

// Finds the row holding value in the column at position column of table through an ascending
// index whose only column it is (Integer, Long, Currency, Single, Double, Date/Time keys), and reads
// it into the table's columns as mdb_fetch_row would, the page it lies on left in the library's
// page buffer. Where it was read, or nothing when the index could not name a live row; the table's
// cursor must then be rewound before it is scanned. The row is not judged: its key may still differ
// from value in a damaged file.
std::optional<JetRowPlace> readThroughIndex(MdbTableDef *table, int column, const QueryLiteral &value);

// For a statement "select * from TABLE WHERE COLUMN = VALUE" on table (opened by the caller):
// readThroughIndex for COLUMN and VALUE, and the row read holds VALUE (fieldEquals). Its place, or
// nothing.
std::optional<JetRowPlace> fetchThroughIndex(MdbTableDef *table, const QString &statement);

} // namespace urbix
