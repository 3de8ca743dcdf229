/*
 * Converts between twips and pixels, with one rounding rule for lengths, sizes, points and
 * rectangles.
 */
#include "ui/twips.h"

#include <climits>
#include <cmath>

namespace urbix {

int roundHalfEven(double value)
{
    // NaN would fail both comparisons below, and converting it or an out-of-range value to int is
    // undefined, so these cases leave first.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    // Not relying on the current rounding mode: step to the even neighbour on an exact half.
    const double down = std::floor(value);
    // 2.5 has down 2, even, and gives 2; 3.5 has down 3, odd, and gives 4; -2.5 has down -3, odd,
    // and gives -2.
    const double diff = value - down;
    double result = down;
    if (diff > 0.5)
        result = down + 1;
    else if (diff == 0.5)
        result = std::fmod(down, 2.0) == 0.0 ? down : down + 1;
    return int(result);
}

int twipsToPixels(double twips)
{
    return roundHalfEven(twips / kTwipsPerPixel);
}

double pixelsToTwips(int pixels)
{
    return double(pixels) * kTwipsPerPixel;
}

QSize twipsToPixels(double widthTwips, double heightTwips)
{
    return {twipsToPixels(widthTwips), twipsToPixels(heightTwips)};
}

QPoint twipsToPixelPoint(double xTwips, double yTwips)
{
    return {twipsToPixels(xTwips), twipsToPixels(yTwips)};
}

QRect twipsToPixelRect(double leftTwips, double topTwips, double widthTwips, double heightTwips)
{
    return {twipsToPixelPoint(leftTwips, topTwips), twipsToPixels(widthTwips, heightTwips)};
}

} // namespace urbix
