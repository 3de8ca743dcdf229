#pragma once

#include "map/featurestore.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace mapkit {

// Reading a shapefile into a FeatureStore (GDAL, where it is needed, through gdaladapter.h), and
// evaluating an attribute filter with OGR's own SQL dialect.

struct ShapefileRead
{
    std::shared_ptr<FeatureStore> store;    // null when the file could not be read
    QString error;
    int announced = 0;      // records the .shx announces
    int damaged = 0;        // of those, records not read whole (see MapLayer::damagedRecords())
    bool direct = false;    // read by the program itself rather than through GDAL
    bool readerMissing = false;   // only GDAL reads the file, and its module is missing (gdaladapter.h)
};

// How a shapefile is read: directly when it is plain and well formed, through GDAL otherwise
// (Any); or through GDAL always (for comparing the two).
enum class ShapefileReading { Any, GdalOnly };

// Reads every feature and attribute of the shapefile at path. The DBF code page is taken from
// the .cpg file or the DBF header; when the file declares none, the system ANSI page (LDID
// 0x57, Windows-1253 on the systems such plans come from), or a page that is unknown or not one
// byte per character, the texts are read as Windows-1253. Records marked deleted in the .dbf
// are kept, without geometry or values, so that record numbers stay those of the file.
ShapefileRead readShapefile(const QString &path, ShapefileReading how = ShapefileReading::Any);

// Makes every later readShapefile(path) of the process read as how (for measuring the GDAL path
// against the direct one in a whole program).
void setShapefileReading(ShapefileReading how);

// The reader tried first for ShapefileReading::Any: readShapefileDirect() (shapefiledirect.h),
// unless another with its contract is put in its place (a benchmark comparing readers does).
using DirectReader = bool (*)(const QString &shpPath, const QString &encoding, FeatureStore &store);
void setDirectReader(DirectReader reader);

// The records of the shapefile at path (re-read with encoding) that pass the OGR attribute filter
// expression, ascending; nullopt with error set when OGR refuses the expression or the file.
std::optional<std::vector<uint32_t>> ogrFilter(const QString &path, const QString &encoding,
                                              const QString &expression, QString *error);

} // namespace mapkit
