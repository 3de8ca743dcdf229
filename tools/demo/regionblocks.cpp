#include "townbuild.h"

#include "names.h"
#include "prng.h"
#include "regionclip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace demo {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRailClearance = 16;   // half the railway corridor
constexpr double kCoastClearance = 30;  // the sea front stays free of blocks (see town.cpp)
constexpr double kAvenueHalfWidth = 80; // blocks this close to the main street face it
constexpr double kAvenueStreet = 12;    // half the main street's width
constexpr double kCoastBand = 160;      // the sea-front district
constexpr int kLabelRepeat = 24;        // a long street gets its name again after this many blocks

enum Cell : std::uint8_t { Empty = 0, Occupied = 1 };

double railY(const Line &r, double x, bool *inside)
{
    *inside = !r.empty() && x >= r.front().x && x <= r.back().x;
    if (!*inside)
        return 0;
    auto it = std::lower_bound(r.begin(), r.end(), x, [](const Pt &p, double v) { return p.x < v; });
    if (it == r.begin())
        return it->y;
    const Pt b = *it, a = *(it - 1);
    return b.x == a.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

// The block's outline; corners, when given, receives its four corners (before cutting them)
// from south-west anticlockwise.
Ring blockRing(const Frame &f, double hw, double hd, double chamfer, double jitter, Prng &rng,
               std::array<Pt, 4> *corners = nullptr)
{
    const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    Ring ring;
    ring.reserve(8);
    for (int k = 0; k < 4; ++k) {
        const double jx = jitter > 0 ? rng.uniform(-jitter, jitter) : 0;
        const double jy = jitter > 0 ? rng.uniform(-jitter, jitter) : 0;
        const double cx = sx[k] * hw + jx, cy = sy[k] * hd + jy;
        if (corners)
            (*corners)[std::size_t(k)] = f.toMap(cx, cy);
        if (chamfer > 0) {
            // Anticlockwise: arrive along the previous edge, leave along the next.
            if (k % 2 == 0) {
                ring.push_back(f.toMap(cx, cy - sy[k] * chamfer));
                ring.push_back(f.toMap(cx - sx[k] * chamfer, cy));
            } else {
                ring.push_back(f.toMap(cx - sx[k] * chamfer, cy));
                ring.push_back(f.toMap(cx, cy - sy[k] * chamfer));
            }
        } else {
            ring.push_back(f.toMap(cx, cy));
        }
    }
    return ring;
}

// Decides whether a block of the grid fits where it stands, and how much of it.
struct CellFit
{
    const BuildContext &ctx;
    const Ring &ring;            // the region
    const RegionClip &inset;     // the region less half a street
    double margin, halfDiag, minArea;

    // True when the block (frame centred on it, half length and depth, its corners) stays; cut
    // then holds its shape when it is no longer the plain rectangle.
    bool fits(const Frame &bf, double hw, double hd, const Pt (&corners)[4], bool onCoast, Ring *cut) const
    {
        const Pt c = bf.origin;
        // A block that the region's edge cuts keeps the part inside, as blocks along an oblique
        // main road do.
        if (distToRing(ring, c) < halfDiag + margin) {
            bool ok = true;
            for (const Pt &p : corners)
                ok = ok && pointInRing(ring, p) && distToRing(ring, p) >= margin;
            if (!ok) {
                *cut = inset.clip(bf, hw, hd);
                if (cut->empty() || !pointInRing(ring, centroidOf(*cut)))
                    return false;
            }
        }
        // The main street, the railway and the sea front take their ground from the blocks they
        // reach.
        const Pt avA = ctx.town.avenue.front(), avB = ctx.town.avenue.back();
        bool railInside = false;
        const double railDy = c.y - railY(ctx.town.rail, c.x, &railInside);
        const bool near[3] = {distToSegment(c, avA, avB) < halfDiag + kAvenueStreet,
                              railInside && std::fabs(railDy) < halfDiag + kRailClearance,
                              onCoast && c.y - ctx.shape.coastY(c.x) < halfDiag + 2 * kCoastClearance};
        for (int k = 0; k < 3; ++k) {
            if (!near[k])
                continue;
            const Ring whole = cut->empty() ? Ring(corners, corners + 4) : *cut;
            std::optional<Ring> rest = k == 0 ? ctx.avenue->cutAway(whole, minArea)
                : k == 1 ? ctx.rail->cutAway(whole, minArea) : ctx.seaFront->cutAway(whole, minArea);
            if (rest) {
                if (rest->empty() || !pointInRing(ring, centroidOf(*rest)))
                    return false;
                *cut = std::move(*rest);
            }
        }
        bool onStation = pointInRing(ctx.station, c);
        for (Pt p : cut->empty() ? Ring(corners, corners + 4) : *cut)
            onStation = onStation || pointInRing(ctx.station, p);
        return !onStation;
    }
};

} // namespace

