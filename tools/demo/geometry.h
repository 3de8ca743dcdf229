/*
 * Plane geometry on doubles for the town's outlines: extents, areas, inside tests, distances,
 * centroids and turned frames. Rings leave out the closing point, so the edge loops pair the last
 * point with the first themselves. Nothing here keeps state between calls.
 */
#pragma once

#include <cmath>
#include <vector>

namespace demo {

struct Pt
{
    double x = 0;
    double y = 0;
};

using Ring = std::vector<Pt>;   // closed implicitly: the last point is not repeated
using Line = std::vector<Pt>;

struct Box
{
    // Starts inside out, so the first point added sets all four limits; the box of an empty ring
    // stays that way.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    void add(Pt p)
    {
        minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
    }
    bool contains(const Box &o) const
    {
        return o.minX >= minX && o.maxX <= maxX && o.minY >= minY && o.maxY <= maxY;
    }
};

inline Box boxOf(const Ring &r)
{
    Box b;
    for (Pt p : r)
        b.add(p);
    return b;
}

// Signed area: positive when the ring runs anticlockwise (y up).
inline double signedArea(const Ring &r)
{
    double a = 0;
    for (std::size_t i = 0, n = r.size(); i < n; ++i) {
        const Pt &p = r[i], &q = r[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

inline bool pointInRing(const Ring &r, Pt p)
{
    bool in = false;
    // Counts the edges crossed to the right of p; an odd count means inside. The half-open test on
    // y counts a shared corner once and keeps level edges out of the division.
    for (std::size_t i = 0, n = r.size(), j = n - 1; i < n; j = i++) {
        const Pt &a = r[i], &b = r[j];
        if ((a.y > p.y) != (b.y > p.y)
            && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

inline double distToSegment(Pt p, Pt a, Pt b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A segment of zero length gives t = 0, so the distance is measured to a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

inline double distToRing(const Ring &r, Pt p)
{
    double d = 1e300;
    for (std::size_t i = 0, n = r.size(); i < n; ++i)
        d = std::fmin(d, distToSegment(p, r[i], r[(i + 1) % n]));
    return d;
}

inline Pt centroidOf(const Ring &r)
{
    double a = 0, cx = 0, cy = 0;
    for (std::size_t i = 0, n = r.size(); i < n; ++i) {
        const Pt &p = r[i], &q = r[(i + 1) % n];
        const double c = p.x * q.y - q.x * p.y;
        a += c; cx += (p.x + q.x) * c; cy += (p.y + q.y) * c;
    }
    if (a == 0)
        return r.empty() ? Pt{} : r.front();
    // a is twice the signed area, hence 3 * a for the usual six areas. Unit square: a = 2, cx = 3,
    // giving 3 / 6 = 0.5.
    return {cx / (3 * a), cy / (3 * a)};
}

// A frame turned by an angle: local (u, v) to map coordinates and back.
struct Frame
{
    Pt origin;
    double c = 1, s = 0;
    Frame() = default;
    Frame(Pt o, double angle) : origin(o), c(std::cos(angle)), s(std::sin(angle)) {}
    Pt toMap(double u, double v) const { return {origin.x + u * c - v * s, origin.y + u * s + v * c}; }
    Pt toLocal(Pt p) const
    {
        const double dx = p.x - origin.x, dy = p.y - origin.y;
        return {dx * c + dy * s, -dx * s + dy * c};
    }
};

} // namespace demo
