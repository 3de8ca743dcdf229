// urbix-shpdump [--gdal] FILE.shp
// Prints what the viewer reads of one layer: shape type, record count, encoding, columns, then
// per record its parts, vertices and values, in a text form two runs can compare with cmp.
// Without --gdal the layer is read as the viewer reads it (directly when the file is plain and
// well formed, through GDAL otherwise); with --gdal through GDAL always. Which way was taken is
// said on stderr, so that the two outputs compare equal when they read the same.
// Exit status: 0 read, 1 not readable (the error is printed too), 2 wrong usage.

#include "map/shapefiledump.h"
#include "map/shapefilereader.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool gdal = false;
    if (!args.isEmpty() && args.first() == QLatin1String("--gdal")) {
        gdal = true;
        args.removeFirst();
    }
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: urbix-shpdump [--gdal] FILE.shp\n");
        return 2;
    }
    const mapkit::ShapefileRead read =
        mapkit::readShapefile(args[0], gdal ? mapkit::ShapefileReading::GdalOnly : mapkit::ShapefileReading::Any);
    const QByteArray text = mapkit::dumpShapefile(read);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    if (!read.store) {
        std::fprintf(stderr, "urbix-shpdump: %s\n", qUtf8Printable(read.error));
        return 1;
    }
    std::fprintf(stderr, "urbix-shpdump: read %s\n", read.direct ? "directly" : "through GDAL");
    return 0;
}
