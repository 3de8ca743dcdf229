/*
 * Resolves a file name inside one folder regardless of case, first by the exact spelling and then
 * by a walk through the folder's listing.
 */
#include "mapdata/datafiles.h"

#include <QDir>
#include <QFileInfo>

namespace urbix {

QString findDataFile(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return {};
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(fileName));
    // A folder of that name does not count, and an exact hit spares the listing below.
    if (exact.isFile())
        return exact.filePath();

    // Listing the folder is cheap next to reading a shapefile, so no cache is kept.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

QString dataFilePath(const QString &folder, const QString &fileName)
{
    const QString found = findDataFile(folder, fileName);
    // The joined path lets a caller go on with a path in hand and meet the missing file when it
    // opens it.
    return found.isEmpty() ? QDir(folder).filePath(fileName) : found;
}

} // namespace urbix
