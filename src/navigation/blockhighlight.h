#pragma once

#include "map/symbol.h"

namespace mapkit {
class MapWidget;
}

namespace urbix {

class SelectedBlocks;

// Draws the found blocks in red right after the block layer "ot", on every redraw: over the
// blocks, under every layer above them. While the map is shown in black and white (for its
// printout) they are only outlined in black instead: no red on a black-and-white page.
class BlockHighlight
{
public:
    BlockHighlight(mapkit::MapWidget &map, const SelectedBlocks &selection)
        : mMap(map), mSelection(selection) {}

    // Called after the layer at index was drawn (the map reports visible layers only).
    void afterLayerDraw(int index);

    // The symbol of the highlight: red, otherwise the map's defaults.
    static mapkit::Symbol symbol();
    // The symbol in black and white: no fill, a black outline.
    static mapkit::Symbol blackAndWhiteSymbol();

    void setBlackAndWhite(bool on) { mBlackAndWhite = on; }
    bool blackAndWhite() const { return mBlackAndWhite; }

private:
    mapkit::MapWidget &mMap;
    const SelectedBlocks &mSelection;
    bool mBlackAndWhite = false;
};

} // namespace urbix
