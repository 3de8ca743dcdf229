#include "map/shapefiledirect.h"

#include "map/codepage.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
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

// A whole file mapped into memory for reading, its pages brought in at once (faulting them in
// one by one costs more than reading them).
struct Mapped
{
    const uchar *data = nullptr;
    qint64 size = 0;

    Mapped() = default;
    Mapped(const Mapped &) = delete;
    Mapped &operator=(const Mapped &) = delete;
    ~Mapped() { release(); }

    void release()
    {
        if (data)
            ::munmap(const_cast<uchar *>(data), size_t(size));
        data = nullptr;
    }

    // Gives back the pages wholly within [from, to), read and no longer needed: the memory of
    // a big layer is then its store's, not its files' as well.
    void drop(qint64 from, qint64 to) const
    {
        // A range that read no shape has an empty span (from past to): nothing to give back.
        from = std::max<qint64>(from, 0);
        to = std::min(to, size);
        if (!data || from >= to)
            return;
        const qint64 page = ::sysconf(_SC_PAGESIZE);
        from = (from + page - 1) / page * page;
        to = to / page * page;
        if (to > from)
            ::madvise(const_cast<uchar *>(data) + from, size_t(to - from), MADV_DONTNEED);
    }

    bool open(const QString &path)
    {
        if (path.isEmpty())
            return false;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return false;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void *p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (p != MAP_FAILED) {
                data = static_cast<const uchar *>(p);
                size = st.st_size;
            }
        }
        ::close(fd);
        return data != nullptr;
    }
};

enum class Kind { Null, Point, MultiPoint, Line, Polygon };

