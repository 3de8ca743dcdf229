/*
 * Answers with the executable's own folder, whatever the working directory is.
 */
#include "app/datafolder.h"

#include <QCoreApplication>

namespace urbix {

QString applicationDataFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace urbix
