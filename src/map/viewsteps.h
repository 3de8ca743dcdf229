#pragma once

#include "map/geometry.h"

#include <QRect>

class QPainter;

namespace mapkit {

// The steps by which the map widget moves its view for the wheel and the keyboard, and the look
// of its rubber band: plain functions, so that they can be checked without a window.

// One notch of the wheel, and one press of + or -, zooms by this factor.
inline constexpr double kZoomStep = 1.25;
// One press of an arrow key moves the view by this part of its width or height.
inline constexpr double kPanStep = 0.1;

// The view zoomed in by factor (> 1 in, < 1 out) about point, which keeps its place on the
// screen.
Rectangle zoomedAbout(const Rectangle &view, const Point &point, double factor);

// The zoom factor of a wheel turn of angleDelta eighths of a degree (120 a notch): 1.25 a notch
// forward, 1 / 1.25 a notch back, and the same rate for the small steps of a touchpad.
double wheelZoomFactor(int angleDelta);

// The view moved by dx, dy times its width and height (positive: right and up).
Rectangle pannedBy(const Rectangle &view, double dx, double dy);

// Draws the rubber band of band (pixels) so that it shows over any picture: a light veil, a white
// line three pixels wide and a dark dashed line on it.
void drawRubberBand(QPainter &painter, const QRect &band);

} // namespace mapkit
