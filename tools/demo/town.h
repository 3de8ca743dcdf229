#pragma once

#include "geometry.h"
#include "layout.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace demo {

struct TownOptions
{
    int blocks = 3000;           // wanted number of city blocks (the result comes close)
    std::uint64_t seed = 1;
};

// One city block: a rectangle of its region's street grid, possibly with cut corners and the
// irregular corners of an old quarter.
struct Block
{
    Ring ring;
    Frame frame;            // centred on the block, u along its length
    std::array<Pt, 4> corners{}; // south-west first, anticlockwise, as laid (with their jitter)
    double halfW = 0, halfD = 0;

    // The point at (s, t) of the block's quadrilateral, s and t from -1 to 1 along its length
    // and depth: on its edges when s or t is -1 or 1, even where the corners are irregular.
    Pt at(double s, double t) const
    {
        const double u = (s + 1) / 2, v = (t + 1) / 2;
        const Pt &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
        return {(1 - u) * (1 - v) * a.x + u * (1 - v) * b.x + u * v * c.x + (1 - u) * v * d.x,
                (1 - u) * (1 - v) * a.y + u * (1 - v) * b.y + u * v * c.y + (1 - u) * v * d.y};
    }
    int region = 0;         // index into urbix::planningRegions()
    int otno = 0;           // number within the region, from 1
    int id = 0;             // otcn_id, unique over the plan
    double area = 0;
    std::uint16_t localRow = 0; // row of the region's grid, counted from the region's middle row
    bool inFault = false;   // between the two limit lines of the fault zone
    bool nearCoast = false;
    bool onAvenue = false;
    bool civic = false;     // a school or churchyard: drawn over a grey kx area
    bool cut = false;       // cut by the region's edge: not a rectangle
};

// A Greek text drawn as outlines: centred at a point, turned by an angle, letters this high.
struct Label
{
    QString text;
    Pt centre;
    double angle = 0;
    double height = 5;
    double maxLength = 0;   // the text shrinks to fit this length; 0: no limit
};

// A common area under the blocks: a square, a school's or church's grounds, the station.
struct CommonArea
{
    Ring ring;
    const char *kind;   // UTF-8, as kx.shp's EIDOS holds it
};

struct Town
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // plan area (the regions tile it)
    Line coast;                              // west to east, beyond the plan area
    Ring mole;                               // the harbour's breakwater, part of the land
    Ring land, sea;
    std::array<Ring, 28> regions;            // by index into urbix::planningRegions()
    std::vector<Block> blocks;               // by region in chooser order, then by otno
    std::vector<CommonArea> kx;
    std::vector<Label> streetNames;
    std::vector<Label> landmarks;
    Line rail;
    std::vector<Line> railTies;
    std::array<Line, 2> fault;
    Line avenue;                             // the main street from the harbour inland
};

// Builds the whole town, the same for the same options.
Town buildTown(const TownOptions &options);

} // namespace demo
