#pragma once

#include "geometry.h"
#include "prng.h"

#include <array>

namespace demo {

// The lie of the land: a winding coast with the sea to the south, and a warped grid that maps
// (u, v) in [0, 7] x [0, 4] onto the plan area so that v = 0 follows the coast. Region (c, r) is
// the image of [c, c+1] x [r, r+1]; neighbouring regions sample their common edge at the same
// parameters and so share its vertices exactly.
class TownShape
{
public:
    TownShape(double x0, double width, double y0, double height, std::uint64_t seed);

    double coastY(double x) const;
    Pt map(double u, double v) const;

    double x0() const { return mX0; }
    double x1() const { return mX0 + mWidth; }
    double top() const { return mTop; }
    double bottom() const { return mY0; }
    double width() const { return mWidth; }
    double height() const { return mHeight; }

private:
    double columnEdge(int j, double v) const;
    double rowWobble(int k, double x) const;

    double mX0, mWidth, mY0, mHeight, mTop;
    std::array<double, 8> mColumn{};
    std::array<double, 8> mColumnAmp{}, mColumnPhase{};
    std::array<double, 5> mRow{};
    std::array<double, 5> mRowAmp{}, mRowPhase{};
    std::array<double, 4> mCoastPhase{};
};

} // namespace demo
