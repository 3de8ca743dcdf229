#include "shell/splashlogo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace urbix {

namespace {

// The logo on the 144 x 144 grid it is designed on; the painter scales it to any size.
void paintLogo(QPainter &p)
{
    constexpr int size = 144;

    // Sea along the lower edge, with a curved coast line.
    QPainterPath sea;
    sea.moveTo(0, 112);
    sea.cubicTo(40, 100, 90, 128, 144, 108);
    sea.lineTo(144, 144);
    sea.lineTo(0, 144);
    sea.closeSubpath();
    p.fillPath(sea, QColor(128, 255, 255));
    p.setPen(QPen(QColor(0, 110, 160), 2));
    p.drawPath(sea);

    // A grid of blocks, slightly turned, as a town plan is drawn.
    p.save();
    p.translate(72, 58);
    p.rotate(-8);
    const QColor blockFill(255, 255, 198);
    const QColor blockEdge(110, 110, 110);
    constexpr int cell = 26;
    constexpr int street = 6;
    for (int row = -2; row <= 1; ++row) {
        for (int col = -3; col <= 2; ++col) {
            const QRectF block(col * cell + street / 2.0, row * cell + street / 2.0,
                               cell - street, cell - street);
            const bool found = (row == -1 && col == 0);
            p.setPen(QPen(blockEdge, 1.2));
            p.setBrush(found ? QColor(255, 0, 0) : blockFill);
            p.drawRoundedRect(block, 2, 2);
        }
    }
    // A main avenue across the grid.
    p.setPen(QPen(QColor(204, 202, 170), 4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(-82, 38), QPointF(70, -58));
    p.restore();

    // Frame of the drawing.
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, size - 2, size - 2));
}

} // namespace

QImage drawSplashLogoImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 144.0, size / 144.0);
    paintLogo(p);
    return image;
}

QPixmap drawSplashLogo()
{
    // At the screen's resolution: 144 pixels of the screen, drawn with all the device's.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QImage image = drawSplashLogoImage(qRound(144 * ratio));
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

} // namespace urbix