// The kind of a plain (two-dimensional) shape type; false for the Z and M forms, whose records
// GDAL checks for their extra ordinates, for a multipatch, or a code the format does not have.
bool kindOf(int type, Kind *kind)
{
    switch (type) {
    case 0: *kind = Kind::Null; return true;
    case 1: *kind = Kind::Point; return true;
    case 8: *kind = Kind::MultiPoint; return true;
    case 3: *kind = Kind::Line; return true;
    case 5: *kind = Kind::Polygon; return true;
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
        // As GDAL reads a name: up to its first NUL in 11 bytes, blanks and tabs on either side
        // kept; but a name that fills all 11 bytes loses the blanks at its end (all but a first).
        const char *name = reinterpret_cast<const char *>(d + at);
        qsizetype length = qsizetype(strnlen(name, 11));
        if (length == 11) {
            while (length > 1 && name[length - 1] == ' ')
                --length;
        }
        const QByteArray raw(name, length);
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

// One field's text as GDAL reads it: the field ends at its first NUL, and the blanks on both
// sides are taken off.
std::pair<const char *, int> trimmed(const uchar *p, int width)
{
    const char *s = reinterpret_cast<const char *>(p);
    int a = 0, b = int(strnlen(s, size_t(width)));
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return {s + a, b - a};
}

// Where one range of records goes in the store: its first record, part and vertex.
struct Slot
{
    qint64 first = 0, last = 0;
    size_t parts = 0, points = 0;          // counted ahead
    qint64 bytes = 0;                      // of the .shp the range's records take, headers included
    qint64 shpFrom = std::numeric_limits<qint64>::max(), shpTo = 0;   // the span of the .shp they lie in
    size_t partBase = 0, pointBase = 0;    // where they start in the store
    std::vector<QStringList> dicts;        // per text column, this range's own texts
    Rectangle extent;
};

// The shape record of r: its content and length, or null when the index points outside the file
// or its length is not the one the record's own header gives.
const uchar *shapeRecord(const Mapped &shp, const Mapped &shx, qint64 r, qint64 *length)
{
    const uchar *e = shx.data + 100 + r * 8;
    const qint64 offset = qint64(be32(e)) * 2;
    *length = qint64(be32(e + 4)) * 2;
    if (offset < 100 || *length < 4 || offset + 8 + *length > shp.size || be32(shp.data + offset + 4) != be32(e + 4))
        return nullptr;
    return shp.data + offset + 8;
}

// Counts the parts and vertices of the range's records, so that the store is sized once and
// every range writes straight into its own place. Every count is checked against the bytes of
// the record that must hold it, so what is counted never exceeds what the file holds. False on
// a record that cannot be read.
bool countRange(const Mapped &shp, const Mapped &shx, const Dbf &dbf, int fileType, Slot &slot)
{
    for (qint64 r = slot.first; r < slot.last; ++r) {
        // GDAL checks every entry of the index as it opens the file, a deleted record's too, and
        // refuses the file for an offset or a length a signed 32-bit count of bytes cannot hold.
        const uchar *e = shx.data + 100 + r * 8;
        if (be32(e) < 0 || uint32_t(be32(e + 4)) > 0x7fffffffu / 2 - 4)
            return false;
        if (dbf.records[r * dbf.recordLength] == '*')
            continue;
        qint64 length = 0;
        const uchar *c = shapeRecord(shp, shx, r, &length);
        Kind kind;
        if (!c || !kindOf(le32(c), &kind) || (kind != Kind::Null && le32(c) != fileType))
            return false;
        slot.bytes += 8 + length;
        slot.shpFrom = std::min<qint64>(slot.shpFrom, c - 8 - shp.data);
        slot.shpTo = std::max<qint64>(slot.shpTo, c + length - shp.data);
        switch (kind) {
        case Kind::Null:
            break;
        case Kind::Point:
            slot.parts += 1;
            slot.points += 1;
            break;
        case Kind::MultiPoint: {
            if (length < 40)
                return false;
            const qint64 n = le32(c + 36);
            if (n < 0 || 40 + 16 * n > length)
                return false;
            slot.parts += size_t(n);
            slot.points += size_t(n);
            break;
        }
        case Kind::Line:
        case Kind::Polygon: {
            if (length < 44)
                return false;
            const qint64 parts = le32(c + 36), points = le32(c + 40);
            if (parts < 0 || points < 0 || 44 + 4 * parts + 16 * points > length)
                return false;
            slot.parts += size_t(parts);
            slot.points += size_t(points);
            break;
        }
        }
    }
    return true;
}

// A number the way GDAL reads it from a field (CPLAtof): the Windows spellings of infinity and
// not-a-number first, then strtod in the C locale (the program never sets LC_NUMERIC).
double gdalAtof(const char *s)
{
    const auto starts = [s](const char *with) { return std::strncmp(s, with, std::strlen(with)) == 0; };
    const auto startsCi = [s](const char *with) { return qstrnicmp(s, with, uint(std::strlen(with))) == 0; };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    if (s[0] == '-') {
        if (starts("-1.#QNAN") || starts("-1.#IND"))
            return nan;
        if (std::strcmp(s, "-inf") == 0 || startsCi("-1.#INF"))
            return -inf;
    } else if (s[0] == '1') {
        if (starts("1.#QNAN") || starts("1.#SNAN"))
            return nan;
        if (startsCi("1.#INF"))
            return inf;
    } else if (std::strcmp(s, "inf") == 0) {
        return inf;
    } else if (std::strcmp(s, "nan") == 0) {
        return nan;
    }
    return std::strtod(s, nullptr);
}

// The signed area of a ring of n vertices at xy (twice it), negative when it runs clockwise.
double ringArea(const uchar *xy, qint64 n)
{
    double a = 0;
    for (qint64 i = 0; i + 1 < n; ++i)
        a += le64f(xy + 16 * i) * le64f(xy + 16 * i + 24) - le64f(xy + 16 * i + 16) * le64f(xy + 16 * i + 8);
    return a;
}

// A plain decimal ("-12", "3.25") of up to 15 digits, exactly as strtod reads it: the digits
// as a whole number and one division by a power of ten, both exact in a double, so the one
// rounding is the division's (the correctly rounded value). False for any other form.
bool plainDecimal(const char *s, int n, double *out)
{
    static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    int i = 0;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    uint64_t m = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            m = m * 10 + uint64_t(c - '0');
            ++digits;
            decimals += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 15)
        return false;
    const double v = double(m) / powers[decimals];
    *out = negative ? -v : v;
    return true;
}

class RangeReader
{
public:
    RangeReader(const Mapped &shp, const Mapped &shx, const Mapped &dbfFile, const Dbf &dbf, Kind layerKind,
                int fileType, FeatureStore &store, Slot &slot, const QString &encoding)
        : mShp(shp), mShx(shx), mDbfFile(dbfFile), mDbf(dbf), mKind(layerKind), mFileType(fileType), mStore(store), mSlot(slot), mDecoder(encoding),
          mIndexes(dbf.fields.size()), mPart(slot.partBase), mPoint(slot.pointBase)
    {
        mSlot.dicts.assign(dbf.fields.size(), QStringList{QString()});
    }

    // Reads the slot's records; false when a record is not one this reader reads as GDAL does.
    bool read()
    {
        for (qint64 r = mSlot.first; r < mSlot.last; ++r) {
            const uchar *rec = mDbf.records + r * mDbf.recordLength;
            mRecord = size_t(r);
            if (rec[0] == '*') {
                // Marked deleted: GDAL skips it; it stays as a record without geometry.
                endFeature(false);
                for (Column &c : mStore.columns)
                    setNull(c);
                continue;
            }
            if (!geometry(r))
                return false;
            for (size_t i = 0; i < mDbf.fields.size(); ++i) {
                if (!value(i, rec + 1))
                    return false;
            }
        }
        // What was counted ahead is what was read, or the file changed under the reader.
        if (mPart != mSlot.partBase + mSlot.parts || mPoint != mSlot.pointBase + mSlot.points)
            return false;
        mShp.drop(mSlot.shpFrom, mSlot.shpTo);
        const qint64 table = mDbf.records - mDbfFile.data;
        mDbfFile.drop(table + mSlot.first * mDbf.recordLength, table + mSlot.last * mDbf.recordLength);
        return true;
    }

private:
    bool geometry(qint64 r)
    {
        qint64 length = 0;
        const uchar *c = shapeRecord(mShp, mShx, r, &length);
        Kind kind;
        if (!c || !kindOf(le32(c), &kind))
            return false;
        if (kind == Kind::Null) {
            endFeature(false);
            return true;
        }
        if (kind != mKind || le32(c) != mFileType)
            return false;
        if (kind == Kind::Point) {
            if (length < 20 || !room(1, 1) || !vertex(le64f(c + 4), le64f(c + 12)))
                return false;
            endPart();
            endFeature(true);
            return true;
        }
        if (kind == Kind::MultiPoint) {
            if (length < 40)
                return false;
            const qint64 n = le32(c + 36);
            if (n < 0 || 40 + 16 * n > length || !room(size_t(n), size_t(n)))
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
        if (parts < 0 || points < 0 || 44 + 4 * parts + 16 * points > length || !room(size_t(parts), size_t(points)))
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
        if (kind == Kind::Polygon && parts > 1 && !plainRings(starts, xy, parts, points))
            return false;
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

    // Whether a polygon's rings are in the order GDAL gives them: each outer ring (clockwise)
    // followed by its holes (anticlockwise, within the outer ring's box), every ring closed.
    // GDAL sorts rings given otherwise into polygons of its own, which is left to it.
    static bool plainRings(const uchar *starts, const uchar *xyBytes, qint64 parts, qint64 points)
    {
        const auto xy = [xyBytes](qint64 i) { return le64f(xyBytes + 8 * i); };
        double box[4] = {0, 0, 0, 0};
        for (qint64 p = 0; p < parts; ++p) {
            const qint64 s = le32(starts + 4 * p);
            const qint64 t = p + 1 < parts ? le32(starts + 4 * (p + 1)) : points;
            if (s < 0 || t - s < 4 || t > points)
                return false;
            double ringBox[4] = {xy(2 * s), xy(2 * s + 1), xy(2 * s), xy(2 * s + 1)};
            for (qint64 v = s; v < t; ++v) {
                ringBox[0] = std::min(ringBox[0], xy(2 * v));
                ringBox[1] = std::min(ringBox[1], xy(2 * v + 1));
                ringBox[2] = std::max(ringBox[2], xy(2 * v));
                ringBox[3] = std::max(ringBox[3], xy(2 * v + 1));
            }
            // Open rings and rings without area have no orientation to go by.
            if (std::memcmp(xyBytes + 16 * s, xyBytes + 16 * (t - 1), 16) != 0)
                return false;
            const double area = ringArea(xyBytes + 16 * s, t - s);
            if (!(area != 0))
                return false;
            if (area < 0) {
                std::copy(ringBox, ringBox + 4, box);
            } else if (p == 0 || ringBox[0] < box[0] || ringBox[1] < box[1] || ringBox[2] > box[2] || ringBox[3] > box[3]) {
                return false;
            }
        }
        return true;
    }

    // Whether the parts and vertices still fit in what was counted for the slot.
    bool room(size_t parts, size_t points) const
    {
        return mPart + parts <= mSlot.partBase + mSlot.parts && mPoint + points <= mSlot.pointBase + mSlot.points;
    }

    bool vertex(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        mStore.xy[2 * mPoint] = x;
        mStore.xy[2 * mPoint + 1] = y;
        ++mPoint;
        mMinX = std::min(mMinX, x); mMaxX = std::max(mMaxX, x);
        mMinY = std::min(mMinY, y); mMaxY = std::max(mMaxY, y);
        return true;
    }

    void endPart() { mStore.partVertices[++mPart] = uint32_t(mPoint); }

    void endFeature(bool shaped)
    {
        mStore.featureParts[mRecord + 1] = uint32_t(mPart);
        if (shaped) {
            mStore.boxes[mRecord] = {mMinX, mMinY, mMaxX, mMaxY};
            mSlot.extent = mSlot.extent.united(Rectangle(mMinX, mMinY, mMaxX, mMaxY));
        } else {
            mStore.boxes[mRecord] = {1, 1, 0, 0};     // no geometry
        }
        mMinX = mMinY = std::numeric_limits<double>::max();
        mMaxX = mMaxY = -std::numeric_limits<double>::max();
    }

    void setNull(Column &c)
    {
        if (c.type == Column::Type::String) {
            c.codes[mRecord] = 0;
        } else {
            c.numbers[mRecord] = 0;
            c.nulls[mRecord] = 1;
        }
    }

    bool value(size_t i, const uchar *fields)
    {
        const Field &f = mDbf.fields[i];
        Column &c = mStore.columns[i];
        const auto [s, n] = trimmed(fields + f.offset, f.width);
        if (f.type == Column::Type::String) {
            if (n == 0) {
                c.codes[mRecord] = 0;
                return true;
            }
            // Codes of this range's own dictionary for now; made the store's after all ranges.
            const QByteArrayView key(s, n);
            auto it = mIndexes[i].constFind(key);
            if (it == mIndexes[i].cend()) {
                QStringList &dict = mSlot.dicts[i];
                it = mIndexes[i].insert(key, uint32_t(dict.size()));
                dict.append(mDecoder.decode(QByteArray(s, n)));
            }
            c.codes[mRecord] = *it;
            return true;
        }
        if (n == 0 || s[0] == '*' || (f.type == Column::Type::Date && n == 8 && std::memcmp(s, "00000000", 8) == 0)) {
            setNull(c);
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
            if (!plainDecimal(s, n, &v) || v != std::trunc(v))
                v = double(std::strtoll(buf, nullptr, 10));
            v += 0.0;     // no negative zero: a whole number has none
            break;
        case Column::Type::Real:
            if (!plainDecimal(s, n, &v))
                v = gdalAtof(buf);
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
        c.numbers[mRecord] = null ? 0.0 : v;
        c.nulls[mRecord] = null ? 1 : 0;
        return true;
    }

    const Mapped &mShp;
    const Mapped &mShx;
    const Mapped &mDbfFile;
    const Dbf &mDbf;
    Kind mKind;
    int mFileType;
    FeatureStore &mStore;
    Slot &mSlot;
    TextDecoder mDecoder;
    std::vector<QHash<QByteArrayView, uint32_t>> mIndexes;
    size_t mPart, mPoint, mRecord = 0;
    double mMinX = std::numeric_limits<double>::max(), mMinY = mMinX;
    double mMaxX = -std::numeric_limits<double>::max(), mMaxY = mMaxX;
};

// Runs f(k) for k in [0, n) on n threads (this one included); false when any returned false.
template<typename F> bool onThreads(int n, F &&f)
{
    if (n <= 0)
        return true;
    std::atomic<bool> ok = true;
    std::vector<std::thread> pool;
    for (int k = 1; k < n; ++k)
        pool.emplace_back([&, k] { if (!f(k)) ok = false; });
    if (!f(0))
        ok = false;
    for (std::thread &t : pool)
        t.join();
    return ok;
}

// Gives every text column one dictionary: the ranges' own, joined in order, and the ranges'
// codes turned into its codes.
void joinTexts(FeatureStore &store, std::vector<Slot> &ranges)
{
    std::vector<size_t> texts;
    for (size_t i = 0; i < store.columns.size(); ++i) {
        if (store.columns[i].type == Column::Type::String)
            texts.push_back(i);
    }
    onThreads(int(texts.size()), [&](int t) {
        const size_t col = texts[size_t(t)];
        Column &c = store.columns[col];
        if (ranges.size() == 1) {
            c.dict = std::move(ranges[0].dicts[col]);
            return true;
        }
        c.dict = QStringList{QString()};
        QHash<QString, uint32_t> codes;
        for (Slot &slot : ranges) {
            const QStringList &own = slot.dicts[col];
            std::vector<uint32_t> remap(size_t(own.size()), 0);
            for (qsizetype k = 1; k < own.size(); ++k) {
                auto it = codes.constFind(own.at(k));
                if (it == codes.cend()) {
                    it = codes.insert(own.at(k), uint32_t(c.dict.size()));
                    c.dict.append(own.at(k));
                }
                remap[size_t(k)] = *it;
            }
            for (qint64 r = slot.first; r < slot.last; ++r)
                c.codes[size_t(r)] = remap[c.codes[size_t(r)]];
            slot.dicts[col] = QStringList();
        }
        return true;
    });
}

} // namespace

bool readShapefileDirect(const QString &shpPath, const QString &encoding, FeatureStore &store)
{
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    Mapped shp, shx, dbfFile;
    if (!shp.open(shpPath) || !shx.open(sidecarFile(shpPath, QStringLiteral("shx")))
        || !dbfFile.open(sidecarFile(shpPath, QStringLiteral("dbf"))))
        return false;
    // GDAL takes the number of records from the .shx header's length and the layer's type from
    // its shape type: both headers must agree with each other and with the files' sizes.
    if (shp.size < 100 || shx.size < 100 || be32(shp.data) != 9994 || be32(shx.data) != 9994 || (shx.size - 100) % 8 != 0
        || qint64(be32(shx.data + 24)) * 2 != shx.size || qint64(be32(shp.data + 24)) * 2 != shp.size)
        return false;
    Kind layerKind;
    const int fileType = le32(shp.data + 32);
    if (!kindOf(fileType, &layerKind) || le32(shx.data + 32) != fileType)
        return false;
    TextDecoder names(encoding);
    Dbf dbf;
    if (!readDbfHeader(dbfFile, names, &dbf))
        return false;
    const qint64 count = (shx.size - 100) / 8;
    if (count != dbf.count || count >= qint64(std::numeric_limits<uint32_t>::max()))
        return false;
    // GDAL refuses the whole file when the .shx announces more than 256,000,000 records (or an
    // entry it cannot take, see countRange): left to GDAL, which says so.
    if (count > 256000000)
        return false;

    // Big files in ranges of records, each by a thread of its own, straight into the store.
    const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    const int chunks = count > 40000 ? int(std::min<qint64>(threads, count / 20000)) : 1;
    std::vector<Slot> ranges(static_cast<size_t>(chunks));
    for (int k = 0; k < chunks; ++k) {
        ranges[size_t(k)].first = count * k / chunks;
        ranges[size_t(k)].last = count * (k + 1) / chunks;
    }
    if (!onThreads(chunks, [&](int k) { return countRange(shp, shx, dbf, fileType, ranges[size_t(k)]); }))
        return false;
    size_t parts = 0, points = 0;
    qint64 bytes = 0;
    for (Slot &slot : ranges) {
        slot.partBase = parts;
        slot.pointBase = points;
        parts += slot.parts;
        points += slot.points;
        bytes += slot.bytes;
    }
    // Records that share bytes (an index pointing twice at one record) could claim more than
    // the file holds: left to GDAL, which reads them one by one.
    if (bytes > shp.size - 100 || points >= std::numeric_limits<uint32_t>::max() || parts >= std::numeric_limits<uint32_t>::max())
        return false;

    auto out = std::make_unique<FeatureStore>();
    FeatureStore &s = *out;
    s.featureParts.assign(size_t(count) + 1, 0);
    s.partVertices.assign(parts + 1, 0);
    s.xy.resize(2 * points);
    s.boxes.resize(size_t(count));
    s.columns.resize(dbf.fields.size());
    for (size_t i = 0; i < s.columns.size(); ++i) {
        Column &c = s.columns[i];
        c.name = dbf.fields[i].name;
        c.type = dbf.fields[i].type;
        if (c.type == Column::Type::String) {
            c.codes.resize(size_t(count));
        } else {
            c.numbers.resize(size_t(count));
            c.nulls.resize(size_t(count));
        }
    }
    if (!onThreads(chunks, [&](int k) { return RangeReader(shp, shx, dbfFile, dbf, layerKind, fileType, s, ranges[size_t(k)], encoding).read(); }))
        return false;
    // Read: the files are no longer needed while the texts are joined.
    shp.release();
    shx.release();
    dbfFile.release();
    joinTexts(s, ranges);

    store.shapeType = ShapeNone;
    switch (layerKind) {
    case Kind::Point:
    case Kind::MultiPoint: store.shapeType = ShapePoint; break;
    case Kind::Line: store.shapeType = ShapeLine; break;
    case Kind::Polygon: store.shapeType = ShapePolygon; break;
    case Kind::Null: break;
    }
    store.encoding = encoding;
    store.featureParts = std::move(s.featureParts);
    store.partVertices = std::move(s.partVertices);
    store.xy = std::move(s.xy);
    store.boxes = std::move(s.boxes);
    store.columns = std::move(s.columns);
    Rectangle extent;
    for (const Slot &slot : ranges)
        extent = extent.united(slot.extent);
    store.extent = extent;
    return true;
}

} // namespace mapkit
