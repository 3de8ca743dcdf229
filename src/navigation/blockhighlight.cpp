#include "navigation/blockhighlight.h"

#include "map/featurestore.h"
#include "map/mapwidget.h"
#include "mapdata/layertable.h"
#include "navigation/selectedblocks.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace urbix {

namespace {
const QColor kRed(255, 0, 0);
} // namespace

mapkit::Symbol BlockHighlight::symbol()
{
    mapkit::Symbol s;
    s.color = 255;   // 0x0000FF: red
    return s;
}

mapkit::Symbol BlockHighlight::blackAndWhiteSymbol()
{
    mapkit::Symbol s;
    s.color = 0x00FFFFFF;
    s.style = mapkit::FillTransparent;
    return s;
}

void BlockHighlight::afterLayerDraw(int index)
{
    const mapkit::Layers &layers = mMap.layers();
    const mapkit::MapLayer *layer = layers.item(index);
    if (!layer || !mSelection.exists())
        return;
    // Into the picture being drawn; the widget shows it when the draw is done.
    mapkit::MapView &view = mMap.view();
    const mapkit::Recordset &records = *mSelection.records();
    if (layer->name() == layername::Ot)
        view.drawShape(records, mBlackAndWhite ? blackAndWhiteSymbol() : symbol());
    // The outline goes over the topmost layer, so that no layer drawn later covers it; it is
    // drawn only while the blocks are.
    const mapkit::MapLayer *blocks = layers.item(layername::Ot);
    if (!blocks || !blocks->visible() || records.count() == 0 || !records.store())
        return;
    for (int i = layers.count() - 1; i > index; --i) {
        if (layers.item(i)->visible())
            return;   // not the topmost shown layer
    }
    const bool blackAndWhite = mBlackAndWhite;
    view.drawOverlay([&view, &records, blackAndWhite](QPainter &painter, const QRectF &, double unit) {
        paintOutline(painter, view, records, unit, blackAndWhite);
    });
}

void BlockHighlight::paintOutline(QPainter &painter, const mapkit::MapView &view,
                                  const mapkit::Recordset &records, double unit,
                                  bool blackAndWhite)
{
    const mapkit::FeatureStore &store = *records.store();
    // Red over a white casing: one of the two stands apart from any fill beneath. In black and
    // white the line is black: no red on a black-and-white page.
    const QColor line = blackAndWhite ? QColor(Qt::black) : kRed;
    const auto stroke = [&painter, unit, line](const QPainterPath &path) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, kCasingWidth * unit, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPath(path);
        painter.setPen(QPen(line, kOutlineWidth * unit, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPath(path);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outlines, rings;
    for (const uint32_t r : records.records()) {
        if (r >= store.count() || !store.hasGeometry(r))
            continue;
        const mapkit::FeatureStore::Box &b = store.boxes[r];
        const QRectF box = QRectF(view.overlayPoint(mapkit::Point(b.minX, b.maxY)),
                                  view.overlayPoint(mapkit::Point(b.maxX, b.minY)))
                               .normalized();
        const double side = std::max(box.width(), box.height());
        // Small on the screen: a ring around it catches the eye; too small to show its own
        // outline, the ring alone marks it.
        if (side < kRingBelow * unit) {
            const double radius = std::max(kRingRadius * unit, side * 0.71 + kRingGap * unit);
            rings.addEllipse(box.center(), radius, radius);
        }
        if (side < kSmallBlock * unit)
            continue;
        for (uint32_t part = store.featureParts[r]; part < store.featureParts[r + 1]; ++part) {
            const uint32_t first = store.partVertices[part], end = store.partVertices[part + 1];
            for (uint32_t v = first; v < end; ++v) {
                const QPointF p = view.overlayPoint(mapkit::Point(store.x(v), store.y(v)));
                if (v == first)
                    outlines.moveTo(p);
                else
                    outlines.lineTo(p);
            }
            outlines.closeSubpath();
        }
    }
    stroke(outlines);
    stroke(rings);
    painter.restore();
}

} // namespace urbix
