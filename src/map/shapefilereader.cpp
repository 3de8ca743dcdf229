// Reading a shapefile: the program's own reader for plain, well-formed files, GDAL (through the
// module of gdaladapter.h, loaded on first need) for the rest.
#include "map/shapefilereader.h"

#include "map/codepage.h"
#include "map/gdaladapter.h"
#include "map/shapefiledirect.h"
#include "map/shapefilefiles.h"

#include <QFileInfo>

#include <atomic>

namespace mapkit {

namespace {
std::atomic<ShapefileReading> gReading = ShapefileReading::Any;
std::atomic<DirectReader> gDirectReader = &readShapefileDirect;
} // namespace

void setDirectReader(DirectReader reader)
{
    gDirectReader = reader ? reader : &readShapefileDirect;
}

void setShapefileReading(ShapefileReading how)
{
    gReading = how;
}

ShapefileRead readShapefile(const QString &path, ShapefileReading how)
{
    if (gReading == ShapefileReading::GdalOnly)
        how = ShapefileReading::GdalOnly;
    ShapefileRead result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = QStringLiteral("file not found: %1").arg(path);
        return result;
    }
    if (!info.isFile()) {
        result.error = QStringLiteral("not a file: %1").arg(path);
        return result;
    }
    if (info.size() < 100) {
        result.error = QStringLiteral("not a shapefile (too short): %1").arg(path);
        return result;
    }

    const ShapefileFiles files(path);
    const QString openPath = files.openPath();
    QString encoding = chooseEncoding(path);
    if (encoding.isEmpty()) {
        // Declared in a way GDAL knows (a code page name, an LDID): ask it which. Without the
        // module, the file reads as one that declares nothing.
        if (const GdalAdapter *gdal = gdalAdapter())
            encoding = gdal->sourceEncoding(openPath);
    }
    // A page that is unknown, or not one byte per character (a .cpg "UTF-16"), cannot be the
    // DBF's: read such a file as one that declares nothing.
    encoding = readableEncoding(encoding);
    if (how == ShapefileReading::Any) {
        // A plain, well-formed file is read directly: GDAL makes an object of every feature
        // and every geometry, which costs several times the reading itself.
        auto direct = std::make_shared<FeatureStore>();
        if (gDirectReader.load()(openPath, encoding, *direct)) {
            direct->buildIndex();
            result.announced = int(direct->count());
            result.direct = true;
            result.store = std::move(direct);
            return result;
        }
    }
    QString error;
    const GdalAdapter *gdal = gdalAdapter(&error);
    if (!gdal) {
        result.error = QStringLiteral("cannot read %1: %2").arg(path, error);
        result.readerMissing = true;
        return result;
    }
    return gdal->readLayer(path, openPath, encoding, info.size());
}

std::optional<std::vector<uint32_t>> ogrFilter(const QString &path, const QString &encoding,
                                              const QString &expression, QString *error)
{
    QString why;
    const GdalAdapter *gdal = gdalAdapter(&why);
    if (!gdal) {
        if (error)
            *error = QStringLiteral("cannot filter %1: %2").arg(path, why);
        return std::nullopt;
    }
    return gdal->filterLayer(path, encoding, expression, error);
}

} // namespace mapkit
