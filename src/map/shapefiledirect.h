#pragma once

#include "map/featurestore.h"

#include <QString>

namespace mapkit {

// Reads a plain, well-formed shapefile itself: the .shp through its .shx, the .dbf, big files
// in ranges of records on several threads. It reads what the GDAL reader reads, value for
// value; a file with anything it does not know to read so (curves and patches, odd field
// types, offsets outside the file, counts that disagree, broken coordinates) is left alone:
// false, and store is untouched, so that the caller reads it through GDAL.
// shpPath: the .shp with its .shx and .dbf beside it; texts decoded from encoding.
bool readShapefileDirect(const QString &shpPath, const QString &encoding, FeatureStore &store);

} // namespace mapkit
