/*
 * Makes the line work inside a demo city block: the plot boundaries and the front garden strips.
 * Both are laid out on a straight rectangle and mapped by Block::at(), whose coordinates run from
 * -1 to 1 across the block, so they follow its irregular shape. Plots of a block cut by the
 * region's edge are clipped to its ring, while gardens are left out there.
 */
#include "layout.h"
#include "planlayers.h"
#include "prng.h"

#include <ogr_geometry.h>

#include <algorithm>
#include <memory>

namespace demo {

namespace {

// The parts of the lines inside a block that the region's edge has cut.
std::vector<Line> clipLines(const std::vector<Line> &lines, const Ring &ring)
{
    OGRPolygon poly;
    auto *r = new OGRLinearRing;
    for (Pt p : ring)
        r->addPoint(p.x, p.y);
    r->closeRings();
    // The polygon takes ownership of the ring, so it must not be deleted here.
    poly.addRingDirectly(r);
    std::vector<Line> out;
    auto take = [&out](const OGRLineString *ls) {
        Line l;
        for (int i = 0; i < ls->getNumPoints(); ++i)
            l.push_back({ls->getX(i), ls->getY(i)});
        if (l.size() >= 2)
            out.push_back(std::move(l));
    };
    for (const Line &l : lines) {
        OGRLineString ls;
        for (Pt p : l)
            ls.addPoint(p.x, p.y);
        // The result is a new geometry owned by the caller, or null on failure, in which case the
        // line is dropped.
        std::unique_ptr<OGRGeometry> part(poly.Intersection(&ls));
        if (!part)
            continue;
        // Flattening removes the Z and M variants of the type. A line that leaves the block and
        // enters it again comes back as a multi-line; other results, such as a single touching
        // point, are dropped.
        const OGRwkbGeometryType t = wkbFlatten(part->getGeometryType());
        if (t == wkbLineString)
            take(part->toLineString());
        else if (t == wkbMultiLineString) {
            for (const OGRLineString *p : *part->toMultiLineString())
                take(p);
        }
    }
    return out;
}

} // namespace

std::vector<Line> plotLines(const Block &b, std::uint64_t seed)
{
    const double hw = b.halfW, hd = b.halfD;
    // Local metres to the block's own (possibly irregular) quadrilateral.
    auto p = [&b, hw, hd](double x, double y) { return b.at(x / hw, y / hd); };
    std::vector<Line> lines;
    if (b.civic) {
        // A school or church: one building in its yard.
        const double bw = hw * 0.55, bd = hd * 0.45;
        lines.push_back({p(-bw, -bd), p(bw, -bd), p(bw, bd), p(-bw, bd), p(-bw, -bd)});
        return lines;
    }
    // The stream depends on the seed and the block id alone, so a block's plots don't change with
    // the blocks handled before it. An added or moved draw changes the values of those after it.
    Prng rng(streamSeed(seed, 9000000 + std::uint64_t(b.id)));
    const KindTraits &tr = traitsOf(placeOf(b.region).kind);
    // Plots back to back: a rear line along the block, plot sides from each front to it.
    const double mid = rng.uniform(-0.2, 0.2) * hd;
    lines.push_back({p(-hw, mid), p(hw, mid)});
    for (int side = 0; side < 2; ++side) {
        const double front = side == 0 ? -hd : hd;
        double x = -hw + tr.plotWidth * rng.uniform(0.7, 1.4);
        // For a half width of 50 and a plot width of 20 the sides stop before x = 38, so the last
        // plot is more than 12 wide. The plot width must be above 0 or the loop never ends.
        while (x < hw - 0.6 * tr.plotWidth) {
            const double skew = tr.jitter * rng.uniform(-0.8, 0.8);
            lines.push_back({p(x, front), p(x + skew, mid)});
            x += tr.plotWidth * rng.uniform(0.7, 1.4);
        }
    }
    return b.cut ? clipLines(lines, b.ring) : lines;
}

std::vector<Ring> frontGardens(const Block &b)
{
    const KindTraits &tr = traitsOf(placeOf(b.region).kind);
    if (!tr.frontGardens || b.civic || b.cut)
        return {};
    // Metres become fractions of the half size: with halfD 40 the 4 m strip is 0.1 deep and runs
    // from -1 to -0.9. The chamfer shortens both ends in the same way.
    const double s = 1 - tr.chamfer / b.halfW, depth = 4 / b.halfD;
    return {
        {b.at(-s, -1), b.at(s, -1), b.at(s, -1 + depth), b.at(-s, -1 + depth)},
        {b.at(-s, 1 - depth), b.at(s, 1 - depth), b.at(s, 1), b.at(-s, 1)},
    };
}

} // namespace demo
