#pragma once

#include "map/geometry.h"
#include "navigation/maptool.h"

#include <optional>

namespace urbix {

class SelectedBlocks;

// Find: the blocks at the clicked point become the found blocks. A left click redraws the map
// to show them; any other button also zooms to a square around the click whose area is about
// twelve times the first found block's.
class FindTool : public MapTool
{
public:
    FindTool(mapkit::MapWidget &map, SelectedBlocks &selection)
        : MapTool(map), mSelection(selection) {}

    QString key() const override;
    int pointer() const override;
    void mouseDown(int button, int shift, float x, float y) override;

    // The click at point (map units), with a search distance of one twip in map units. Without a
    // block layer nothing is found.
    void find(int button, const mapkit::Point &point, double distance);

    // Side of the zoom square for a block of area: Int(√(12 × area)). None when area is not a
    // positive number, and then there is no zoom.
    static std::optional<double> zoomSide(double area);
    // The square of side centred on point.
    static mapkit::Rectangle zoomSquare(const mapkit::Point &point, double side);

private:
    SelectedBlocks &mSelection;
};

} // namespace urbix
