#include "map/shapefiledirect.h"

#include "map/codepage.h"
#include "map/storejoin.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

namespace mapkit {

namespace {

int32_t be32(const uchar *p) { return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]); }
int32_t le32(const uchar *p) { return int32_t(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]); }
double le64f(const uchar *p)
{
    double d;
    std::memcpy(&d, p, 8);   // little-endian hosts only (checked in readShapefileDirect)
    return d;
}

// A whole file mapped into memory for reading.
struct Mapped
{
    QFile file;
    const uchar *data = nullptr;
    qint64 size = 0;

    bool open(const QString &path)
    {
        file.setFileName(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return false;
        size = file.size();
        if (size <= 0)
            return false;
        data = file.map(0, size);
        return data != nullptr;
    }
};

enum class Kind { Null, Point, MultiPoint, Line, Polygon };

// The kind of a shape type of the format (plain, Z and M forms alike); false for a multipatch
// or a code the format does not have.
bool kindOf(int type, Kind *kind)
{
    switch (type) {
    case 0: *kind = Kind::Null; return true;
    case 1: case 11: case 21: *kind = Kind::Point; return true;
    case 8: case 18: case 28: *kind = Kind::MultiPoint; return true;
    case 3: case 13: case 23: *kind = Kind::Line; return true;
    case 5: case 15: case 25: *kind = Kind::Polygon; return true;
    default: return false;
    }
}

struct Field
{
    QString name;
    Column::Type type = Column::Type::String;
    int offset = 0;     // in the record, after the deletion flag
    int width = 0;
};

struct Dbf
{
    const uchar *records = nullptr;
    int recordLength = 0;
    qint64 count = 0;
    std::vector<Field> fields;
};

// The table's layout, with GDAL's column types: N and F fields without decimals and narrower
// than 10 are integers, up to 18 wide 64-bit integers, otherwise reals; C texts, D dates.
// False for anything else (logical and memo fields, a header that does not add up).
bool readDbfHeader(const Mapped &m, TextDecoder &names, Dbf *dbf)
{
    if (m.size < 33)
        return false;
    const uchar *d = m.data;
    dbf->count = le32(d + 4);
    const int headerLength = d[8] | d[9] << 8;
    dbf->recordLength = d[10] | d[11] << 8;
    if (dbf->count < 0 || headerLength < 33 || headerLength > m.size || dbf->recordLength < 1)
        return false;
    int offset = 0;
    QSet<QString> seen;
    for (int at = 32; at + 32 <= headerLength && d[at] != 0x0d; at += 32) {
        Field f;
        const char *name = reinterpret_cast<const char *>(d + at);
        const QByteArray raw = QByteArray(name, qsizetype(strnlen(name, 11))).trimmed();
        f.name = names.decode(raw);
        const char type = char(d[at + 11]);
        f.width = d[at + 16];
        const int decimals = d[at + 17];
        switch (type) {
        case 'C': f.type = Column::Type::String; break;
        case 'D': f.type = Column::Type::Date; break;
        case 'N':
        case 'F':
            f.type = decimals == 0 && f.width < 19 ? Column::Type::Integer : Column::Type::Real;
            break;
        default:
            return false;
        }
        if (f.name.isEmpty() || f.width == 0 || seen.contains(f.name.toLower()))
            return false;
        seen.insert(f.name.toLower());
        f.offset = offset;
        offset += f.width;
        dbf->fields.push_back(std::move(f));
    }
    if (1 + offset > dbf->recordLength || qint64(headerLength) + dbf->count * dbf->recordLength > m.size)
        return false;
    dbf->records = d + headerLength;
    return true;
}

// One field's bytes with the blanks on both sides taken off, as GDAL reads them.
std::pair<const char *, int> trimmed(const uchar *p, int width)
{
    const char *s = reinterpret_cast<const char *>(p);
    int a = 0, b = width;
    while (a < b && (s[a] == ' ' || s[a] == '\0'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\0'))
        --b;
    return {s + a, b - a};
}

class RangeReader
{
public:
    RangeReader(const Mapped &shp, const Mapped &shx, const Dbf &dbf, Kind layerKind, StorePart &part,
                const QString &encoding)
        : mShp(shp), mShx(shx), mDbf(dbf), mKind(layerKind), mPart(part), mDecoder(encoding),
          mIndexes(dbf.fields.size())
    {
    }

    // Reads records [first, last); false when a record is not one this reader reads as GDAL does.
    bool read(qint64 first, qint64 last)
    {
        for (qint64 r = first; r < last; ++r) {
            const uchar *rec = mDbf.records + r * mDbf.recordLength;
            if (rec[0] == '*') {
                // Marked deleted: GDAL skips it; it stays as a record without geometry.
                endFeature(false);
                for (Column &c : mPart.columns)
                    addNull(c);
                continue;
            }
            if (!geometry(r))
                return false;
            for (size_t i = 0; i < mDbf.fields.size(); ++i) {
                if (!value(i, rec + 1))
                    return false;
            }
        }
        return true;
    }

private:
    bool geometry(qint64 r)
    {
        const uchar *e = mShx.data + 100 + r * 8;
        const qint64 offset = qint64(be32(e)) * 2, length = qint64(be32(e + 4)) * 2;
        if (offset < 100 || length < 4 || offset + 8 + length > mShp.size)
            return false;
        const uchar *c = mShp.data + offset + 8;
        Kind kind;
        if (!kindOf(le32(c), &kind))
            return false;
        if (kind == Kind::Null) {
            endFeature(false);
            return true;
        }
        if (kind != mKind)
            return false;
        if (kind == Kind::Point) {
            if (length < 20)
                return false;
            if (!vertex(le64f(c + 4), le64f(c + 12)))
                return false;
            endPart();
            endFeature(true);
            return true;
        }
        if (kind == Kind::MultiPoint) {
            if (length < 40)
                return false;
            const qint64 n = le32(c + 36);
            if (n < 0 || 40 + 16 * n > length)
                return false;
            for (qint64 i = 0; i < n; ++i) {
                if (!vertex(le64f(c + 40 + 16 * i), le64f(c + 48 + 16 * i)))
                    return false;
                endPart();
            }
            endFeature(n > 0);
            return true;
        }
        if (length < 44)
            return false;
        const qint64 parts = le32(c + 36), points = le32(c + 40);
        if (parts < 0 || points < 0 || 44 + 4 * parts + 16 * points > length)
            return false;
        if (parts == 0 || points == 0) {
            if (parts != 0 || points != 0)
                return false;
            endFeature(false);
            return true;
        }
        const uchar *starts = c + 44;
        const uchar *xy = starts + 4 * parts;
        if (le32(starts) != 0)
            return false;
        // A polygon's rings of fewer than four points, or a line's parts of fewer than two,
        // GDAL mends or drops in ways of its own: left to it.
        const qint64 least = kind == Kind::Polygon ? 4 : 2;
        for (qint64 p = 0; p < parts; ++p) {
            const qint64 s = le32(starts + 4 * p);
            const qint64 t = p + 1 < parts ? le32(starts + 4 * (p + 1)) : points;
            if (t - s < least || t > points)
                return false;
            for (qint64 v = s; v < t; ++v) {
                if (!vertex(le64f(xy + 16 * v), le64f(xy + 16 * v + 8)))
                    return false;
            }
            endPart();
        }
        endFeature(true);
        return true;
    }

    bool vertex(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        mPart.xy.push_back(x);
        mPart.xy.push_back(y);
        mMinX = std::min(mMinX, x); mMaxX = std::max(mMaxX, x);
        mMinY = std::min(mMinY, y); mMaxY = std::max(mMaxY, y);
        return true;
    }

    void endPart() { mPart.partVertices.push_back(uint32_t(mPart.xy.size() / 2)); }

    void endFeature(bool shaped)
    {
        mPart.featureParts.push_back(uint32_t(mPart.partVertices.size() - 1));
        if (shaped)
            mPart.boxes.push_back({mMinX, mMinY, mMaxX, mMaxY});
        else
            mPart.boxes.push_back({1, 1, 0, 0});     // no geometry
        mMinX = mMinY = std::numeric_limits<double>::max();
        mMaxX = mMaxY = -std::numeric_limits<double>::max();
    }

    static void addNull(Column &c)
    {
        if (c.type == Column::Type::String) {
            c.codes.push_back(0);
        } else {
            c.numbers.push_back(0);
            c.nulls.push_back(1);
        }
    }

    bool value(size_t i, const uchar *fields)
    {
        const Field &f = mDbf.fields[i];
        Column &c = mPart.columns[i];
        const auto [s, n] = trimmed(fields + f.offset, f.width);
        if (f.type == Column::Type::String) {
            if (n == 0) {
                c.codes.push_back(0);
                return true;
            }
            const QByteArrayView key(s, n);
            auto it = mIndexes[i].constFind(key);
            if (it == mIndexes[i].cend()) {
                it = mIndexes[i].insert(key, uint32_t(c.dict.size()));
                c.dict.append(mDecoder.decode(QByteArray(s, n)));
            }
            c.codes.push_back(*it);
            return true;
        }
        if (n == 0 || s[0] == '*' || (f.type == Column::Type::Date && n == 8 && std::memcmp(s, "00000000", 8) == 0)) {
            addNull(c);
            return true;
        }
        char buf[64];
        if (n >= int(sizeof buf))
            return false;
        std::memcpy(buf, s, size_t(n));
        buf[n] = '\0';
        double v = 0;
        bool null = false;
        switch (f.type) {
        case Column::Type::Integer:
            v = double(std::strtoll(buf, nullptr, 10));
            break;
        case Column::Type::Real:
            v = std::strtod(buf, nullptr);    // the C locale: the program never sets LC_NUMERIC
            break;
        case Column::Type::Date: {
            if (n != 8)
                return false;
            for (int k = 0; k < 8; ++k) {
                if (buf[k] < '0' || buf[k] > '9')
                    return false;
            }
            const auto num = [&](int from, int len) { return std::atoi(std::string(buf + from, size_t(len)).c_str()); };
            const QDate date(num(0, 4), num(4, 2), num(6, 2));
            if (date.isValid())
                v = double(date.toJulianDay());
            else
                null = true;
            break;
        }
        case Column::Type::String:
            break;
        }
        c.numbers.push_back(null ? 0.0 : v);
        c.nulls.push_back(null ? 1 : 0);
        return true;
    }

    const Mapped &mShp;
    const Mapped &mShx;
    const Dbf &mDbf;
    Kind mKind;
    StorePart &mPart;
    TextDecoder mDecoder;
    std::vector<QHash<QByteArrayView, uint32_t>> mIndexes;
    double mMinX = std::numeric_limits<double>::max(), mMinY = mMinX;
    double mMaxX = -std::numeric_limits<double>::max(), mMaxY = mMaxX;
};

} // namespace

bool readShapefileDirect(const QString &shpPath, const QString &encoding, FeatureStore &store)
{
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    Mapped shp, shx, dbfFile;
    if (!shp.open(shpPath) || !shx.open(sidecarFile(shpPath, QStringLiteral("shx")))
        || !dbfFile.open(sidecarFile(shpPath, QStringLiteral("dbf"))))
        return false;
    if (shp.size < 100 || shx.size < 100 || be32(shp.data) != 9994 || be32(shx.data) != 9994 || (shx.size - 100) % 8 != 0)
        return false;
    Kind layerKind;
    const int fileType = le32(shp.data + 32);
    if (!kindOf(fileType, &layerKind))
        return false;
    TextDecoder names(encoding);
    Dbf dbf;
    if (!readDbfHeader(dbfFile, names, &dbf))
        return false;
    const qint64 count = (shx.size - 100) / 8;
    if (count != dbf.count)
        return false;

    std::vector<Column> fields(dbf.fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i].name = dbf.fields[i].name;
        fields[i].type = dbf.fields[i].type;
        if (fields[i].type == Column::Type::String)
            fields[i].dict.append(QString());   // code 0: null
    }
    // Big files in ranges of records, each by a thread of its own, then joined.
    const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    const int chunks = count > 40000 ? int(std::min<qint64>(threads, count / 20000)) : 1;
    std::vector<StorePart> parts(static_cast<size_t>(chunks));
    std::atomic<bool> ok = true;
    auto readChunk = [&](int k) {
        StorePart &part = parts[size_t(k)];
        part.columns = fields;
        const qint64 first = count * k / chunks, last = count * (k + 1) / chunks;
        for (Column &c : part.columns) {
            if (c.type == Column::Type::String) {
                c.codes.reserve(size_t(last - first));
            } else {
                c.numbers.reserve(size_t(last - first));
                c.nulls.reserve(size_t(last - first));
            }
        }
        part.boxes.reserve(size_t(last - first));
        part.featureParts.reserve(size_t(last - first) + 1);
        RangeReader reader(shp, shx, dbf, layerKind, part, encoding);
        if (!reader.read(first, last))
            ok = false;
    };
    std::vector<std::thread> pool;
    for (int k = 1; k < chunks; ++k)
        pool.emplace_back(readChunk, k);
    readChunk(0);
    for (std::thread &t : pool)
        t.join();
    if (!ok)
        return false;

    store.encoding = encoding;
    switch (layerKind) {
    case Kind::Point:
    case Kind::MultiPoint: store.shapeType = ShapePoint; break;
    case Kind::Line: store.shapeType = ShapeLine; break;
    case Kind::Polygon: store.shapeType = ShapePolygon; break;
    case Kind::Null: store.shapeType = ShapeNone; break;
    }
    joinParts(parts, store);
    return true;
}

} // namespace mapkit
