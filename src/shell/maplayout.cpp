/*
 * Computes the map's rectangle from the toolbar's edge and the client size, rounding both heights
 * before subtracting.
 */
#include "shell/maplayout.h"

#include "ui/twips.h"

#include <algorithm>
#include <climits>

namespace urbix {

MapPlacement mapPlacement(float toolbarTop, float toolbarHeight, float clientWidth,
                          float clientHeight)
{
    const float bottom = toolbarTop + toolbarHeight;  // single precision on purpose
    const int top = roundHalfEven(bottom);
    // Subtracted in 64 bits and clamped below: a client height of 1000 under an edge of 1200.5,
    // rounded to 1200, gives -200 and so 0.
    const long long height = (long long)roundHalfEven(clientHeight) - top;
    MapPlacement placement;
    placement.top = top;
    placement.width = std::max(0, roundHalfEven(clientWidth));
    placement.height = int(std::clamp(height, 0LL, (long long)INT_MAX));
    return placement;
}

} // namespace urbix
