/*
 * Builds the town in three passes that each start from an empty Town: shape, frame, railway and
 * fault zone are laid out in sequence, then one thread per region fills in the blocks. The first
 * two passes only count the blocks and correct the width; the third keeps them, numbers them and
 * merges the regions' output. The threads read the Town through a shared context, so everything
 * the Builder writes must be in place before they start. The main street, the railway and the
 * fault draw from separate random streams, so a change to the draws of one leaves the others as
 * they were.
 */
#include "town.h"

#include "names.h"
#include "prng.h"
#include "townbuild.h"

#include <ogr_geometry.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>
#include <thread>

namespace demo {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kEdgeSamples = 32;      // vertices per region edge
// Where the grid starts before calibration, for 3,000 blocks; scaled by the square root.
constexpr double kBaseWidth = 6400;
// Only the width is calibrated; the height follows from it, so a width of 6400 gives a height of
// 3968.
constexpr double kHeightRatio = 0.62;
// Plan-area origin in the Greek grid (EPSG:2100), south-west corner.
constexpr double kOriginX = 452000;
constexpr double kOriginY = 4087000;

// Lays out what the blocks are fitted into: coast, land and sea, the regions, the main street,
// the railway with its station, and the fault zone.
class Builder
{
public:
    Builder(const TownShape &shape, std::uint64_t seed, Town &town)
        : mShape(shape), mSeed(seed), mTown(town) {}

    void buildFrame();
    void buildMole(double harbourX);
    void buildRail();
    void buildFault();

    const Ring &station() const { return mStation; }
    const Frame &faultFrame() const { return mFaultFrame; }
    double faultHalfGap() const { return mFaultHalfGap; }

private:
    Ring regionRing(int column, int row) const;

    const TownShape &mShape;
    std::uint64_t mSeed;
    Town &mTown;
    Ring mStation;
    Frame mFaultFrame;
    double mFaultHalfGap = 0;
};

// Walks the four edges anticlockwise. Each edge leaves out its end point because the next edge
// starts with it, so the ring has 128 vertices and does not repeat the first. Steps of 1/32 are
// exact in binary, so a neighbour that walks the common edge the other way reaches the same
// parameters.
Ring Builder::regionRing(int c, int r) const
{
    Ring ring;
    ring.reserve(4 * kEdgeSamples);
    for (int m = 0; m < kEdgeSamples; ++m)   // bottom, west to east
        ring.push_back(mShape.map(c + double(m) / kEdgeSamples, r));
    for (int m = 0; m < kEdgeSamples; ++m)   // east side, upwards
        ring.push_back(mShape.map(c + 1, r + double(m) / kEdgeSamples));
    for (int m = 0; m < kEdgeSamples; ++m)   // top, east to west
        ring.push_back(mShape.map(c + 1 - double(m) / kEdgeSamples, r + 1));
    for (int m = 0; m < kEdgeSamples; ++m)   // west side, downwards
        ring.push_back(mShape.map(c, r + 1 - double(m) / kEdgeSamples));
    return ring;
}

// Has to run before buildRail() and buildFault(), which look up their region's ring in
// mTown.regions.
void Builder::buildFrame()
{
    const double margin = 0.04 * mShape.width();
    const double xa = mShape.x0() - margin, xb = mShape.x1() + margin;
    // Rounding up keeps the steps at 8 units or less: a width of 6500 with its margins spans 7020,
    // which gives 878 steps.
    const int n = int(std::ceil((xb - xa) / 8.0));
    for (int i = 0; i <= n; ++i) {
        const double x = xa + (xb - xa) * i / n;
        mTown.coast.push_back({x, mShape.coastY(x)});
    }
    // The coast runs west to east, so both polygons go on from its east end: the land back over
    // the top, the sea back along the bottom. Neither repeats its first point.
    mTown.land = mTown.coast;
    mTown.land.push_back({xb, mShape.top() + margin});
    mTown.land.push_back({xa, mShape.top() + margin});
    mTown.sea = mTown.coast;
    mTown.sea.push_back({xb, mShape.bottom() - margin});
    mTown.sea.push_back({xa, mShape.bottom() - margin});

    mTown.x0 = mShape.x0();
    mTown.x1 = mShape.x1();
    mTown.y0 = mShape.bottom();
    mTown.y1 = mShape.top();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c)
            mTown.regions[placeAt(c, r).regionIndex] = regionRing(c, r);
    }

    // The main street: from the harbour bay straight inland.
    const double hx = mShape.x0() + 0.5 * mShape.width();
    // The bay that coastY() cuts into the shore is centred on the same half of the width, so the
    // street starts at its innermost part.
    const Pt harbour{hx, mShape.coastY(hx)};
    Prng rng(streamSeed(mSeed, 21));
    const double a = kPi / 2 + rng.uniform(-0.2, 0.2);
    // This is the rise to the top edge but is used as the length along the tilted street, which
    // therefore ends up to about 2% lower at the largest tilt of 0.2 radians.
    const double len = mShape.top() - harbour.y;
    mTown.avenue = {harbour, {harbour.x + len * std::cos(a), harbour.y + len * std::sin(a)}};
    // The name repeats along the street: a length of 1200 gets it at 180, 630 and 1080.
    for (double d = 180; d < len; d += 450) {
        mTown.streetNames.push_back({QString::fromUtf8("ΛΕΩΦ. ΑΡΙΣΤΟΜΕΝΟΥΣ"),
                                     {harbour.x + d * std::cos(a), harbour.y + d * std::sin(a)},
                                     uprightAngle(a), 7, 0});
    }

    // Needs the land and sea rings from above, since it replaces both.
    buildMole(hx);
    mTown.landmarks.push_back({QString::fromUtf8("ΛΙΜΑΝΙ"), {hx - 0.012 * mShape.width(), harbour.y - 0.07 * mShape.height()},
                               0, 0.006 * mShape.width(), 0});
    mTown.landmarks.push_back({QString::fromUtf8("ΚΟΛΠΟΣ ΚΑΛΑΜΙΝΘΩΝ"),
                               {mShape.x0() + 0.3 * mShape.width(), mShape.bottom() + 0.07 * mShape.height()},
                               0, 0.012 * mShape.width(), 0});
}

