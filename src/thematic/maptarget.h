#pragma once

#include <functional>

namespace mapkit {
class Layers;
class MapView;
class MapWidget;
} // namespace mapkit

namespace urbix {

// What the zone maps and the switches do to a map: change its layers, redraw it, set its
// pointer. The map of the window is a MapWidget; the command line renderer has a MapView.
struct MapTarget
{
    mapkit::Layers *layers = nullptr;
    std::function<void()> refresh;                 // the whole map, now
    std::function<void(int code)> setMousePointer; // pointer codes of the map (0, 11, ...)

    // The window's map: refresh() and setMousePointer() of the widget.
    static MapTarget of(mapkit::MapWidget &map);
    // A map without a window, drawn by its owner later: refresh and the pointer do nothing.
    static MapTarget of(mapkit::MapView &view);
};

} // namespace urbix
