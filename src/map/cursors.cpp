#include "map/cursors.h"

#include "map/units.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mapkit {

namespace {

// 32 pixels of the screen, with all the device's pixels (twice as many each way on a
// high-density screen); drawn on, and hot spots given, in the screen's pixels.
QPixmap canvas()
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(qRound(32 * ratio), qRound(32 * ratio));
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    return pm;
}

// A magnifying glass with a plus or a minus; the hot spot is the centre of the lens.
QCursor magnifier(bool plus)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.drawEllipse(QPointF(11, 11), 8, 8);
    p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.setBrush(QColor(255, 255, 255, 200));
    p.setPen(QPen(Qt::black, 1.8));
    p.drawEllipse(QPointF(11, 11), 8, 8);
    p.setPen(QPen(Qt::black, 2.0));
    p.drawLine(QPointF(7, 11), QPointF(15, 11));
    if (plus)
        p.drawLine(QPointF(11, 7), QPointF(11, 15));
    p.end();
    return QCursor(pm, 11, 11);
}

// An open hand (pan) or a closed one (panning).
QCursor hand(bool closed)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (closed) {
        path.addRoundedRect(QRectF(8, 11, 17, 13), 5, 5);
        for (int i = 0; i < 4; ++i)
            path.addRoundedRect(QRectF(9 + i * 4, 8, 4, 6), 2, 2);
    } else {
        path.addRoundedRect(QRectF(8, 14, 17, 12), 5, 5);
        const int heights[4] = {12, 14, 13, 10};
        for (int i = 0; i < 4; ++i)
            path.addRoundedRect(QRectF(9 + i * 4, 16 - heights[i], 3.5, heights[i] + 2), 1.75, 1.75);
        path.addRoundedRect(QRectF(3, 14, 8, 4), 2, 2);
    }
    path = path.simplified();
    p.setPen(QPen(Qt::black, 1.4));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.end();
    return QCursor(pm, 16, 16);
}

} // namespace

QCursor cursorForPointer(int code)
{
    switch (code) {
    case PointerBusy: return QCursor(Qt::WaitCursor);
    case PointerZoomIn: return magnifier(true);
    case PointerZoomOut: return magnifier(false);
    case PointerPan: return hand(false);
    case PointerPanning: return hand(true);
    default: return QCursor(Qt::ArrowCursor);
    }
}

void beginBusyPointer()
{
    if (!qGuiApp)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The window system gets the new cursor when the event dispatcher flushes its connection.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void endBusyPointer()
{
    if (!qGuiApp)
        return;
    QGuiApplication::restoreOverrideCursor();
}

} // namespace mapkit
