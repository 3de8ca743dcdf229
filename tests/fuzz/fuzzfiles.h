#pragma once
// Helpers of the fuzz targets: a folder of their own for the files an input becomes, and the
// check that both shapefile readings give the same text.
#include "map/shapefiledump.h"
#include "map/shapefilereader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzzfiles {

// A temporary folder, in memory where the system has one, for the life of the process.
inline const QString &folder()
{
    static QTemporaryDir dir(QDir(QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm")
                                                                                 : QDir::tempPath())
                                 .filePath(QStringLiteral("urbix-fuzz-XXXXXX")));
    static const QString path = dir.path();
    return path;
}

inline QString write(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

// Reads shp both ways; a difference is a finding.
inline void compareReadings(const QString &shp)
{
    const QByteArray viewer = mapkit::dumpShapefile(mapkit::readShapefile(shp));
    const QByteArray gdal = mapkit::dumpShapefile(mapkit::readShapefile(shp, mapkit::ShapefileReading::GdalOnly));
    if (viewer != gdal) {
        const QList<QByteArray> a = viewer.split('\n'), b = gdal.split('\n');
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        std::fprintf(stderr, "the readings differ at line %lld:\n  fast: %s\n  GDAL: %s\n", (long long)(i + 1),
                     a.value(i).constData(), b.value(i).constData());
        std::abort();
    }
}

} // namespace fuzzfiles
