/*
 * Holds a layer's features in flat arrays and answers attribute, box and distance questions about
 * them. The arrays are filled from outside; buildIndex() then packs the boxes into an R-tree, on
 * the calling thread or a background one. Box queries work before the tree is done, because they
 * check indexReady() and scan the boxes until it is set. They only compare boxes; containsPoint()
 * and distanceTo() settle the exact shape by walking featureParts, then partVertices, then xy. The
 * builder thread reads boxes without a lock, so nothing may change once buildIndex() has been
 * called.
 */
#include "map/featurestore.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace mapkit {

using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using Entry = std::pair<BBox, uint32_t>;

// The R-tree over the features' boxes, bulk-loaded once.
class SpatialIndex
{
public:
    bgi::rtree<Entry, bgi::rstar<16>> tree;
};

Value Column::value(size_t record) const
{
    // A record past the end of codes reads as code 0, so a short column gives nulls instead of
    // failing.
    if (type == Type::String) {
        const uint32_t code = record < codes.size() ? codes[record] : 0;
        return code == 0 ? Value() : Value::fromString(dict.at(code));
    }
    // The size test looks at numbers only, so nulls must be at least as long.
    if (record >= numbers.size() || nulls[record])
        return Value();
    switch (type) {
    case Type::Integer:
        return Value::fromInteger(qint64(numbers[record]));
    case Type::Real:
        return Value::fromReal(numbers[record]);
    case Type::Date:
        return Value::fromDate(QDate::fromJulianDay(qint64(numbers[record])));
    case Type::String:
        break;
    }
    return Value();
}

QString Column::text(size_t record) const
{
    // Code 0 needs no special case here, since it picks the null entry dict[0].
    if (type == Type::String)
        return record < codes.size() ? dict.at(codes[record]) : QString();
    return value(record).toString();
}

FeatureStore::FeatureStore() = default;

FeatureStore::~FeatureStore()
{
    // Destroying a joinable std::thread ends the program, and the builder still uses this object's
    // members, so wait for it.
    if (mIndexBuilder.joinable())
        mIndexBuilder.join();
}

int FeatureStore::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QStringList FeatureStore::fieldNames() const
{
    QStringList names;
    for (const Column &c : columns)
        names.append(c.name);
    return names;
}

void FeatureStore::buildIndex()
{
    // A finished thread stays joinable until it is joined, so the first test stops a repeated call
    // during and after a background build; the second does so after a build made in place.
    if (mIndexBuilder.joinable() || mIndexReady)
        return;
    auto build = [this] {
        std::vector<Entry> entries;
        entries.reserve(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box &b = boxes[i];
            // Features without geometry (minX > maxX) stay out of the tree. The entry therefore
            // carries the record number i, which may differ from its position in entries.
            if (b.minX <= b.maxX)
                entries.emplace_back(BBox(BPoint(b.minX, b.minY), BPoint(b.maxX, b.maxY)), uint32_t(i));
        }
        auto index = std::make_unique<SpatialIndex>();
        // The range constructor packs the tree (bulk loading): faster to build and to query.
        index->tree = bgi::rtree<Entry, bgi::rstar<16>>(entries.begin(), entries.end());
        // The pointer must be set before the flag. The release store pairs with the acquire load
        // in indexReady(), so a thread that sees true also sees the finished tree.
        mIndex = std::move(index);
        mIndexReady.store(true, std::memory_order_release);
    };
    // Small layers get their index at once; a big one's is built while the program goes on
    // (loading further layers, the first full view, which needs no index).
    if (boxes.size() < 50000)
        build();
    else
        mIndexBuilder = std::thread(build);
}

void FeatureStore::queryInto(const Box &rect, std::vector<uint32_t> &out) const
{
    if (!indexReady()) {
        // The index is still being built: scan the boxes (a few milliseconds per million).
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box &b = boxes[i];
            // Boxes that merely touch count as meeting: x ranges 0..10 and 10..20 pass, as 0 <= 20
            // and 10 <= 10.
            if (b.minX <= rect.maxX && rect.minX <= b.maxX && b.minY <= rect.maxY && rect.minY <= b.maxY)
                out.push_back(uint32_t(i));
        }
        return;
    }
    const BBox q(BPoint(rect.minX, rect.minY), BPoint(rect.maxX, rect.maxY));
    for (auto it = mIndex->tree.qbegin(bgi::intersects(q)); it != mIndex->tree.qend(); ++it)
        out.push_back(it->second);
}

std::vector<uint32_t> FeatureStore::query(const Box &rect) const
{
    std::vector<uint32_t> out;
    queryInto(rect, out);
    // The tree yields records in arbitrary order, while callers such as MapLayer::filtered() rely
    // on ascending ones.
    std::sort(out.begin(), out.end());
    return out;
}

bool FeatureStore::containsPoint(size_t record, double x, double y) const
{
    const Box &b = boxes[record];
    if (x < b.minX || x > b.maxX || y < b.minY || y > b.maxY)
        return false;
    bool inside = false;
    for (uint32_t part = featureParts[record]; part < featureParts[record + 1]; ++part) {
        const uint32_t first = partVertices[part];
        const uint32_t end = partVertices[part + 1];
        if (end - first < 3)
            continue;
        const double *p = xy.data();
        // j trails i and starts at the last vertex, so the closing edge is tested too. If the ring
        // repeats its first vertex, that edge has no length and changes nothing.
        for (uint32_t i = first, j = end - 1; i < end; j = i++) {
            const double xi = p[2 * i], yi = p[2 * i + 1];
            const double xj = p[2 * j], yj = p[2 * j + 1];
            // Counts the edges crossed by a ray going right from the point. In a square from 0,0
            // to 10,10 the point 5,5 crosses only the edge at x = 10, so it is inside. The y test
            // is half-open: a vertex shared by two edges is not counted twice, and level edges
            // drop out before the division by yj - yi. The flag runs on across parts, so a hole's
            // ring flips it back.
            if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi))
                inside = !inside;
        }
    }
    return inside;
}

namespace {
double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // t is the place of the nearest point along the segment, clamped to its ends. From 0,0 to 10,0
    // the point 13,4 gives t = 1.3, clamped to 1, and a distance of 5. A segment of no length is
    // measured from its start.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double cx = ax + t * dx - px, cy = ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}
} // namespace

double FeatureStore::distanceTo(size_t record, double x, double y) const
{
    // Infinity fails any finite distance limit.
    if (!hasGeometry(record))
        return std::numeric_limits<double>::infinity();
    if (shapeType == ShapePolygon && containsPoint(record, x, y))
        return 0.0;
    double best = std::numeric_limits<double>::infinity();
    const double *p = xy.data();
    for (uint32_t part = featureParts[record]; part < featureParts[record + 1]; ++part) {
        const uint32_t first = partVertices[part];
        const uint32_t end = partVertices[part + 1];
        // A part of one vertex has no segment, so the loop below would pass over it.
        if (end - first == 1) {
            best = std::min(best, std::hypot(p[2 * first] - x, p[2 * first + 1] - y));
            continue;
        }
        for (uint32_t i = first + 1; i < end; ++i)
            best = std::min(best, segmentDistance(x, y, p[2 * i - 2], p[2 * i - 1], p[2 * i], p[2 * i + 1]));
    }
    return best;
}

} // namespace mapkit
