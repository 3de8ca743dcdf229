#include "layout.h"

namespace demo {

namespace {

const std::array<KindTraits, 6> kTraits{{
    //  W     D    street jitter chamfer gardens plot
    {  42,   32,    6,    1.0,   0,    false,  9},    // OldTown
    {  62,   44,   12,    0.4,   3,    false, 14},    // Centre
    {  84,   52,   10,    0.6,   2,    true,  16},    // Coastal
    {  74,   50,   10,    0.5,   2.5,  false, 15},    // Residential
    { 105,   64,   10,    0.8,   0,    true,  20},    // Suburb
    { 190,  120,   16,    0.3,   0,    false, 45},    // Industrial
}};

using K = Kind;
// Row 0 runs along the coast from west to east; row 3 is the inland edge of the plan.
const std::array<std::array<RegionPlace, kColumns>, kRows> kPlaces{{
    {{{24, K::Coastal}, {22, K::Coastal}, {5, K::Coastal}, {1, K::Centre}, {6, K::OldTown},
      {4, K::Coastal}, {23, K::Coastal}}},
    {{{25, K::Suburb}, {20, K::OldTown}, {7, K::Centre}, {0, K::Centre}, {2, K::OldTown},
      {8, K::Centre}, {3, K::Residential}}},
    {{{16, K::Suburb}, {21, K::Residential}, {9, K::Residential}, {10, K::Residential},
      {12, K::Residential}, {14, K::Residential}, {15, K::Residential}}},
    {{{26, K::Industrial}, {18, K::Suburb}, {17, K::Suburb}, {11, K::Suburb}, {13, K::Suburb},
      {19, K::Suburb}, {27, K::Suburb}}},
}};

} // namespace

const KindTraits &traitsOf(Kind kind)
{
    return kTraits[std::size_t(kind)];
}

const RegionPlace &placeAt(int column, int row)
{
    return kPlaces[std::size_t(row)][std::size_t(column)];
}

int faultRegionIndex() { return 3; }    // ΑΓΙΑ ΦΙΛΥΡΑ
int stationRegionIndex() { return 8; }  // ΣΤΑΘΜΟΣ

GridPlace placeOf(int regionIndex)
{
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (placeAt(c, r).regionIndex == regionIndex)
                return {c, r, placeAt(c, r).kind};
        }
    }
    return {0, 0, Kind::Residential};
}

} // namespace demo
