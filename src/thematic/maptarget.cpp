/*
 * Wraps a map widget or a bare map view in the same layer pointer and two callbacks, so that
 * callers need not know which they have.
 */
#include "thematic/maptarget.h"

#include "map/mapwidget.h"

namespace urbix {

MapTarget MapTarget::of(mapkit::MapWidget &map)
{
    MapTarget t;
    t.layers = &map.layers();
    // The widget is captured by reference and must outlive every copy of the target.
    t.refresh = [&map] { map.refresh(); };
    t.setMousePointer = [&map](int code) { map.setMousePointer(code); };
    return t;
}

MapTarget MapTarget::of(mapkit::MapView &view)
{
    MapTarget t;
    t.layers = &view.layers();
    // Does nothing, but must be set: calling an empty std::function throws.
    t.refresh = [] {};
    t.setMousePointer = [](int) {};
    return t;
}

} // namespace urbix
