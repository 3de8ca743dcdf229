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
    poly.addRingDirectly(ring);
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
    if (!part || wkbFlatten(part->getGeometryType()) != wkbPolygon)
        return {};
    const auto *poly = part->toPolygon();
    if (poly->getNumInteriorRings() != 0 || poly->get_Area() < kMinShare * 4 * hw * hd)
        return {};
    const OGRLinearRing *ext = poly->getExteriorRing();
    Ring out;
    for (int i = 0; i + 1 < ext->getNumPoints(); ++i)
        out.push_back({ext->getX(i), ext->getY(i)});
    if (signedArea(out) < 0)
        std::reverse(out.begin(), out.end());
    return out;
}

} // namespace demo
