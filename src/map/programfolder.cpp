/*
 * Resolves the /proc link to the running executable, with Qt's application path as the fallback.
 */
#include "map/programfolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace mapkit {

QString programFolder()
{
    // canonicalFilePath() is empty when the link's target does not exist, which leads to the
    // fallback.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!self.isEmpty())
        return QFileInfo(self).absolutePath();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

} // namespace mapkit
