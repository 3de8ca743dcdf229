#pragma once

#include "map/geometry.h"
#include "navigation/maptool.h"

namespace urbix {

// Zoom in: the user drags a rectangle, which becomes the area shown.
class ZoomInTool : public MapTool
{
public:
    using MapTool::MapTool;

    QString key() const override;
    int pointer() const override;
    // Starts the rubber band; the view changes when the button is released.
    void mouseDown(int button, int shift, float x, float y) override;

    // Shows rect, fitted to the window. A rectangle less than kMinDragPixels both wide and high
    // on the screen (a click, or a click whose pointer slipped) and a null rectangle (a drag
    // given up) leave the view as it is. Returns whether the view changed.
    bool zoomTo(const mapkit::Rectangle &rect);

    static constexpr double kMinDragPixels = 2.0;
};

// Zoom out: the area shown doubles in width and height about its centre, wherever the click.
class ZoomOutTool : public MapTool
{
public:
    using MapTool::MapTool;

    QString key() const override;
    int pointer() const override;
    void mouseDown(int button, int shift, float x, float y) override;

    void zoomOut();
};

} // namespace urbix
