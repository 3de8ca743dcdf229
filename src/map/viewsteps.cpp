/*
 * Computes new view rectangles for zooming and panning, leaving the given one unchanged, and
 * paints the rubber band with the painter's state restored afterwards.
 */
#include "map/viewsteps.h"

#include <QPainter>

#include <cmath>

namespace mapkit {

Rectangle zoomedAbout(const Rectangle &view, const Point &point, double factor)
{
    // Written as a negation so that NaN is refused too.
    if (view.isNull() || !(factor > 0) || !std::isfinite(factor))
        return view;
    // The point keeps its relative place: factor 2 about x = 10 turns edges 0 and 40 into 5 and
    // 25.
    const double k = 1.0 / factor;
    return Rectangle(point.x + (view.left() - point.x) * k, point.y + (view.bottom() - point.y) * k,
                     point.x + (view.right() - point.x) * k, point.y + (view.top() - point.y) * k);
}

double wheelZoomFactor(int angleDelta)
{
    return std::pow(kZoomStep, angleDelta / 120.0);
}

Rectangle pannedBy(const Rectangle &view, double dx, double dy)
{
    if (view.isNull())
        return view;
    // dx and dy are fractions of the view's size, not map units.
    const double x = dx * view.width(), y = dy * view.height();
    return Rectangle(view.left() + x, view.bottom() + y, view.right() + x, view.top() + y);
}

void drawRubberBand(QPainter &painter, const QRect &band)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(band, QColor(0, 120, 215, 48));
    painter.setBrush(Qt::NoBrush);
    // The wide white line lies under the dashes and shows through their gaps.
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(band);
    QPen dash(QColor(0, 60, 140), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dash.setDashPattern({4, 3});
    painter.setPen(dash);
    painter.drawRect(band);
    painter.restore();
}

} // namespace mapkit
