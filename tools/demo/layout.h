#pragma once

#include <array>

namespace demo {

// The character of a planning region: street grid, block size, what the plan allows there.
enum class Kind { OldTown, Centre, Coastal, Residential, Suburb, Industrial };

struct KindTraits
{
    double blockW, blockD;   // typical block length and depth, metres
    double street;           // street width between blocks
    double jitter;           // corner jitter: irregular old streets
    double chamfer;          // cut corners at street crossings
    bool frontGardens;       // oikodom strips along the fronts
    double plotWidth;        // typical plot frontage, for the plot lines
};

const KindTraits &traitsOf(Kind kind);

// The regions lie in a warped grid of 7 columns by 4 rows; row 0 meets the coast.
inline constexpr int kColumns = 7;
inline constexpr int kRows = 4;

struct RegionPlace
{
    int regionIndex;   // index into urbix::planningRegions()
    Kind kind;
};

// The region of grid cell (column, row).
const RegionPlace &placeAt(int column, int row);

// The index (into planningRegions()) of the region near which the fault zone runs.
int faultRegionIndex();
// The region that holds the railway station.
int stationRegionIndex();

struct GridPlace
{
    int column, row;
    Kind kind;
};

// Where a region (index into planningRegions()) lies in the grid.
GridPlace placeOf(int regionIndex);

} // namespace demo
