#include "map/featurestore.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace mapkit {

namespace {

// Runs f(begin, end) over [0, n) in a few slices on threads of their own when n is large.
template<typename F> void slices(size_t n, F &&f)
{
    const size_t threads = n < 200000 ? 1 : std::min<size_t>(8, std::max(1u, std::thread::hardware_concurrency()));
    if (threads <= 1) {
        f(size_t(0), n);
        return;
    }
    std::vector<std::thread> pool;
    for (size_t k = 1; k < threads; ++k)
        pool.emplace_back([&f, n, threads, k] { f(n * k / threads, n * (k + 1) / threads); });
    f(size_t(0), n / threads);
    for (auto &t : pool)
        t.join();
}

// The bits of x (16) spread to the even bits of the result.
uint32_t spread(uint32_t x)
{
    x = (x | (x << 8)) & 0x00FF00FFu;
    x = (x | (x << 4)) & 0x0F0F0F0Fu;
    x = (x | (x << 2)) & 0x33333333u;
    x = (x | (x << 1)) & 0x55555555u;
    return x;
}

// Position of (x, y), each 0..65535, along the Hilbert curve of that grid: the state of the
// curve's recursion worked out for all levels at once with prefix scans over the bits (the
// branch-free form of the level-by-level loop, a few times faster).
uint32_t hilbert(uint32_t x, uint32_t y)
{
    uint32_t a = x ^ y, b = 0xFFFFu ^ a, c = 0xFFFFu ^ (x | y), d = x & (y ^ 0xFFFFu);
    uint32_t A = a | (b >> 1), B = (a >> 1) ^ a;
    uint32_t C = ((c >> 1) ^ (b & (d >> 1))) ^ c, D = ((a & (c >> 1)) ^ (d >> 1)) ^ d;
    for (int shift = 2; shift <= 4; shift *= 2) {
        a = A; b = B; c = C; d = D;
        A = (a & (a >> shift)) ^ (b & (b >> shift));
        B = (a & (b >> shift)) ^ (b & ((a ^ b) >> shift));
        C ^= (a & (c >> shift)) ^ (b & (d >> shift));
        D ^= (b & (c >> shift)) ^ ((a ^ b) & (d >> shift));
    }
    a = A; b = B; c = C; d = D;
    C ^= (a & (c >> 8)) ^ (b & (d >> 8));
    D ^= (b & (c >> 8)) ^ ((a ^ b) & (d >> 8));
    a = C ^ (C >> 1);
    b = D ^ (D >> 1);
    const uint32_t i0 = x ^ y, i1 = b | (0xFFFFu ^ (i0 | a));
    return (spread(i1) << 1) | spread(i0);
}

bool meets(const FeatureStore::Box &b, const FeatureStore::Box &r)
{
    return b.minX <= r.maxX && r.minX <= b.maxX && b.minY <= r.maxY && r.minY <= b.maxY;
}

} // namespace

// A packed R-tree: the records with geometry in the order of their boxes' centres along a
// Hilbert curve, and above them levels of nodes, each the box of 16 of the level below. The
// records' own boxes are the bottom level (read from the store, not copied), so the whole index
// costs about six bytes a record; built in tens of milliseconds a million records.
class SpatialIndex
{
public:
    static constexpr uint32_t Fan = 16;

    std::vector<uint32_t> order;
    std::vector<FeatureStore::Box> nodes;    // level 0 (over order) first, the root last
    std::vector<size_t> levelStart { 0 };    // level l: nodes[levelStart[l], levelStart[l + 1])

    SpatialIndex(const std::vector<FeatureStore::Box, UninitAllocator<FeatureStore::Box>> &boxes, const Rectangle &extent);
    void query(const std::vector<FeatureStore::Box, UninitAllocator<FeatureStore::Box>> &boxes,
               const FeatureStore::Box &rect, std::vector<uint32_t> &out) const;
};

namespace {

// A position on the index's 65536 × 65536 grid. A box reaching to infinity (or an extent that
// does) has no centre: NaN, put at the grid's first cell rather than converted, which is undefined.
uint32_t gridCell(double v)
{
    return v >= 0 ? uint32_t(std::min(v, 65535.0)) : 0;
}

} // namespace

