#pragma once
// Keyed reads of the planning database through a table's own index.
//
// A Jet file made by the desktop database keeps a primary-key index on a table's key (a B-tree of
// index and leaf pages). mdbtools reads those pages' definitions but, as Debian builds it, never
// uses them for a query, so a keyed statement would read the table from its start until the row is
// found. This walks the index from its root to the leaf that holds the key, with the library's own
// page reads, and reads the one row it names.
//
// The index only ever shortens the way to a row: the row read through it must still pass the
// statement's own condition, and whenever the index cannot answer (no index on the key, the key not
// in it, a page that is not what the format says it must be) the caller reads the table by the scan
// as before. A damaged index thus costs time, never a wrong row.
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

// For a statement "select * from TABLE WHERE COLUMN = N" (N a plain decimal number) on table, as
// the library has just prepared it: finds the row through an ascending index whose only column is
// COLUMN, reads it and leaves it bound in the table's columns exactly as mdb_fetch_row would. Its
// place, or nothing when the index could not answer; the table's cursor must then be rewound before
// it is scanned. Reads nothing but the index pages on the way and the row's data page.
std::optional<JetRowPlace> fetchThroughIndex(MdbTableDef *table, const QString &statement);

} // namespace urbix
