/*
 * Bends a regular grid into the plan: u is blended between two wavy column edges to give x, and v
 * then sets the height between the coast at that x and the straight top. The constructor draws
 * offsets, amplitudes and phases from one stream, so adding or reordering a draw changes the town
 * of every seed. Afterwards the object is only read.
 */
#include "townshape.h"

#include "layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace demo {

namespace {
constexpr double kPi = std::numbers::pi;

double lerp(double a, double b, double t)
{
    // a*(1-t) + b*t gives a and b exactly at t = 0 and t = 1: shared edges stay shared.
    return a * (1 - t) + b * t;
}
} // namespace

TownShape::TownShape(double x0, double width, double y0, double height, std::uint64_t seed)
    : mX0(x0), mWidth(width), mY0(y0), mHeight(height), mTop(y0 + height)
{
    Prng rng(streamSeed(seed, 11));
    const double colW = width / kColumns;
    for (int j = 0; j <= kColumns; ++j) {
        // The outermost edges get neither offset nor wave, which keeps the plan's sides straight.
        const bool inner = j > 0 && j < kColumns;
        mColumn[j] = x0 + colW * j + (inner ? rng.uniform(-0.12, 0.12) * colW : 0);
        mColumnAmp[j] = inner ? rng.uniform(0.04, 0.09) * colW : 0;
        mColumnPhase[j] = rng.uniform(0, 2 * kPi);
    }
    // Offsets of at most 0.03 leave at least 0.19 between neighbouring rows before the waves are
    // added.
    const double rowFractions[5] = {0, 0.24, 0.49, 0.74, 1};
    for (int k = 0; k <= kRows; ++k) {
        const bool inner = k > 0 && k < kRows;
        mRow[k] = rowFractions[k] + (inner ? rng.uniform(-0.03, 0.03) : 0);
        mRowAmp[k] = inner ? rng.uniform(0.015, 0.03) * height : 0;
        mRowPhase[k] = rng.uniform(0, 2 * kPi);
    }
    for (double &p : mCoastPhase)
        p = rng.uniform(0, 2 * kPi);
}

double TownShape::coastY(double x) const
{
    const double t = (x - mX0) / mWidth;
    const double base = mY0 + 0.22 * mHeight;
    double y = base + 0.05 * mHeight * std::sin(2 * kPi * 1.1 * t + mCoastPhase[0])
        + 0.02 * mHeight * std::sin(2 * kPi * 3.3 * t + mCoastPhase[1])
        + 0.006 * mHeight * std::sin(2 * kPi * 9.7 * t + mCoastPhase[2])
        + 0.002 * mHeight * std::sin(2 * kPi * 31.0 * t + mCoastPhase[3]);
    // The harbour bay in front of the fourth column, and the castle's headland east of it.
    const double bay = (t - 0.5) / 0.045;
    const double cape = (t - 0.64) / 0.02;
    y += 0.06 * mHeight * std::exp(-bay * bay) - 0.05 * mHeight * std::exp(-cape * cape);
    return y;
}

double TownShape::columnEdge(int j, double v) const
{
    return mColumn[j] + mColumnAmp[j] * std::sin(kPi * 0.8 * v + mColumnPhase[j]);
}

double TownShape::rowWobble(int k, double x) const
{
    return mRowAmp[k] * std::sin(2 * kPi * 2.3 * (x - mX0) / mWidth + mRowPhase[k]);
}

Pt TownShape::map(double u, double v) const
{
    // The far edge belongs to the last cell: u = 7 becomes column 6 with t = 1.
    const int i = std::clamp(int(std::floor(u)), 0, kColumns - 1);
    const int k = std::clamp(int(std::floor(v)), 0, kRows - 1);
    const double t = u - i, s = v - k;
    // x has to come first, because both the coast and the row waves depend on it. At v = 0 the
    // fraction and the wave are zero, so y is exactly the coast.
    const double x = lerp(columnEdge(i, v), columnEdge(i + 1, v), t);
    const double yc = coastY(x);
    const double frac = lerp(mRow[k], mRow[k + 1], s);
    const double wob = lerp(rowWobble(k, x), rowWobble(k + 1, x), s);
    return {x, yc + frac * (mTop - yc) + wob};
}

} // namespace demo
