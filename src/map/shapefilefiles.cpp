#include "map/shapefilefiles.h"

#include "map/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mapkit {

ShapefileFiles::ShapefileFiles(const QString &shpPath) : mOpenPath(shpPath)
{
    const QFileInfo info(shpPath);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.');
    static const char *const sidecars[] = {"shx", "dbf", "cpg", "prj"};
    QList<QPair<QString, QString>> found;   // extension, file
    bool mixed = false;
    for (const char *e : sidecars) {
        const QString ext = QString::fromLatin1(e);
        // GDAL opens what it finds under its two spellings, whatever it is: a pipe would stop it
        // for ever, a device feed it without end. Such a file is hidden from it.
        for (const QString &spelt : {base + ext, base + ext.toUpper()}) {
            const QFileInfo candidate(spelt);
            if ((candidate.exists() || candidate.isSymLink()) && !candidate.isFile())
                mixed = true;
        }
        const QString file = sidecarFile(shpPath, ext);
        if (file.isEmpty())
            continue;
        found.append({ext, file});
        if (file != base + ext && file != base + ext.toUpper())
            mixed = true;
    }
    if (!mixed)
        return;
    auto links = std::make_unique<QTemporaryDir>();
    if (!links->isValid())
        return;
    const QString shp = links->filePath(QStringLiteral("layer.shp"));
    if (!QFile::link(info.absoluteFilePath(), shp))
        return;
    for (const auto &[ext, file] : found)
        QFile::link(QFileInfo(file).absoluteFilePath(), links->filePath(QStringLiteral("layer.") + ext));
    mOpenPath = shp;
    mLinks = std::move(links);
}

} // namespace mapkit
