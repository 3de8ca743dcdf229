#pragma once

#include "town.h"

#include <QString>

namespace demo {

// Writes urbixdb.mdb: ottotal (one row per block), PERIOXES (each region's extent, from the
// same rings as per.shp) and datadate (one date). jetVersion 3 writes Jet 3 in the Greek code
// page, 4 writes Jet 4.
bool writePlanDatabase(const Town &town, const QString &path, int jetVersion, QString *error);

// The date of the plan's last update in datadate.
inline constexpr int kUpdateYear = 2003, kUpdateMonth = 6, kUpdateDay = 15;

} // namespace demo
