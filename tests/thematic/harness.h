#pragma once
// A map of 400 x 400 pixels on a zone plan (0..1000 square: 2.5 map units to a pixel) with the
// handlers of both menus on marks that start as the window's menu starts, the redraws counted,
// and when asked the legend drawn with the map. Header-only: each test program includes it.

#include "zonefixture.h"

#include "map/mapwidget.h"
#include "map/units.h"
#include "mapdata/layerstack.h"
#include "thematic/menumarks.h"
#include "thematic/referencelayers.h"
#include "thematic/zonelegend.h"
#include "thematic/zonemaps.h"
#include "ui/messages.h"

#include <QColor>

#include <memory>

struct Harness
{
    mapkit::MapWidget map;
    urbix::PlainMarks marks;
    urbix::ScriptedMessages messages;
    int redraws = 0;
    std::unique_ptr<urbix::ZoneMaps> zones;
    std::unique_ptr<urbix::ReferenceLayers> switches;
    urbix::ZoneLegend legend{map.view()};

    // withLegend: the legend joins the drawing (it covers the lower left corner).
    explicit Harness(const QString &plan, bool withLegend = false)
    {
        urbix::ScriptedMessages loadMessages;
        urbix::buildLayers(map.layers(), plan, loadMessages);
        map.resize(400, 400);
        map.show();
        map.setExtent(mapkit::Rectangle(0, 0, 1000, 1000));
        if (withLegend)
            QObject::connect(&map, &mapkit::MapWidget::afterLayerDraw,
                             [this](int index) { legend.afterLayerDraw(index); });
        urbix::MapTarget target = urbix::MapTarget::of(map);
        auto refresh = target.refresh;
        target.refresh = [this, refresh] {
            ++redraws;
            refresh();
        };
        zones = std::make_unique<urbix::ZoneMaps>(target, marks, messages);
        switches = std::make_unique<urbix::ReferenceLayers>(target, marks);
    }

    mapkit::MapLayer *layer(const QString &name) { return map.layers().item(name); }

    QPoint pixel(double x, double y) const
    {
        return (map.fromMapPoint(mapkit::Point(x, y)) / 15.0).toPoint();
    }
    QColor colorAt(double x, double y) const { return map.picture().pixelColor(pixel(x, y)); }

    // The entries of the menu "thematic" that carry a mark.
    QStringList checkedThematic() const
    {
        QStringList on;
        if (marks.isChecked(QLatin1String(urbix::kPlainEntry)))
            on << QLatin1String(urbix::kPlainEntry);
        for (const urbix::ZoneEntry &e : urbix::zoneEntries()) {
            if (marks.isChecked(QLatin1String(e.name)))
                on << QLatin1String(e.name);
        }
        return on;
    }
};

inline QColor classColor(int index)
{
    return mapkit::colorFromBgr(mapkit::ValueRenderer::paletteColor(index));
}
