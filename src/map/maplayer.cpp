/*
 * Reads a shapefile into a feature store and answers searches over it with record sets. The store
 * is constant once read and held by shared ownership, so record sets and layers that share it keep
 * it when this layer takes another file. A search lists candidate record indexes, drops those that
 * fail its shape test, and hands the rest to filtered(), which applies the attribute expression.
 * Without a store, searches give a failed record set and the getters empty values.
 */
#include "map/maplayer.h"

#include "map/expression.h"
#include "map/featurestore.h"
#include "map/shapefilereader.h"

#include <QFileInfo>

#include <numeric>

namespace mapkit {

namespace {

// The fill of a new polygon layer: a colour of the value renderer's palette chosen by a stable
// digest of the layer's name, so that the same file gets the same colour in every run and
// different files seldom share one.
quint32 defaultFill(const QString &name)
{
    // FNV-1a over whole UTF-16 units; the unsigned product wraps, as the hash needs. Lower-casing
    // first gives Roads and ROADS the same colour.
    quint32 h = 2166136261u;
    for (const QChar c : name.toLower()) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    // The remainder is taken unsigned, before the cast, so the index stays within 0 to 11:
    // 4294967295 gives 3, where casting first would give -1.
    return ValueRenderer::paletteColor(int(h % 12));   // the twelve soft colours
}

FeatureStore::Box boxAround(const Point &p, double d)
{
    return {p.x - d, p.y - d, p.x + d, p.y + d};
}

} // namespace

MapLayer::MapLayer() = default;
MapLayer::~MapLayer() = default;

// The old store goes before the read, so a failure leaves the layer empty rather than showing the
// former file. The name is filled in only when empty: a second file keeps the first one's name,
// and with it the fill colour.
bool MapLayer::setFile(const QString &path)
{
    mFile = path;
    mStore.reset();
    mError.clear();
    if (mName.isEmpty())
        mName = QFileInfo(path).completeBaseName();
    ShapefileRead read = readShapefile(path);
    mAnnounced = read.announced;
    mDamaged = read.damaged;
    mReaderMissing = read.readerMissing;
    if (!read.store) {
        mError = read.error;
        return false;
    }
    mStore = std::move(read.store);
    setDefaultSymbol();
    return true;
}

bool MapLayer::shareFile(const MapLayer &other)
{
    mFile = other.mFile;
    mStore = other.mStore;
    mError = other.mError;
    mAnnounced = other.mAnnounced;
    mDamaged = other.mDamaged;
    mReaderMissing = other.mReaderMissing;
    if (mName.isEmpty())
        mName = QFileInfo(mFile).completeBaseName();
    if (!mStore)
        return false;
    setDefaultSymbol();
    return true;
}

// Needs a store and the final name, so callers set both first. Any changes made to the symbol are
// lost.
void MapLayer::setDefaultSymbol()
{
    mSymbol = Symbol();
    if (mStore->shapeType == ShapePolygon)
        mSymbol.color = defaultFill(mName);
    else if (mStore->shapeType == ShapePoint)
        mSymbol.size = 5;
}

int MapLayer::shapeType() const
{
    return mStore ? int(mStore->shapeType) : int(ShapeNone);
}

Rectangle MapLayer::extent() const
{
    return mStore ? mStore->extent : Rectangle();
}

int MapLayer::recordCount() const
{
    return mStore ? int(mStore->count()) : 0;
}

QStringList MapLayer::fieldNames() const
{
    return mStore ? mStore->fieldNames() : QStringList();
}

QString MapLayer::encoding() const
{
    return mStore ? mStore->encoding : QString();
}

Recordset MapLayer::records() const
{
    if (!mStore)
        return Recordset::failed(QStringLiteral("the layer holds no data"));
    std::vector<uint32_t> all(mStore->count());
    std::iota(all.begin(), all.end(), 0u);
    return Recordset(mStore, std::move(all));
}

// The ids must be ascending: the intersection below relies on it, and it keeps results in file
// order.
Recordset MapLayer::filtered(std::vector<uint32_t> ids, const QString &expression) const
{
    if (expression.trimmed().isEmpty())
        return Recordset(mStore, std::move(ids));
    const Expression expr(*mStore, expression);
    if (expr.isValid()) {
        expr.filter(ids);
        return Recordset(mStore, std::move(ids));
    }
    if (!expr.unsupported())
        return Recordset::failed(QStringLiteral("invalid expression: %1 (%2)").arg(expression, expr.errorString()));
    // Beyond what we evaluate in memory: OGR reads the file again and decides.
    QString error;
    // A null result is a failure; an empty list is a valid answer meaning that nothing matched.
    const auto passed = ogrFilter(mFile, mStore->encoding, expression, &error);
    if (!passed)
        return Recordset::failed(error);
    // Keeps what is in both lists: ids 1, 4, 7 and passed 4, 7, 9 give 4, 7.
    std::vector<uint32_t> kept;
    std::set_intersection(ids.begin(), ids.end(), passed->begin(), passed->end(), std::back_inserter(kept));
    return Recordset(mStore, std::move(kept));
}

Recordset MapLayer::searchExpression(const QString &expression) const
{
    if (!mStore)
        return Recordset::failed(QStringLiteral("the layer holds no data"));
    std::vector<uint32_t> all(mStore->count());
    std::iota(all.begin(), all.end(), 0u);
    return filtered(std::move(all), expression);
}

Recordset MapLayer::searchByDistance(const Point &point, double distance, const QString &expression) const
{
    if (!mStore)
        return Recordset::failed(QStringLiteral("the layer holds no data"));
    // Written as a negation so that NaN, like a negative distance, becomes 0.
    if (!(distance >= 0))
        distance = 0;
    // The box is only a first sieve. With distance 5, a point 4 across and 4 up lies inside it but
    // about 5.66 away, and is dropped next.
    std::vector<uint32_t> ids = mStore->query(boxAround(point, distance));
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](uint32_t r) { return mStore->distanceTo(r, point.x, point.y) > distance; }),
              ids.end());
    return filtered(std::move(ids), expression);
}

Recordset MapLayer::searchShape(const Point &point, int method, const QString &expression) const
{
    if (!mStore)
        return Recordset::failed(QStringLiteral("the layer holds no data"));
    // A box of no size finds features whose bounding box holds the point; their actual shape is
    // not tested.
    if (method == ExtentOverlap)
        return filtered(mStore->query(boxAround(point, 0)), expression);
    if (method != PointInPolygon)
        return Recordset::failed(QStringLiteral("search method %1 is not supported for a point").arg(method));
    if (mStore->shapeType != ShapePolygon)
        return Recordset(mStore, {});
    std::vector<uint32_t> ids = mStore->query(boxAround(point, 0));
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](uint32_t r) { return !mStore->containsPoint(r, point.x, point.y); }),
              ids.end());
    return filtered(std::move(ids), expression);
}

Recordset MapLayer::searchShape(const Rectangle &rect, int method, const QString &expression) const
{
    if (!mStore)
        return Recordset::failed(QStringLiteral("the layer holds no data"));
    if (method != ExtentOverlap)
        return Recordset::failed(QStringLiteral("search method %1 is not supported for a rectangle").arg(method));
    // The corners may come in any order; the query gets the lower values first.
    const Rectangle n = rect.normalized();
    return filtered(mStore->query({n.left(), n.bottom(), n.right(), n.top()}), expression);
}

} // namespace mapkit
