#pragma once
// Finding and checking urbixdb.mdb before the Jet library sees it: the library can crash or hang on
// a file cut inside a page, so only whole-page files of a known version get through.
#include "mapdata/planningdb.h"

#include <QString>

namespace urbix {

struct PlanningFile {
    QString path;         // absolute
    int pageSize = 0;     // 2048 (Jet 3) or 4096 (Jet 4)
    bool jet3 = false;
    qint64 size = 0;      // bytes, a whole number of pages
};

// The database file of dataFolder, found without regard to the case of its name (a plan copied from
// Windows may hold URBIXDB.MDB), checked as described above.
PlanningResult<PlanningFile> findPlanningFile(const QString &dataFolder);

} // namespace urbix
