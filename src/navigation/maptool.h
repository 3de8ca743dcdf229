#pragma once

#include <QString>

namespace mapkit {
class MapWidget;
}

namespace urbix {

// One tool of the toolbar's tool group, at work while its button is the pressed one. A tool
// knows the map it works on and nothing of the window around it.
class MapTool
{
public:
    explicit MapTool(mapkit::MapWidget &map) : mMap(map) {}
    virtual ~MapTool() = default;

    MapTool(const MapTool &) = delete;
    MapTool &operator=(const MapTool &) = delete;

    // The key of the tool's button.
    virtual QString key() const = 0;
    // The pointer code shown after the tool's button is clicked.
    virtual int pointer() const = 0;
    // A mouse press on the map: button 1 left, 2 right, 4 middle; x, y in twips from the map's
    // top-left corner.
    virtual void mouseDown(int button, int shift, float x, float y) = 0;

protected:
    mapkit::MapWidget &mMap;
};

} // namespace urbix
