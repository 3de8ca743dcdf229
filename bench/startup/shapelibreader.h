#pragma once

#include "map/featurestore.h"

#include <QString>

// A direct shapefile reader built on shapelib (the library GDAL's shapefile driver reads
// records with), to weigh it against the program's own: the same contract as
// mapkit::readShapefileDirect() for the plain files of a plan (records read in ranges on
// several threads, each with its own handles; values taken as GDAL takes them; false for a file
// it does not read so, left to GDAL).
bool readShapefileWithShapelib(const QString &shpPath, const QString &encoding, mapkit::FeatureStore &store);
