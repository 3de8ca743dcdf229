#pragma once

#include "map/geometry.h"
#include "map/units.h"
#include "map/value.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace mapkit {

class SpatialIndex;

// An allocator that leaves new elements of plain types uninitialised: a store's big arrays
// are sized first and then filled, often by several threads, each touching its own pages.
template<typename T> struct UninitAllocator : std::allocator<T>
{
    template<typename U> struct rebind { using other = UninitAllocator<U>; };
    UninitAllocator() = default;
    template<typename U> UninitAllocator(const UninitAllocator<U> &) noexcept {}
    template<typename U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template<typename U, typename... A> void construct(U *p, A &&...args) { ::new (static_cast<void *>(p)) U(std::forward<A>(args)...); }
};

// One attribute column, stored compactly: numbers as doubles, texts dictionary-coded (code 0 is
// null), dates as julian days.
struct Column
{
    enum class Type { Integer, Real, String, Date };

    QString name;
    Type type = Type::String;
    std::vector<double> numbers;        // Integer, Real, Date (julian day)
    std::vector<uint8_t> nulls;         // Integer, Real, Date: 1 where the value is null
    std::vector<uint32_t> codes;        // String: index into dict; 0 = null
    QStringList dict;                   // String: dict[0] is the null entry

    Value value(size_t record) const;
    QString text(size_t record) const;  // the text form of value(record)
};

// Every feature of a layer, built once at load: vertices in one array, parts and features as
// ranges into it, a bounding box per feature, the attribute columns and a spatial index.
// Records are numbered from 0 in file order. A feature without geometry (a null shape) has no
// parts and a null box; it is kept as a record.
class FeatureStore
{
public:
    struct Box { double minX, minY, maxX, maxY; };

    FeatureStore();
    ~FeatureStore();
    FeatureStore(const FeatureStore &) = delete;
    FeatureStore &operator=(const FeatureStore &) = delete;

    ShapeType shapeType = ShapeNone;
    std::vector<uint32_t> featureParts { 0 };  // parts of feature i: [featureParts[i], featureParts[i+1])
    std::vector<uint32_t> partVertices { 0 };  // vertices of part j: [partVertices[j], partVertices[j+1])
    // The vertices as the readers give them: x0, y0, x1, y1, ... Emptied by buildIndex(), which
    // keeps them as offsets from the layer's origin in single precision (half the memory; a
    // ten-millionth of the layer's size, a millimetre across 10 km): read them with x(v), y(v).
    std::vector<double, UninitAllocator<double>> xy;
    std::vector<Box, UninitAllocator<Box>> boxes;      // per feature; minX > maxX for a feature without geometry
    std::vector<Column> columns;
    Rectangle extent;                          // of the features with geometry; null when none
    QString encoding;                          // the code page the texts were decoded from

    size_t count() const { return boxes.size(); }
    // Vertex v, map units.
    double x(size_t v) const { return mCompact ? mOriginX + double(mOffsets[2 * v]) : xy[2 * v]; }
    double y(size_t v) const { return mCompact ? mOriginY + double(mOffsets[2 * v + 1]) : xy[2 * v + 1]; }
    size_t vertexCount() const { return mCompact ? mOffsets.size() / 2 : xy.size() / 2; }
    bool hasGeometry(size_t record) const { return featureParts[record + 1] > featureParts[record]; }

    // Column index of a field name, case-insensitive; -1 when missing.
    int columnIndex(const QString &name) const;
    QStringList fieldNames() const;

    // Builds the spatial index over the boxes and the extent (a packed R-tree, tens of
    // milliseconds a million records, on the calling thread) and compacts the vertices; call once
    // after filling and change nothing afterwards. Before it, queries scan the boxes.
    void buildIndex();
    bool indexReady() const { return mIndexReady.load(std::memory_order_acquire); }
    // Records whose box meets rect, in ascending order.
    std::vector<uint32_t> query(const Box &rect) const;
    // Appends to out the records whose box meets rect (any order).
    void queryInto(const Box &rect, std::vector<uint32_t> &out) const;

    // Geometry tests (map units).
    bool containsPoint(size_t record, double x, double y) const;     // even-odd over all rings
    double distanceTo(size_t record, double x, double y) const;      // 0 inside a polygon

private:
    // xy as offsets from (mOriginX, mOriginY), the centre of the extent.
    void compactVertices();

    bool mCompact = false;
    double mOriginX = 0.0;
    double mOriginY = 0.0;
    std::vector<float, UninitAllocator<float>> mOffsets;
    std::unique_ptr<SpatialIndex> mIndex;
    std::atomic<bool> mIndexReady = false;
};

} // namespace mapkit
