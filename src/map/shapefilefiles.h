#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace mapkit {

// The files of one shapefile as GDAL will find them. GDAL looks for the .shx, .dbf and .cpg
// spelt like the .shp's base name, in lower or upper case only; a plan copied from another
// system may mix spellings (Ot.shp with OT.SHX and ot.dbf). For such a set, or one where GDAL
// would find something other than a regular file (a pipe, a device, a link to one) under a
// sidecar's name, this makes a private folder of links with one spelling to the regular files
// only, which lives as long as the object.
class ShapefileFiles
{
public:
    explicit ShapefileFiles(const QString &shpPath);

    // The path to hand to GDAL.
    QString openPath() const { return mOpenPath; }

private:
    QString mOpenPath;
    std::unique_ptr<QTemporaryDir> mLinks;
};

} // namespace mapkit
