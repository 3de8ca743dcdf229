#pragma once

#include "map/units.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace urbix {

// Window sizes and places are given in twips (1/1440 inch). On a normal screen (96 dpi) a pixel
// is 15 twips; Qt scales logical pixels for other screens itself, so the ratio is fixed: the
// map component's, one conversion for the whole program.
inline constexpr int kTwipsPerPixel = mapkit::TwipsPerLogicalPixel;

// Rounds to the nearest whole number, halves to the even neighbour (as the original arithmetic
// in single precision did). Values beyond the int range are clamped.
int roundHalfEven(double value);

// Twips -> whole pixels (rounded half to even) and back.
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

QSize twipsToPixels(double widthTwips, double heightTwips);
QPoint twipsToPixelPoint(double xTwips, double yTwips);
QRect twipsToPixelRect(double leftTwips, double topTwips, double widthTwips, double heightTwips);

} // namespace urbix
