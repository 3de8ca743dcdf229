#pragma once

#include "geometry.h"

#include <memory>
#include <optional>

class OGRGeometry;

namespace demo {

// A region shrunk by half a street, to cut the blocks that its edge crosses.
class RegionClip
{
public:
    RegionClip(const Ring &region, double inset);
    ~RegionClip();

    // The part of the block rectangle (frame, half length, half depth) inside, or nothing when
    // that part is not one plain polygon of a useful size.
    Ring clip(const Frame &frame, double halfW, double halfD) const;

private:
    std::unique_ptr<OGRGeometry> mInset;
};

} // namespace demo

namespace demo {

// Ground kept free of blocks (a street or railway cut through the grids, the sea front): blocks
// it reaches lose the part on it.
class Corridor
{
public:
    static Corridor alongLine(const Line &line, double halfWidth);
    Corridor(Corridor &&) noexcept;
    ~Corridor();

    // Nothing when the street misses the block; otherwise what is left of the block (the larger
    // part), or an empty ring when less than minArea is left.
    std::optional<Ring> cutAway(const Ring &block, double minArea) const;

private:
    explicit Corridor(OGRGeometry *shape);
    std::unique_ptr<OGRGeometry> mShape;
};

// The sea and a strip along the coast, for blocks near it: only the stretch of coast under a
// block is looked at, so the cost does not grow with the length of the coast.
class SeaFront
{
public:
    SeaFront(const Line &coast, double strip);   // coast from west to east

    // As Corridor::cutAway.
    std::optional<Ring> cutAway(const Ring &block, double minArea) const;

private:
    const Line &mCoast;
    double mStrip;
};

} // namespace demo
