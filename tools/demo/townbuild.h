#pragma once

#include "town.h"
#include "regionclip.h"
#include "townshape.h"

namespace demo {

// What the block builder of one region needs from the town built so far.
struct BuildContext
{
    const TownShape &shape;
    const Town &town;          // regions, coast, rail and avenue are in place
    std::uint64_t seed;
    Ring station;              // the platform area, kept free of blocks
    Frame fault;               // u along the fault zone
    double faultHalfGap = 0;
    const Corridor *avenue = nullptr;   // the main street, cut through the blocks
    const Corridor *rail = nullptr;     // the railway's ground
    const SeaFront *seaFront = nullptr; // the sea and the strip along it
};

struct RegionOutput
{
    std::vector<Block> blocks;
    std::vector<CommonArea> kx;
    std::vector<Label> streetNames;
    std::vector<Label> landmarks;
    std::size_t count = 0;     // blocks made (also when only counting)
};

// Lays the street grid of region (column, row) and fills it with blocks, squares, civic
// grounds and street names. With countOnly, only counts the blocks.
void buildRegionBlocks(const BuildContext &ctx, int column, int row, RegionOutput &out, bool countOnly);

double uprightAngle(double angle);

} // namespace demo
