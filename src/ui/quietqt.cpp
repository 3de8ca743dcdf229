/*
 * Filters Qt's messages by type and hands the rest to the handler installed before.
 */
#include "ui/quietqt.h"

#include <QtGlobal>

namespace urbix {

namespace {

QtMessageHandler gPrevious = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    if (gPrevious)
        gPrevious(type, context, message);
}

} // namespace

void quietQtNotices()
{
    QtMessageHandler previous = qInstallMessageHandler(quietHandler);
    // On a second call the previous handler is quietHandler itself; storing it would make it call
    // itself endlessly.
    if (previous != quietHandler)
        gPrevious = previous;
}

} // namespace urbix
