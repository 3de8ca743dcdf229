/*
 * Cuts building blocks against three kinds of ground: a region shrunk inward, a widened line, and
 * the sea with a strip of shore. Each class turns rings of points into OGR polygons, lets OGR
 * compute the overlap or the difference, and turns one resulting polygon back into a ring.
 * RegionClip and Corridor build their shape once and only read it afterwards, while SeaFront
 * builds a small sea polygon for each block that its quick tests let through.
 */
#include "regionclip.h"

#include <ogr_geometry.h>

#include <algorithm>

namespace demo {

namespace {
constexpr double kMinShare = 0.3;   // smaller remnants become part of the street
}

RegionClip::RegionClip(const Ring &region, double inset)
{
    OGRPolygon poly;
    auto *ring = new OGRLinearRing;
    for (Pt p : region)
        ring->addPoint(p.x, p.y);
    ring->closeRings();
    // The polygon owns the ring from here on, so nothing deletes it separately.
    poly.addRingDirectly(ring);
    // The minus sign makes the buffer move the edge inward. An inset too large for the region
    // leaves an empty geometry, and clip() then finds no area to return.
    mInset.reset(poly.Buffer(-inset, 4));
}

RegionClip::~RegionClip() = default;

Ring RegionClip::clip(const Frame &f, double hw, double hd) const
{
    if (!mInset)
        return {};
    OGRPolygon rect;
    auto *ring = new OGRLinearRing;
    for (Pt p : {f.toMap(-hw, -hd), f.toMap(hw, -hd), f.toMap(hw, hd), f.toMap(-hw, hd), f.toMap(-hw, -hd)})
        ring->addPoint(p.x, p.y);
    rect.addRingDirectly(ring);
    std::unique_ptr<OGRGeometry> part(mInset->Intersection(&rect));
    // A concave region edge can split the rectangle into a multipolygon; that is dropped whole
    // instead of keeping one piece.
    if (!part || wkbFlatten(part->getGeometryType()) != wkbPolygon)
        return {};
    const auto *poly = part->toPolygon();
    // The sizes are halves, so the full area is 4 * hw * hd: with hw 20 and hd 10 it is 800, and a
    // part under 240 is dropped.
    if (poly->getNumInteriorRings() != 0 || poly->get_Area() < kMinShare * 4 * hw * hd)
        return {};
    const OGRLinearRing *ext = poly->getExteriorRing();
    Ring out;
    // OGR repeats the first point at the end of a closed ring, so the last one is skipped: five
    // points give four corners.
    for (int i = 0; i + 1 < ext->getNumPoints(); ++i)
        out.push_back({ext->getX(i), ext->getY(i)});
    if (signedArea(out) < 0)
        std::reverse(out.begin(), out.end());
    return out;
}

} // namespace demo

namespace demo {

namespace {

std::unique_ptr<OGRPolygon> toPolygon(const Ring &r)
{
    auto poly = std::make_unique<OGRPolygon>();
    auto *ring = new OGRLinearRing;
    for (Pt p : r)
        ring->addPoint(p.x, p.y);
    ring->closeRings();
    poly->addRingDirectly(ring);
    return poly;
}

Ring largestRest(const OGRPolygon &poly, const OGRGeometry &away, double minArea);

Ring fromPolygon(const OGRPolygon *poly)
{
    const OGRLinearRing *ext = poly->getExteriorRing();
    Ring out;
    for (int i = 0; i + 1 < ext->getNumPoints(); ++i)
        out.push_back({ext->getX(i), ext->getY(i)});
    if (signedArea(out) < 0)
        std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

Corridor::Corridor(OGRGeometry *shape) : mShape(shape) {}
Corridor::Corridor(Corridor &&) noexcept = default;
Corridor::~Corridor() = default;

Corridor Corridor::alongLine(const Line &line, double halfWidth)
{
    OGRLineString ls;
    for (Pt p : line)
        ls.addPoint(p.x, p.y);
    return Corridor(ls.Buffer(halfWidth, 2));
}

// Intersects() is also true for mere contact, so a block that only touches the shape is returned
// as a ring, not as nullopt.
std::optional<Ring> Corridor::cutAway(const Ring &block, double minArea) const
{
    const auto poly = toPolygon(block);
    if (!mShape || !mShape->Intersects(poly.get()))
        return std::nullopt;
    return largestRest(*poly, *mShape, minArea);
}

// The coast is kept by reference and must outlive this object.
SeaFront::SeaFront(const Line &coast, double strip) : mCoast(coast), mStrip(strip) {}

std::optional<Ring> SeaFront::cutAway(const Ring &block, double minArea) const
{
    const Box b = boxOf(block);
    // Both binary searches rely on the coast's x values never decreasing.
    auto first = std::lower_bound(mCoast.begin(), mCoast.end(), b.minX, [](const Pt &p, double x) { return p.x < x; });
    auto last = std::upper_bound(mCoast.begin(), mCoast.end(), b.maxX, [](double x, const Pt &p) { return x < p.x; });
    // One more point on each side brings in the segments that cross the block's edges. With coast
    // points at x 0, 100, 200 and 300 and a block from 120 to 180, the range becomes 100 and 200.
    if (first != mCoast.begin())
        --first;
    if (last != mCoast.end())
        ++last;
    if (last - first < 2)
        return std::nullopt;
    double top = -1e300, bottom = 1e300;
    for (auto it = first; it != last; ++it) {
        top = std::max(top, it->y + mStrip);
        bottom = std::min(bottom, it->y);
    }
    if (b.minY >= top)
        return std::nullopt;
    Ring ground(first, last);
    for (Pt &p : ground)
        p.y += mStrip;
    // The floor lies below both coast and block, so the sea polygon reaches under the block's
    // whole depth.
    const double floor = std::min(bottom, b.minY) - 10;
    ground.push_back({(last - 1)->x, floor});
    ground.push_back({first->x, floor});
    const auto poly = toPolygon(block), sea = toPolygon(ground);
    if (!sea->Intersects(poly.get()))
        return std::nullopt;
    return largestRest(*poly, *sea, minArea);
}

namespace {

Ring largestRest(const OGRPolygon &poly, const OGRGeometry &away, double minArea)
{
    std::unique_ptr<OGRGeometry> rest(poly.Difference(&away));
    if (!rest)
        return Ring();
    const OGRPolygon *best = nullptr;
    const OGRwkbGeometryType t = wkbFlatten(rest->getGeometryType());
    if (t == wkbPolygon) {
        best = rest->toPolygon();
    } else if (t == wkbMultiPolygon) {
        for (const OGRPolygon *p : *rest->toMultiPolygon()) {
            if (!best || p->get_Area() > best->get_Area())
                best = p;
        }
    }
    // Only the largest piece is tested: if it has a hole, a smaller plain piece is not tried
    // instead.
    if (!best || best->get_Area() < minArea || best->getNumInteriorRings() != 0)
        return Ring();
    return fromPolygon(best);
}

} // namespace

} // namespace demo
