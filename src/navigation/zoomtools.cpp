#include "navigation/zoomtools.h"

#include "map/mapwidget.h"
#include "map/units.h"
#include "navigation/toolkeys.h"

namespace urbix {

QString ZoomInTool::key() const
{
    return maptoolkey::ZoomIn;
}

int ZoomInTool::pointer() const
{
    return mapkit::PointerZoomIn;
}

void ZoomInTool::mouseDown(int, int, float, float)
{
    // The tool lives as long as the map, so the continuation may call it back.
    mMap.trackRectangle([this](const mapkit::Rectangle &rect) { zoomTo(rect); });
}

bool ZoomInTool::zoomTo(const mapkit::Rectangle &rect)
{
    // A null rectangle: the drag was cancelled.
    if (rect.isNull())
        return false;
    const mapkit::Rectangle r = rect.normalized();
    const double least = kMinDragPixels * mMap.view().mapUnitsPerPixel();
    // Under two pixels both ways the drag was a click, which says nothing of the area wanted.
    // A drag along one axis gives the side it spans; the map fits the other to the window.
    if (!(r.width() >= least) && !(r.height() >= least))
        return false;
    mMap.setExtent(r);
    return true;
}

QString ZoomOutTool::key() const
{
    return maptoolkey::ZoomOut;
}

int ZoomOutTool::pointer() const
{
    return mapkit::PointerZoomOut;
}

void ZoomOutTool::mouseDown(int, int, float, float)
{
    zoomOut();
}

void ZoomOutTool::zoomOut()
{
    mapkit::Rectangle r = mMap.extent();
    if (r.isNull())
        return;
    r.scaleRectangle(2.0);
    mMap.setExtent(r);
}

} // namespace urbix
