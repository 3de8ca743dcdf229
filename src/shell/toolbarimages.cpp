/*
 * Paints the toolbar's pictures with QPainter calls, so no image file is needed. The list is built
 * by asking for each place in turn; every request prepares a transparent pixmap sized for the
 * screen and passes its painter to the function for that picture. Those functions work in 16-unit
 * coordinates and set the pens and brushes they need, so none depends on what another left behind.
 */
#include "shell/toolbarimages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace urbix {

namespace {

// Ink of every picture except the globe, which has its own blue outline.
const QColor kInk(40, 40, 40);

void drawMagnifier(QPainter &p, bool plus)
{
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 5.2 units from the lens centre, just outside the radius of 5, but
    // its round cap reaches further in. Drawing the lens afterwards covers that end.
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.5, 14.5));
    p.setPen(QPen(kInk, 1.3));
    p.setBrush(QColor(214, 236, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 5.0, 5.0);
    p.setPen(QPen(kInk, 1.6));
    p.drawLine(QPointF(4.0, 6.5), QPointF(9.0, 6.5));
    // The horizontal bar alone is the minus; a vertical one of the same length makes it a plus.
    if (plus)
        p.drawLine(QPointF(6.5, 4.0), QPointF(6.5, 9.0));
}

void drawHand(QPainter &p)
{
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(QColor(255, 224, 189));
    QPainterPath hand;
    // Four fingers, a thumb and the palm, as one outline.
    hand.addRoundedRect(QRectF(3.5, 2.5, 2.2, 7), 1.1, 1.1);
    hand.addRoundedRect(QRectF(5.8, 1.0, 2.2, 8), 1.1, 1.1);
    hand.addRoundedRect(QRectF(8.1, 1.5, 2.2, 8), 1.1, 1.1);
    hand.addRoundedRect(QRectF(10.4, 3.0, 2.2, 7), 1.1, 1.1);
    hand.addRoundedRect(QRectF(3.5, 7.0, 9.1, 7.5), 3.0, 3.0);
    QPainterPath thumb;
    thumb.moveTo(4.0, 11.0);
    thumb.lineTo(1.2, 8.2);
    thumb.quadTo(0.5, 6.8, 2.0, 7.0);
    thumb.lineTo(4.5, 9.0);
    // Palm and fingers overlap as separate outlines. simplified() merges them; without it the pen
    // would stroke the edges inside the hand, and the path's default odd-even fill would leave the
    // overlaps empty.
    p.drawPath(hand.simplified().united(thumb));
}

void drawGlobe(QPainter &p)
{
    p.setPen(QPen(QColor(20, 60, 130), 1.0));
    p.setBrush(QColor(90, 160, 230));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    // Land masses.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 160, 70));
    QPainterPath land;
    land.moveTo(4, 5);
    land.quadTo(7, 3, 8, 6);
    land.quadTo(7, 9, 5, 9);
    land.closeSubpath();
    land.moveTo(9, 9);
    land.quadTo(12, 8, 12, 11);
    land.quadTo(10, 13.5, 9, 12);
    land.closeSubpath();
    p.drawPath(land);
    // Meridian and parallels.
    p.setPen(QPen(QColor(230, 240, 255), 0.8));
    p.setBrush(Qt::NoBrush);
    // The ellipse keeps the globe's vertical radius of 6.5, so it touches both poles. The two
    // lines run from 8 - 6.5 = 1.5 to 8 + 6.5 = 14.5, edge to edge.
    p.drawEllipse(QPointF(8, 8), 3.0, 6.5);
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
}

void drawWindow(QPainter &p)
{
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    // The frame's one-unit stroke ends at x = 2 on the left and begins at 14 on the right, so the
    // bar fills the space between without covering it.
    p.fillRect(QRectF(2, 3, 12, 2.5), QColor(0, 0, 128));
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    for (int i = 0; i < 3; ++i) {
        // Rows fall at 7.5, 9.5 and 11.5, above the frame's lower edge at 13.5. The half units let
        // a line one unit wide fill a whole pixel row at ratio 1.
        const qreal y = 7.5 + i * 2.0;
        p.fillRect(QRectF(3.5, y - 0.5, 1, 1), QColor(0, 0, 128));
        p.drawLine(QPointF(5.5, y), QPointF(12.5, y));
    }
}

void drawPrinter(QPainter &p)
{
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));          // paper going in
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 5), 1, 1);  // body
    p.setBrush(Qt::white);
    // Must follow the body: the sheet starts at 10.5 and covers part of the body's lower edge at
    // 11.5.
    p.drawRect(QRectF(3.5, 10.5, 9, 4));         // paper coming out
    p.setPen(QPen(QColor(90, 90, 90), 0.8));
    p.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
    p.fillRect(QRectF(12, 8, 1.5, 1.2), QColor(0, 170, 0));
}

void drawBinoculars(QPainter &p)
{
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(2.5, 2.5, 4, 6), 1, 1);   // barrels
    p.drawRoundedRect(QRectF(9.5, 2.5, 4, 6), 1, 1);
    p.drawRect(QRectF(6.5, 4.5, 3, 3));                // bridge
    p.setBrush(QColor(30, 30, 30));
    // The lenses reach up to 7.5 and hide the barrels' lower ends at 8.5, so they are drawn later.
    // They meet at x = 8.
    p.drawEllipse(QPointF(4.5, 11), 3.5, 3.5);          // lenses
    p.drawEllipse(QPointF(11.5, 11), 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 180, 240));
    p.drawEllipse(QPointF(4.5, 11), 2.0, 2.0);
    p.drawEllipse(QPointF(11.5, 11), 2.0, 2.0);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(3.8, 10.3), 0.7, 0.7);
    p.drawEllipse(QPointF(10.8, 10.3), 0.7, 0.7);
}

QPixmap drawImage(int place)
{
    // At the screen's resolution: twice the pixels on a high-density screen, drawn in the
    // image's own 16-pixel units.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(qRound(kToolbarImageSize * ratio), qRound(kToolbarImageSize * ratio));
    // Set before the painter opens, so that its coordinates stay 16 units wide: a ratio of 1.5
    // gives 24 pixels, still addressed as 0 to 16.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A place outside 1 to 7 matches no case and leaves the image transparent.
    switch (place) {
    case ImageZoomIn: drawMagnifier(p, true); break;
    case ImageZoomOut: drawMagnifier(p, false); break;
    case ImagePan: drawHand(p); break;
    case ImageGlobe: drawGlobe(p); break;
    case ImageWindow: drawWindow(p); break;
    case ImagePrinter: drawPrinter(p); break;
    case ImageBinoculars: drawBinoculars(p); break;
    }
    return pixmap;
}

} // namespace

QList<QPixmap> drawToolbarImages()
{
    QList<QPixmap> images;
    for (int place = 1; place <= kToolbarImageCount; ++place)
        images.append(drawImage(place));
    return images;
}

} // namespace urbix