double uprightAngle(double angle)
{
    while (angle > kPi / 2)
        angle -= kPi;
    while (angle <= -kPi / 2)
        angle += kPi;
    return angle;
}

void buildRegionBlocks(const BuildContext &ctx, int column, int row, RegionOutput &out, bool countOnly)
{
    const RegionPlace &place = placeAt(column, row);
    const KindTraits &tr = traitsOf(place.kind);
    const Ring &ring = ctx.town.regions[place.regionIndex];
    Prng rng(streamSeed(ctx.seed, 1000 + place.regionIndex));

    const double f = rng.uniform(0.9, 1.15);
    const double bw = tr.blockW * f, bd = tr.blockD * f * rng.uniform(0.92, 1.08);
    const double street = tr.street;
    const double pu = bw + street, pv = bd + street;

    const Pt centre = centroidOf(ring);
    const double slope = std::atan((ctx.shape.coastY(centre.x + 20) - ctx.shape.coastY(centre.x - 20)) / 40);
    double angle;
    if (place.kind == Kind::Industrial)
        angle = rng.uniform(-0.1, 0.1);
    else if (row == 0)
        angle = slope + rng.uniform(-0.05, 0.05);
    else if (row == 1)
        angle = 0.6 * slope + rng.uniform(-0.35, 0.35);
    else
        angle = rng.uniform(-0.6, 0.6);
    const Frame grid(Pt{centre.x + rng.uniform(0, pu), centre.y + rng.uniform(0, pv)}, angle);

    // In the old quarters the grid bends a little, so that their streets wind; the blocks turn
    // with it. Elsewhere the bend is zero and the grid straight.
    const bool winding = place.kind == Kind::OldTown;
    const double wa = winding ? 0.12 * pv : 0, wl = 10 * pu;
    const double ph1 = winding ? rng.uniform(0, 2 * kPi) : 0, ph2 = winding ? rng.uniform(0, 2 * kPi) : 0;
    auto bent = [&](double u, double v) {
        return grid.toMap(u + wa * std::sin(2 * kPi * v / wl + ph1), v + wa * std::sin(2 * kPi * u / wl + ph2));
    };
    auto tilt = [&](double u, double v) {
        const double g = wa * 2 * kPi / wl;
        return 0.5 * (std::atan(g * std::cos(2 * kPi * u / wl + ph2)) - std::atan(g * std::cos(2 * kPi * v / wl + ph1)));
    };

    Box local;
    for (Pt p : ring)
        local.add(grid.toLocal(p));
    const int i0 = int(std::floor(local.minX / pu)) - 1, i1 = int(std::ceil(local.maxX / pu)) + 1;
    const int j0 = int(std::floor(local.minY / pv)) - 1, j1 = int(std::ceil(local.maxY / pv)) + 1;
    const int ni = i1 - i0 + 1, nj = j1 - j0 + 1;
    std::vector<std::uint8_t> cells(std::size_t(ni) * nj, Empty);
    auto cell = [&](int i, int j) -> std::uint8_t & { return cells[std::size_t(j - j0) * ni + (i - i0)]; };

    const double margin = street / 2 + tr.jitter + 0.5;
    const double halfDiag = std::hypot(bw / 2, bd / 2);
    const RegionClip inset(ring, margin);
    const CellFit fit{ctx, ring, inset, margin, halfDiag, 0.3 * bw * bd};
    const Pt avA = ctx.town.avenue.front(), avB = ctx.town.avenue.back();
    const double squareP = place.kind == Kind::Industrial ? 0 : place.kind == Kind::Centre ? 0.05 : 0.035;
    const double civicP = place.kind == Kind::Industrial ? 0 : 0.025;
    const int jMid = (j0 + j1) / 2;
    int otno = 0;

    // North to south, west to east: the usual order of block numbers on a plan sheet.
    for (int j = j1; j >= j0; --j) {
        for (int i = i0; i <= i1; ++i) {
            const Pt c = bent(i * pu, j * pv);
            const double blockAngle = angle + tilt(i * pu, j * pv);
            if (!pointInRing(ring, c))
                continue;
            const Frame bf(c, blockAngle);
            const Pt corners[4] = {bf.toMap(-bw / 2, -bd / 2), bf.toMap(bw / 2, -bd / 2),
                                   bf.toMap(bw / 2, bd / 2), bf.toMap(-bw / 2, bd / 2)};
            Ring cut;
            if (!fit.fits(bf, bw / 2, bd / 2, corners, row == 0, &cut))
                continue;
            cell(i, j) = Occupied;
            const double use = cut.empty() ? rng.uniform() : 1.0;
            if (use < squareP) {
                if (!countOnly) {
                    out.kx.push_back({blockRing(bf, bw / 2, bd / 2, tr.chamfer, 0, rng), "ΠΛΑΤΕΙΑ"});
                    const QStringList &names = squareNames();
                    out.landmarks.push_back({names[rng.below(int(names.size()))], c, uprightAngle(blockAngle),
                                             std::min(6.0, bd * 0.25), bw * 0.85});
                }
                continue;
            }
            const bool civic = use < squareP + civicP;
            Block b;
            b.cut = !cut.empty();
            b.corners = {corners[0], corners[1], corners[2], corners[3]};
            b.ring = b.cut ? std::move(cut) : blockRing(bf, bw / 2, bd / 2, tr.chamfer, tr.jitter, rng, &b.corners);
            ++out.count;
            if (countOnly)
                continue;
            b.frame = bf;
            b.halfW = bw / 2;
            b.halfD = bd / 2;
            b.region = place.regionIndex;
            b.otno = ++otno;
            b.area = std::fabs(signedArea(b.ring));
            b.localRow = std::uint16_t(std::abs(j - jMid));
            const Pt fl = ctx.fault.toLocal(c);
            b.inFault = std::fabs(fl.y) < ctx.faultHalfGap;
            b.nearCoast = c.y - ctx.shape.coastY(c.x) < kCoastBand;
            b.onAvenue = distToSegment(c, avA, avB) < kAvenueHalfWidth;
            b.civic = civic;
            if (civic) {
                const bool church = rng.chance(0.45);
                out.kx.push_back({blockRing(bf, bw / 2 + 2.5, bd / 2 + 2.5, tr.chamfer, 0, rng),
                                  church ? "ΠΕΡΙΒΟΛΟΣ ΝΑΟΥ" : "ΑΥΛΗ ΔΗΜΟΣΙΟΥ ΚΤΙΡΙΟΥ"});
                const QStringList &names = church ? churchNames() : schoolNames();
                out.landmarks.push_back({names[rng.below(int(names.size()))], c, uprightAngle(blockAngle),
                                         std::min(5.0, bd * 0.2), bw * 0.8});
            }
            out.blocks.push_back(std::move(b));
        }
    }
    if (countOnly)
        return;

    // Street names: each street line of the grid once, and again along a long street.
    const QStringList &names = streetNames();
    int k = place.regionIndex * 13;
    const double height = std::clamp(street * 0.5, 3.0, 6.0);
    // Runs of blocks on both sides of a street line; a run of n blocks gets its name at its
    // middle, a long run every kLabelRepeat blocks.
    auto placeAlong = [&](int from, int to, const auto &both, const auto &at) {
        int start = 0, n = 0;
        for (int m = from; m <= to + 1; ++m) {
            if (m <= to && both(m)) {
                if (n++ == 0)
                    start = m;
                continue;
            }
            for (int p = start + std::min(n / 2, kLabelRepeat / 2); n > 1 && p < start + n; p += kLabelRepeat)
                at(p);
            n = 0;
        }
    };
    // Not where the railway or the main street runs between the blocks instead of the street.
    auto name = [&](int street, Pt at, double along, double room) {
        bool inside = false;
        const double dy = at.y - railY(ctx.town.rail, at.x, &inside);
        if ((inside && std::fabs(dy) < kRailClearance + 4) || distToSegment(at, avA, avB) < kAvenueStreet + 4)
            return;
        out.streetNames.push_back({names[street % names.size()], at, uprightAngle(along), height, room});
    };
    for (int j = j0; j < j1; ++j, ++k) {   // streets along the grid's u axis
        placeAlong(i0, i1, [&](int i) { return cell(i, j) && cell(i, j + 1); },
                   [&](int i) {
                       const double u = i * pu, v = j * pv + pv / 2;
                       name(k, bent(u, v), angle + tilt(u, v), bw * 0.9);
                   });
    }
    for (int i = i0; i < i1; ++i, ++k) {   // streets along the v axis
        placeAlong(j0, j1, [&](int j) { return cell(i, j) && cell(i + 1, j); },
                   [&](int j) {
                       const double u = i * pu + pu / 2, v = j * pv;
                       name(k, bent(u, v), angle + tilt(u, v) + kPi / 2, bd * 0.9);
                   });
    }
}

} // namespace demo
