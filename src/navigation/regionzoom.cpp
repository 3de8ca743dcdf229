#include "navigation/regionzoom.h"

#include "map/mapwidget.h"
#include "map/units.h"
#include "mapdata/planningdb.h"
#include "ui/messages.h"

#include <cmath>

namespace urbix {

namespace {
std::optional<double> coordinate(const PlanningRow &row, const QString &field)
{
    if (!row.contains(field) || row.isNull(field))
        return std::nullopt;
    const PlanningValue v = row.value(field);
    // A date is no coordinate; a text counts when it holds a plain number.
    if (v.kind() == PlanningValue::Kind::DateTime)
        return std::nullopt;
    bool ok = false;
    // Text that is no number clears ok; NaN and infinity are still doubles, so they are refused by
    // a test of their own.
    const double d = v.toNumber(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}
} // namespace

QString regionExtentMissingMessage(const QString &regionName)
{
    return QStringLiteral("Τα όρια της περιοχής «%1» δεν διαβάστηκαν από το αρχείο %2.")
        .arg(regionName, QString::fromLatin1(kPlanningDatabaseName));
}

std::optional<mapkit::Rectangle> regionExtent(const PlanningRow &row, const mapkit::Rectangle &current)
{
    const auto y1 = coordinate(row, QStringLiteral("Y1"));
    const auto x1 = coordinate(row, QStringLiteral("X1"));
    const auto y2 = coordinate(row, QStringLiteral("Y2"));
    const auto x2 = coordinate(row, QStringLiteral("X2"));
    if (!y1 || !x1 || !y2 || !x2)
        return std::nullopt;
    mapkit::Rectangle r = current;
    // Y1 = 100, X1 = 20, Y2 = 300, X2 = 80 give a rectangle 60 wide and 200 high.
    r.setBottom(*y1);
    r.setLeft(*x1);
    r.setTop(*y2);
    r.setRight(*x2);
    // A rectangle of no width or no height says nothing of the area to show.
    if (r.width() == 0 || r.height() == 0)
        return std::nullopt;
    return r;
}

bool zoomToRegion(mapkit::MapWidget &map, const QString &dataFolder, const QString &code,
                  const QString &regionName, Messages &messages)
{
    // Busy through the read and the redraw; a zoom that cannot be made gives the pointer back.
    const int pointer = map.mousePointer();
    map.setMousePointer(mapkit::PointerBusy);
    const PlanningRowResult row = queryFirstRow(dataFolder, regionExtentStatement(code));
    const std::optional<mapkit::Rectangle> extent =
        row.isValid() ? regionExtent(row.value(), map.extent()) : std::nullopt;
    if (!extent) {
        map.setMousePointer(pointer);
        messages.inform(regionExtentMissingMessage(regionName));
        return false;
    }
    map.view().setExtent(*extent);   // drawn by the refresh below
    map.refresh();
    map.setMousePointer(mapkit::PointerDefault);
    return true;
}

} // namespace urbix