// The breakwater: from the east shore of the bay out to sea and west across its mouth. It joins
// the land and is cut out of the sea, so the sea (drawn over the land) leaves it visible.
void Builder::buildMole(double hx)
{
    const double w = mShape.width(), h = mShape.height();
    const double xs = hx + 0.05 * w;
    // The root lies 20 units inland so that the mole overlaps the land and the union stays one
    // piece.
    const Pt root{xs, mShape.coastY(xs) + 20};
    const Pt elbow{xs - 0.008 * w, mShape.coastY(xs) - 0.03 * h};
    const Pt head{elbow.x - 0.04 * w, elbow.y + 0.005 * h};
    OGRLineString axis;
    for (Pt p : {root, elbow, head})
        axis.addPoint(p.x, p.y);
    // The distance is half the mole's breadth; the minimum of 8 applies up to a width of about
    // 6,667. Buffer() hands over a new geometry, which the pointer has to free.
    std::unique_ptr<OGRGeometry> mole(axis.Buffer(std::max(8.0, 0.0012 * w), 2));
    // The polygon takes ownership of the ring, hence the plain new. closeRings() adds the repeated
    // first point that a Ring leaves out.
    auto polygonOf = [](const Ring &r) {
        auto poly = std::make_unique<OGRPolygon>();
        auto *ring = new OGRLinearRing;
        for (Pt p : r)
            ring->addPoint(p.x, p.y);
        ring->closeRings();
        poly->addRingDirectly(ring);
        return poly;
    };
    // Reduces a result to one Ring: the outer ring of the polygon, or of the largest part when
    // there are several, without holes or the closing point. Null or another geometry type gives
    // an empty ring.
    auto outerOf = [](const OGRGeometry *g) {
        Ring out;
        const OGRPolygon *best = nullptr;
        if (g && wkbFlatten(g->getGeometryType()) == wkbPolygon)
            best = g->toPolygon();
        else if (g && wkbFlatten(g->getGeometryType()) == wkbMultiPolygon) {
            for (const OGRPolygon *p : *g->toMultiPolygon()) {
                if (!best || p->get_Area() > best->get_Area())
                    best = p;
            }
        }
        if (best) {
            const OGRLinearRing *ext = best->getExteriorRing();
            for (int i = 0; i + 1 < ext->getNumPoints(); ++i)
                out.push_back({ext->getX(i), ext->getY(i)});
        }
        return out;
    };
    if (!mole || wkbFlatten(mole->getGeometryType()) != wkbPolygon)
        return;
    const std::unique_ptr<OGRGeometry> land(polygonOf(mTown.land)->Union(mole.get()));
    const std::unique_ptr<OGRGeometry> sea(polygonOf(mTown.sea)->Difference(mole.get()));
    Ring newLand = outerOf(land.get()), newSea = outerOf(sea.get());
    // Land and sea change together or not at all; on failure the town keeps its plain shore and an
    // empty mole.
    if (newLand.empty() || newSea.empty())
        return;
    mTown.land = std::move(newLand);
    mTown.sea = std::move(newSea);
    mTown.mole = outerOf(mole.get());
}

