/*
 * Handles a click of the find tool: converts it to map units, replaces the found blocks with those
 * at that point, and redraws. mouseDown only converts; find does the work and takes the zoom from
 * zoomSide and zoomSquare. The extent is set before the refresh, so one redraw serves both the new
 * blocks and the new view.
 */
#include "navigation/findtool.h"

#include "map/mapwidget.h"
#include "map/units.h"
#include "mapdata/layertable.h"
#include "navigation/selectedblocks.h"
#include "navigation/toolkeys.h"

#include <cmath>

namespace urbix {

QString FindTool::key() const
{
    return maptoolkey::Find;
}

int FindTool::pointer() const
{
    return mapkit::PointerDefault;
}

void FindTool::mouseDown(int button, int, float x, float y)
{
    find(button, mMap.toMapPoint(x, y), mMap.toMapDistance(1.0f));
}

void FindTool::find(int button, const mapkit::Point &point, double distance)
{
    const mapkit::MapLayer *blocks = mMap.layers().item(layername::Ot);
    // An empty result also replaces the old blocks.
    mSelection.replace(blocks ? blocks->searchByDistance(point, distance) : mapkit::Recordset());

    if (button != mapkit::ButtonLeft && mSelection.hasBlock()) {
        bool ok = false;
        const double area = mSelection.records()->field(QStringLiteral("area")).toDouble(&ok);
        if (const auto side = ok ? zoomSide(area) : std::nullopt)
            mMap.view().setExtent(zoomSquare(point, *side));   // drawn by the refresh below
    }
    mMap.refresh();
}

std::optional<double> FindTool::zoomSide(double area)
{
    if (!std::isfinite(area) || !(area > 0))
        return std::nullopt;
    // An area of 300 gives the root of 3600, a side of 60; an area of 0.08 gives 0 and no zoom.
    const double side = std::floor(std::sqrt(12.0 * area));
    if (!(side > 0))
        return std::nullopt;   // a block too small for a square of one map unit
    return side;
}

mapkit::Rectangle FindTool::zoomSquare(const mapkit::Point &point, double side)
{
    const double left = point.x - side / 2;
    const double right = left + side;
    const double top = point.y + side / 2;
    const double bottom = top - side;
    return mapkit::Rectangle(left, bottom, right, top);
}

} // namespace urbix
