#pragma once
// GDAL is used through a module of its own (urbix-gdal, beside the program), loaded the first time
// a layer needs it: a plain plan is read by the program's own reader, and then GDAL and the
// hundred libraries it brings are never loaded. The module is built from this program's sources
// with the same compiler; nothing but this table crosses between the two.

#include "map/shapefilereader.h"

#include <QString>

#include <optional>
#include <vector>

namespace mapkit {

struct GdalAdapter
{
    // Raised whenever the table or what its functions take changes: a module of another build
    // is then refused rather than called wrongly.
    static constexpr int Version = 1;

    // The code page GDAL decides for the layer at openPath (a code page name in its .cpg, an
    // LDID of its .dbf), empty when it decides none.
    QString (*sourceEncoding)(const QString &openPath);
    // The layer at path (opened as openPath) read by GDAL, texts decoded from encoding; shpBytes,
    // the size of its .shp, bounds the vertices it can hold.
    ShapefileRead (*readLayer)(const QString &path, const QString &openPath, const QString &encoding, qint64 shpBytes);
    // As ogrFilter().
    std::optional<std::vector<uint32_t>> (*filterLayer)(const QString &path, const QString &encoding,
                                                        const QString &expression, QString *error);
};

// The module's table, loaded on first use (once a process); null when the module is missing or
// of another build, with *error saying so.
const GdalAdapter *gdalAdapter(QString *error = nullptr);

} // namespace mapkit
