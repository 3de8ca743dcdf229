/*
 * Turns a .shp and its .dbf into a feature store through shapelib. The entry function settles the
 * shape type and the column list first, then cuts the records into consecutive ranges, which
 * readRange() turns into one StorePart each. The workers share only the path, the encoding, the
 * shape type and one failure flag; joinParts() merges the parts after all threads have ended. A
 * single range that fails makes the whole read fail.
 */
#include "shapelibreader.h"

#include "map/codepage.h"
#include "map/storejoin.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include <shapefil.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

using namespace mapkit;

namespace {

// Opens the pair on construction and closes whatever did open on destruction, so early returns
// leak nothing. Either handle may be null and has to be tested before use.
struct Handles
{
    SHPHandle shp = nullptr;
    DBFHandle dbf = nullptr;
    explicit Handles(const QString &path)
    {
        const QByteArray p = QFile::encodeName(path);
        shp = SHPOpen(p.constData(), "rb");
        dbf = DBFOpen(p.constData(), "rb");
    }
    ~Handles()
    {
        if (shp)
            SHPClose(shp);
        if (dbf)
            DBFClose(dbf);
    }
};

// Appends records first up to but not including last. The part must arrive with its columns set up
// and a starting entry in partVertices and featureParts, since both are continued from back().
bool readRange(const QString &path, const QString &encoding, int first, int last, int shapeType, StorePart &part)
{
    Handles h(path);
    if (!h.shp || !h.dbf)
        return false;
    TextDecoder decoder(encoding);
    // One index per column, from raw bytes to dictionary code, so each distinct text is decoded
    // once. The codes hold only within this part.
    std::vector<QHash<QByteArray, uint32_t>> indexes(part.columns.size());
    for (int r = first; r < last; ++r) {
        double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
        // A deleted record still gets a row, with no shape and null values, so row numbers stay
        // equal to record numbers.
        const bool deleted = DBFIsRecordDeleted(h.dbf, r);
        if (!deleted) {
            SHPObject *o = SHPReadObject(h.shp, r);
            if (!o)
                return false;
            if (o->nSHPType != SHPT_NULL) {
                if (o->nSHPType != shapeType) {
                    SHPDestroyObject(o);
                    return false;
                }
                // A point object has no part list: nParts is 0, so one part is assumed, running
                // from vertex 0 to nVertices.
                const int parts = std::max(1, o->nParts);
                for (int p = 0; p < parts; ++p) {
                    const int s = o->nParts ? o->panPartStart[p] : 0;
                    const int t = o->nParts && p + 1 < o->nParts ? o->panPartStart[p + 1] : o->nVertices;
                    for (int v = s; v < t; ++v) {
                        const double x = o->padfX[v], y = o->padfY[v];
                        part.xy.push_back(x);
                        part.xy.push_back(y);
                        minX = std::min(minX, x); maxX = std::max(maxX, x);
                        minY = std::min(minY, y); maxY = std::max(maxY, y);
                    }
                    if (shapeType == SHPT_MULTIPOINT) {
                        // Every point becomes a part of its own: after an end of 5, three points
                        // add 6, 7 and 8.
                        for (int v = s; v < t; ++v)
                            part.partVertices.push_back(uint32_t(part.partVertices.back() + 1));
                    } else {
                        part.partVertices.push_back(uint32_t(part.xy.size() / 2));
                    }
                }
            }
            SHPDestroyObject(o);
        }
        const uint32_t partsNow = uint32_t(part.partVertices.size() - 1);
        const bool shaped = partsNow > part.featureParts.back();
        part.featureParts.push_back(partsNow);
        // A record without a shape gets an inverted box, its minimum above its maximum.
        part.boxes.push_back(shaped ? FeatureStore::Box{minX, minY, maxX, maxY} : FeatureStore::Box{1, 1, 0, 0});
        for (size_t i = 0; i < part.columns.size(); ++i) {
            Column &c = part.columns[i];
            const int f = int(i);
            const bool null = deleted || DBFIsAttributeNULL(h.dbf, r, f);
            if (c.type == Column::Type::String) {
                if (null) {
                    // Code 0 is the null text placed in the dictionary when the column was made;
                    // the first real text gets 1.
                    c.codes.push_back(0);
                    continue;
                }
                const QByteArray bytes(DBFReadStringAttribute(h.dbf, r, f));
                auto it = indexes[i].constFind(bytes);
                if (it == indexes[i].cend()) {
                    it = indexes[i].insert(bytes, uint32_t(c.dict.size()));
                    c.dict.append(decoder.decode(bytes));
                }
                c.codes.push_back(*it);
                continue;
            }
            double v = 0;
            bool isNull = null;
            if (!null) {
                const char *s = DBFReadStringAttribute(h.dbf, r, f);
                if (c.type == Column::Type::Integer) {
                    v = double(std::strtoll(s, nullptr, 10)) + 0.0;
                } else if (c.type == Column::Type::Real) {
                    v = std::strtod(s, nullptr);
                } else {
                    // The date is one number: 20240315 splits into 2024, 3 and 15. An impossible
                    // day such as 20240231 is stored as null.
                    const int d = std::atoi(s);
                    const QDate date(d / 10000, d / 100 % 100, d % 100);
                    isNull = !date.isValid();
                    v = isNull ? 0.0 : double(date.toJulianDay());
                }
            }
            c.numbers.push_back(v);
            c.nulls.push_back(isNull ? 1 : 0);
        }
    }
    return true;
}

} // namespace

