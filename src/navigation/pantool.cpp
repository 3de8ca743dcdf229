/*
 * A press of either kind or place starts the map's own pan; the callback handed to pan() later
 * restores the default pointer.
 */
#include "navigation/pantool.h"

#include "map/mapwidget.h"
#include "map/units.h"
#include "navigation/toolkeys.h"

namespace urbix {

QString PanTool::key() const
{
    return maptoolkey::Pan;
}

int PanTool::pointer() const
{
    return mapkit::PointerPan;
}

void PanTool::mouseDown(int, int, float, float)
{
    mapkit::MapWidget *map = &mMap;
    map->setMousePointer(mapkit::PointerPanning);
    map->pan([map] { map->setMousePointer(mapkit::PointerDefault); });
}

} // namespace urbix
