#pragma once

#include "geometry.h"

#include <memory>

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
