#pragma once
// The fields of a row the Jet library has just read (mdb_read_row), taken from the page itself.
//
// The library finds a row's fields by the column's place in the row (fixed offset, variable-column
// index, null-mask bit), which holds however the column numbers of the definition run; what it makes
// of the bytes (text forms through printf under the process locale, its own condition test) is
// never used: numbers and dates are read raw by the column's type, text is decoded here.
#include "mapdata/planningquery.h"
#include "mapdata/planningrow.h"

#include <QString>

#include <optional>

// mdbtools.h includes glib inside extern "C"; glib must come first for C++.
#include <glib.h>
#include <mdbtools.h>

namespace urbix {

// Whether the long-value chain of a Memo of the row just read ends within as many rows as the file
// has pages and never comes back to a row it has passed: the library follows it without either
// check. An inline Memo, one on a single long-value row, and a chain that breaks off (the library
// then stops too) all count as ending.
bool memoChainEnds(MdbHandle *mdb, const MdbColumn *col, qint64 filePages);

// The whole text of a Memo of the row just read (its chain checked first); nothing when the chain
// does not end. Empty for a NULL Memo.
std::optional<QString> memoText(MdbHandle *mdb, const MdbColumn *col, qint64 filePages);

// The field of col in the row just read, as planningquery.h compares it; nothing when it is a Memo
// whose chain does not end.
std::optional<StoredField> storedField(MdbHandle *mdb, const MdbColumn *col, qint64 filePages);

// The value of col in the row just read, for the program. Text and replication ids come from the
// text the library bound (the column must be bound), Memos are left to memoText.
PlanningValue boundValue(const MdbHandle *mdb, const MdbColumn *col);

// The number of pages of the file the library has open.
qint64 filePages(MdbHandle *mdb);

} // namespace urbix