// The line swings around v = 0.93, between 0.71 and 1.15, and makes about one full wave over the
// seven columns. The random phase decides where it bends.
void Builder::buildRail()
{
    Prng rng(streamSeed(mSeed, 31));
    const double phase = rng.uniform(0, 2 * kPi);
    const int n = kColumns * 64;
    for (int i = 0; i <= n; ++i) {
        const double u = double(i) * kColumns / n;
        mTown.rail.push_back(mShape.map(u, 0.93 + 0.22 * std::sin(0.9 * u + phase)));
    }
    // Sleepers across the line, the plan's railway symbol.
    double along = 0, next = 0;
    // Both distances carry over from segment to segment, so the spacing of 25 does not restart at
    // a vertex. On a segment from 90 to 104, the sleeper due at 100 is placed at t = 10/14.
    for (std::size_t i = 1; i < mTown.rail.size(); ++i) {
        const Pt a = mTown.rail[i - 1], b = mTown.rail[i];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // The unit normal of the segment; a sleeper reaches 3 units to either side along it.
        const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
        while (next <= along + len) {
            const double t = (next - along) / len;
            const Pt p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            mTown.railTies.push_back({{p.x - 3 * nx, p.y - 3 * ny}, {p.x + 3 * nx, p.y + 3 * ny}});
            next += 25;
        }
        along += len;
    }
    // The station: a platform area along the line in its region.
    const Ring &region = mTown.regions[stationRegionIndex()];
    const Pt c = centroidOf(region);
    // The search leaves out the last vertex so that best + 1 exists for the direction. Comparing x
    // alone is enough, as the line runs from west to east.
    std::size_t best = 1;
    for (std::size_t i = 1; i + 1 < mTown.rail.size(); ++i) {
        if (std::fabs(mTown.rail[i].x - c.x) < std::fabs(mTown.rail[best].x - c.x))
            best = i;
    }
    const Pt p = mTown.rail[best], q = mTown.rail[best + 1];
    const Frame f(p, std::atan2(q.y - p.y, q.x - p.x));
    mStation = {f.toMap(-80, -11), f.toMap(80, -11), f.toMap(80, 11), f.toMap(-80, 11)};
    // The same ring is also handed to the region builders through station().
    mTown.kx.push_back({mStation, "ΣΤΑΘΜΟΣ"});
    mTown.landmarks.push_back({QString::fromUtf8("ΣΙΔ. ΣΤΑΘΜΟΣ"), f.toMap(0, 24),
                               uprightAngle(std::atan2(q.y - p.y, q.x - p.x)), 6, 0});
}

