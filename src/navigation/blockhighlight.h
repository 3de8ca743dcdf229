#pragma once

#include "map/symbol.h"

class QPainter;

namespace mapkit {
class MapView;
class MapWidget;
class Recordset;
} // namespace mapkit

namespace urbix {

class SelectedBlocks;

// Draws the found blocks in red right after the block layer "ot", on every redraw: over the
// blocks, under every layer above them. Over the topmost layer, each found block also gets a red
// outline over a white casing, a few pixels wide, so that it reads on any fill; a block small on
// the screen (a plan seen whole) also gets a ring of that kind around it, and one too small to
// show its own outline the ring alone. While the map is shown in black and white (for its
// printout) the blocks are only outlined, and the outline and ring are black: no red on a
// black-and-white page.
class BlockHighlight
{
public:
    static constexpr double kOutlineWidth = 2.5;   // screen pixels
    static constexpr double kCasingWidth = 5.5;
    static constexpr double kSmallBlock = 12;      // a block under this, both ways: no outline
    static constexpr double kRingBelow = 30;       // a block under this, both ways: a ring
    static constexpr double kRingRadius = 10;      // at least
    static constexpr double kRingGap = 5;          // between the block's corners and the ring

    BlockHighlight(mapkit::MapWidget &map, const SelectedBlocks &selection)
        : mMap(map), mSelection(selection) {}

    // Called after the layer at index was drawn (the map reports visible layers only): the fill
    // after "ot", the outlines after the topmost shown layer.
    void afterLayerDraw(int index);

    // The symbol of the highlight: red, otherwise the map's defaults.
    static mapkit::Symbol symbol();
    // The symbol in black and white: no fill, a black outline.
    static mapkit::Symbol blackAndWhiteSymbol();

    void setBlackAndWhite(bool on) { mBlackAndWhite = on; }
    bool blackAndWhite() const { return mBlackAndWhite; }

    // Paints the outlines (or rings) of records onto painter of view's overlay; unit is the
    // size there of one screen pixel.
    static void paintOutline(QPainter &painter, const mapkit::MapView &view,
                             const mapkit::Recordset &records, double unit,
                             bool blackAndWhite = false);

private:
    mapkit::MapWidget &mMap;
    const SelectedBlocks &mSelection;
    bool mBlackAndWhite = false;
};

} // namespace urbix
