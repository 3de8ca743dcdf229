#pragma once

namespace urbix {

// Where the map goes inside the main window's client area, in whole twips; left is always 0.
struct MapPlacement
{
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const MapPlacement &) const = default;
};

// The map fills the client area below the toolbar. The toolbar's bottom edge (top + height) is
// added in single precision and rounded half to even, as is the client height; the map's height
// is what is left. Where the client area is lower than the toolbar's bottom edge, the height is 0
// (never negative), and sizes beyond 16-bit range are computed without overflow.
MapPlacement mapPlacement(float toolbarTop, float toolbarHeight, float clientWidth,
                          float clientHeight);

} // namespace urbix
