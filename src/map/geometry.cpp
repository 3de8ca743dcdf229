/*
 * Computes with rectangles whose sides may be given in swapped order: the tests and the union work
 * on normalized() copies. Null is a flag of its own, not a size, so a rectangle of zero width can
 * still contain points, and edges belong to the area.
 */
#include "map/geometry.h"

#include <algorithm>

namespace mapkit {

void Rectangle::scaleRectangle(double factor)
{
    // Centre and half sizes are taken before any side changes. Scaling 0..10 by 2 gives -5..15.
    const Point c = center();
    const double halfW = width() * factor / 2.0;
    const double halfH = height() * factor / 2.0;
    mLeft = c.x - halfW;
    mRight = c.x + halfW;
    mBottom = c.y - halfH;
    mTop = c.y + halfH;
}

Rectangle Rectangle::normalized() const
{
    if (mNull)
        return {};
    return Rectangle(std::min(mLeft, mRight), std::min(mBottom, mTop),
                     std::max(mLeft, mRight), std::max(mBottom, mTop));
}

bool Rectangle::contains(const Point &p) const
{
    const Rectangle n = normalized();
    // A null rectangle normalizes to zero sides, so without the mNull test it would contain the
    // origin.
    return !mNull && p.x >= n.mLeft && p.x <= n.mRight && p.y >= n.mBottom && p.y <= n.mTop;
}

bool Rectangle::intersects(const Rectangle &other) const
{
    if (mNull || other.mNull)
        return false;
    const Rectangle a = normalized();
    const Rectangle b = other.normalized();
    return a.mLeft <= b.mRight && b.mLeft <= a.mRight && a.mBottom <= b.mTop && b.mBottom <= a.mTop;
}

Rectangle Rectangle::united(const Rectangle &other) const
{
    if (mNull)
        return other.normalized();
    if (other.mNull)
        return normalized();
    const Rectangle a = normalized();
    const Rectangle b = other.normalized();
    return Rectangle(std::min(a.mLeft, b.mLeft), std::min(a.mBottom, b.mBottom),
                     std::max(a.mRight, b.mRight), std::max(a.mTop, b.mTop));
}

} // namespace mapkit