SpatialIndex::SpatialIndex(const std::vector<FeatureStore::Box, UninitAllocator<FeatureStore::Box>> &boxes, const Rectangle &extent)
{
    const size_t n = boxes.size();
    std::vector<uint32_t> withGeometry;
    withGeometry.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (boxes[i].minX <= boxes[i].maxX)
            withGeometry.push_back(uint32_t(i));
    }
    const size_t m = withGeometry.size();
    // Keys: the Hilbert position of the box centre above, the record below; sorted by the
    // position, stably (radix sort), so records at one position keep their order.
    std::vector<uint64_t, UninitAllocator<uint64_t>> keys(m), spare(m);
    const double x0 = extent.left(), y0 = extent.bottom();
    const double sx = extent.width() > 0 ? 65535.0 / extent.width() : 0.0;
    const double sy = extent.height() > 0 ? 65535.0 / extent.height() : 0.0;
    slices(m, [&](size_t a, size_t b) {
        for (size_t k = a; k < b; ++k) {
            const FeatureStore::Box &bx = boxes[withGeometry[k]];
            const uint32_t cx = gridCell(((bx.minX + bx.maxX) / 2 - x0) * sx);
            const uint32_t cy = gridCell(((bx.minY + bx.maxY) / 2 - y0) * sy);
            keys[k] = (uint64_t(hilbert(cx, cy)) << 32) | withGeometry[k];
        }
    });
    std::vector<uint32_t>().swap(withGeometry);
    // Three passes of 11, 11 and 10 bits; the counts of all three in one read of the keys.
    static constexpr int Shift[3] = {32, 43, 54};
    static constexpr uint64_t Mask = 0x7ff;
    std::vector<size_t> counts(3 * (Mask + 2), 0);
    for (uint64_t k : keys) {
        for (int p = 0; p < 3; ++p)
            ++counts[size_t(p) * (Mask + 2) + ((k >> Shift[p]) & Mask) + 1];
    }
    for (int p = 0; p < 3; ++p) {
        size_t *count = counts.data() + size_t(p) * (Mask + 2);
        for (size_t i = 0; i <= Mask; ++i)
            count[i + 1] += count[i];
        for (uint64_t k : keys)
            spare[count[(k >> Shift[p]) & Mask]++] = k;
        keys.swap(spare);
    }
    decltype(spare)().swap(spare);
    order.resize(m);
    for (size_t k = 0; k < m; ++k)
        order[k] = uint32_t(keys[k]);
    decltype(keys)().swap(keys);
    if (m == 0)
        return;

    auto unite = [](FeatureStore::Box &u, const FeatureStore::Box &b) {
        u.minX = std::min(u.minX, b.minX);
        u.minY = std::min(u.minY, b.minY);
        u.maxX = std::max(u.maxX, b.maxX);
        u.maxY = std::max(u.maxY, b.maxY);
    };
    size_t below = m;
    nodes.resize((m + Fan - 1) / Fan);
    slices(nodes.size(), [&](size_t a, size_t b) {
        for (size_t i = a; i < b; ++i) {
            FeatureStore::Box u = boxes[order[i * Fan]];
            for (size_t j = i * Fan + 1; j < std::min(m, (i + 1) * Fan); ++j)
                unite(u, boxes[order[j]]);
            nodes[i] = u;
        }
    });
    below = nodes.size();
    levelStart.push_back(nodes.size());
    while (below > 1) {
        const size_t first = levelStart[levelStart.size() - 2];
        const size_t count = (below + Fan - 1) / Fan;
        for (size_t i = 0; i < count; ++i) {
            FeatureStore::Box u = nodes[first + i * Fan];
            for (size_t j = i * Fan + 1; j < std::min(below, (i + 1) * Fan); ++j)
                unite(u, nodes[first + j]);
            nodes.push_back(u);
        }
        levelStart.push_back(nodes.size());
        below = count;
    }
    nodes.shrink_to_fit();
}