bool readShapefileWithShapelib(const QString &shpPath, const QString &encoding, FeatureStore &store)
{
    Handles h(shpPath);
    if (!h.shp || !h.dbf)
        return false;
    int count = 0, shapeType = 0;
    SHPGetInfo(h.shp, &count, &shapeType, nullptr, nullptr);
    if (count != DBFGetRecordCount(h.dbf))
        return false;
    ShapeType type = ShapeNone;
    switch (shapeType) {
    case SHPT_POINT: case SHPT_MULTIPOINT: type = ShapePoint; break;
    case SHPT_ARC: type = ShapeLine; break;
    case SHPT_POLYGON: type = ShapePolygon; break;
    case SHPT_NULL: break;
    default: return false;
    }
    TextDecoder names(encoding);
    std::vector<Column> fields;
    for (int i = 0; i < DBFGetFieldCount(h.dbf); ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        Column c;
        switch (DBFGetFieldInfo(h.dbf, i, name, &width, &decimals)) {
        case FTString: c.type = Column::Type::String; c.dict.append(QString()); break;
        case FTInteger: c.type = Column::Type::Integer; break;
        case FTDouble: c.type = Column::Type::Real; break;
        case FTDate: c.type = Column::Type::Date; break;
        // Refusing the file, not skipping the field, keeps column i equal to table field i, which
        // readRange() relies on.
        default: return false;
        }
        c.name = names.decode(QByteArray(name));
        fields.push_back(std::move(c));
    }
    const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // Up to 40000 records stay on the calling thread; 100000 give five ranges, or fewer if there
    // are fewer threads.
    const int chunks = count > 40000 ? std::min(threads, count / 20000) : 1;
    std::vector<StorePart> parts(static_cast<size_t>(chunks));
    std::atomic<bool> ok = true;
    std::vector<std::thread> pool;
    for (int k = 0; k < chunks; ++k) {
        parts[size_t(k)].columns = fields;
        if (k == 0)
            continue;
        // The product is taken in 64 bits so it cannot overflow. Neighbouring ranges share their
        // bound: 100001 records in five give 20000 to 40000 for k = 1 and 80000 to 100001 for k =
        // 4.
        const int first = int(qint64(count) * k / chunks), last = int(qint64(count) * (k + 1) / chunks);
        pool.emplace_back([&, k, first, last] {
            if (!readRange(shpPath, encoding, first, last, shapeType, parts[size_t(k)]))
                ok = false;
        });
    }
    if (!readRange(shpPath, encoding, 0, int(qint64(count) / chunks), shapeType, parts[0]))
        ok = false;
    // Joining comes before any return, because the workers hold references to locals of this
    // function.
    for (std::thread &t : pool)
        t.join();
    if (!ok)
        return false;
    // The store is first touched here, so a failed read leaves it as it was.
    joinParts(parts, store);
    store.shapeType = type;
    store.encoding = encoding;
    return true;
}
