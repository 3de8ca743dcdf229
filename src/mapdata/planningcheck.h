#pragma once
// Cheap checks of a planning database's table definitions, made before the Jet library sees them.
//
// The library trusts what the file says: a usage-map pointer that names a row that does not exist, an
// index count larger than the definition, a number column not marked fixed, a map that names pages
// past the end of the file or a Memo chain that points back at itself crash it, run it out of memory
// or loop it forever. These checks read the few pages that the catalog and the three tables of the
// program are defined on (and those of any other user table the catalog lists; at most 16 pages a
// definition, a longer chain is damage), and refuse what would lead the library astray with
// FileDamaged, and nothing else: what the desktop database writes (variable-column counts that
// include deleted columns, gaps in the column numbers, moved rows) passes. They are not a full check
// of the file: the rows of the data pages are the worker's (planningreader.h).
#include "mapdata/planningfile.h"

namespace urbix {

// Checks the definition of the catalog, its rows that name tables, and the definition of every user
// table it names (ottotal, PERIOXES and datadate among them; a missing table is the statement's failure,
// not damage), with their usage maps. Reason::None when nothing is wrong.
PlanningFailure checkPlanningTables(const PlanningFile &file);

} // namespace urbix