void SpatialIndex::query(const std::vector<FeatureStore::Box, UninitAllocator<FeatureStore::Box>> &boxes,
                         const FeatureStore::Box &rect, std::vector<uint32_t> &out) const
{
    if (order.empty())
        return;
    struct Item { uint32_t level, node; };
    Item stack[16 * Fan];     // depth times fan-out is enough: at most 8 levels below 2^32 records
    int top = 0;
    const uint32_t root = uint32_t(levelStart.size() - 2);
    for (size_t i = levelStart[root]; i < levelStart[root + 1]; ++i)
        stack[top++] = {root, uint32_t(i - levelStart[root])};
    while (top > 0) {
        const Item it = stack[--top];
        if (!meets(nodes[levelStart[it.level] + it.node], rect))
            continue;
        const size_t first = size_t(it.node) * Fan;
        if (it.level == 0) {
            const size_t end = std::min(order.size(), first + Fan);
            for (size_t j = first; j < end; ++j) {
                if (meets(boxes[order[j]], rect))
                    out.push_back(order[j]);
            }
            continue;
        }
        const size_t count = levelStart[it.level] - levelStart[it.level - 1];
        const size_t end = std::min(count, first + Fan);
        // Pushed last to first, so the nearest in Hilbert order are visited first.
        for (size_t j = end; j-- > first;)
            stack[top++] = {it.level - 1, uint32_t(j)};
    }
}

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

FeatureStore::~FeatureStore() = default;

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

void FeatureStore::compactVertices()
{
    if (mCompact)
        return;
    const size_t n = xy.size();
    if (!extent.isNull()) {
        mOriginX = (extent.left() + extent.right()) / 2;
        mOriginY = (extent.bottom() + extent.top()) / 2;
    } else if (n >= 2) {
        mOriginX = xy[0];
        mOriginY = xy[1];
    }
    mOffsets.resize(n);
    slices(n / 2, [&](size_t a, size_t b) {
        for (size_t v = a; v < b; ++v) {
            mOffsets[2 * v] = float(xy[2 * v] - mOriginX);
            mOffsets[2 * v + 1] = float(xy[2 * v + 1] - mOriginY);
        }
    });
    mCompact = true;
    const bool big = xy.capacity() * sizeof(double) >= (8u << 20);
    decltype(xy)().swap(xy);     // "= {}" would keep the memory
#ifdef __GLIBC__
    // The readers' threads leave freed memory in their arenas, where the system does not get it
    // back by itself: a big layer's coordinates freed here would stay in the process.
    if (big)
        malloc_trim(0);
#endif
}

void FeatureStore::buildIndex()
{
    compactVertices();
    if (mIndex)
        return;
    mIndex = std::make_unique<SpatialIndex>(boxes, extent);
    mIndexReady.store(true, std::memory_order_release);
}

void FeatureStore::queryInto(const Box &rect, std::vector<uint32_t> &out) const
{
    if (!indexReady()) {
        // No index (yet): scan the boxes (a few milliseconds per million); a record without
        // geometry has a box with minX > maxX.
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].minX <= boxes[i].maxX && meets(boxes[i], rect))
                out.push_back(uint32_t(i));
        }
        return;
    }
    mIndex->query(boxes, rect, out);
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
        for (uint32_t i = first, j = end - 1; i < end; j = i++) {
            const double xi = this->x(i), yi = this->y(i);
            const double xj = this->x(j), yj = this->y(j);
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
    if (!hasGeometry(record))
        return std::numeric_limits<double>::infinity();
    if (shapeType == ShapePolygon && containsPoint(record, x, y))
        return 0.0;
    double best = std::numeric_limits<double>::infinity();
    for (uint32_t part = featureParts[record]; part < featureParts[record + 1]; ++part) {
        const uint32_t first = partVertices[part];
        const uint32_t end = partVertices[part + 1];
        if (end - first == 1) {
            best = std::min(best, std::hypot(this->x(first) - x, this->y(first) - y));
            continue;
        }
        for (uint32_t i = first + 1; i < end; ++i)
            best = std::min(best, segmentDistance(x, y, this->x(i - 1), this->y(i - 1), this->x(i), this->y(i)));
    }
    return best;
}

} // namespace mapkit