void Builder::buildFault()
{
    Prng rng(streamSeed(mSeed, 41));
    const Ring &region = mTown.regions[faultRegionIndex()];
    const Box b = boxOf(region);
    // Half the diagonal of the region's box, so that the lines are long enough whatever their
    // direction.
    const double half = 0.5 * std::hypot(b.maxX - b.minX, b.maxY - b.minY);
    mFaultFrame = Frame(centroidOf(region), 1.05 + rng.uniform(-0.15, 0.15));
    // Stays at 55 up to the base width and then grows with the square root: a width of 25,600
    // gives 110.
    mFaultHalfGap = 55 * std::sqrt(std::max(1.0, mShape.width() / kBaseWidth));
    for (int side = 0; side < 2; ++side) {
        const double off = side == 0 ? -mFaultHalfGap : mFaultHalfGap;
        const double ph = rng.uniform(0, 2 * kPi);
        for (int i = 0; i <= 60; ++i) {
            const double u = -half + 2 * half * i / 60;
            // The wave is at most 8% of the half gap, so the two lines cannot meet: at 55 each
            // stays between 50.6 and 59.4 from the axis.
            const double wob = 0.08 * mFaultHalfGap * std::sin(u / half * 9 + ph);
            mTown.fault[side].push_back(mFaultFrame.toMap(u, off + wob));
        }
    }
}

} // namespace


Town buildTown(const TownOptions &options)
{
    // At least one block, so that the width never becomes zero or the root of a negative number.
    const int wanted = std::max(1, options.blocks);
    double width = kBaseWidth * std::sqrt(wanted / 3000.0);

    // Twice count the blocks that a guess of the town's size gives and scale the town (not its
    // blocks) so that the count comes close to the wanted one; then build it.
    for (int pass = 0; pass < 3; ++pass) {
        const bool last = pass == 2;
        Town town;
        const TownShape shape(kOriginX, width, kOriginY, width * kHeightRatio, options.seed);
        Builder builder(shape, options.seed, town);
        builder.buildFrame();
        builder.buildRail();
        builder.buildFault();
        const Corridor avenue = Corridor::alongLine(town.avenue, 12);
        const Corridor rail = Corridor::alongLine(town.rail, 14);
        const SeaFront seaFront(town.coast, 30);
        const BuildContext ctx{shape, town, options.seed, builder.station(), builder.faultFrame(),
                               builder.faultHalfGap(), &avenue, &rail, &seaFront};

        std::array<RegionOutput, kColumns * kRows> outputs;
        std::vector<std::thread> threads;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                // Each thread writes to its region's own slot, so no lock is needed here and the
                // order in which threads finish does not affect the merge.
                RegionOutput *out = &outputs[placeAt(c, r).regionIndex];
                // The column and row are captured by value because the loops go on changing them;
                // ctx may be a reference because the threads are joined before it goes out of
                // scope.
                threads.emplace_back([&ctx, c, r, out, last] { buildRegionBlocks(ctx, c, r, *out, !last); });
            }
        }
        for (std::thread &t : threads)
            t.join();

        if (!last) {
            std::size_t made = 0;
            for (const RegionOutput &o : outputs)
                made += o.count;
            // The count grows with the area, the square of the width: 2,700 blocks made for 3,000
            // wanted widens the town by a factor of 1.054. With none made there is no ratio, and
            // the width stays.
            if (made > 0)
                width *= std::sqrt(double(wanted) / double(made));
            continue;
        }

        // Ids run on through the regions in index order, independent of thread timing.
        int id = 1;
        for (RegionOutput &o : outputs) {
            for (Block &b : o.blocks) {
                b.id = id++;
                town.blocks.push_back(std::move(b));
            }
            std::move(o.kx.begin(), o.kx.end(), std::back_inserter(town.kx));
            std::move(o.streetNames.begin(), o.streetNames.end(), std::back_inserter(town.streetNames));
            std::move(o.landmarks.begin(), o.landmarks.end(), std::back_inserter(town.landmarks));
        }
        return town;
    }
    return {};
}

} // namespace demo
