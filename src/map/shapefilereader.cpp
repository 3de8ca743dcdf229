// The GDAL adapter: every call into GDAL/OGR lives in this file.
#include "map/shapefilereader.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogrsf_frmts.h>
#include <cpl_error.h>
#include <cpl_string.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <iconv.h>
#include <limits>
#include <atomic>
#include <mutex>
#include <thread>

namespace mapkit {

namespace {

void ensureGdal()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// Silences GDAL's console messages for the life of the object and keeps the last error text.
class QuietErrors
{
public:
    QuietErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); CPLErrorReset(); }
    ~QuietErrors() { CPLPopErrorHandler(); }
    QString last() const { return QString::fromUtf8(CPLGetLastErrorMsg()); }
};

// A file beside shpPath with the same base name and extension ext, matched case-insensitively
// (plans copied from other systems come as OT.SHP with OT.DBF, or Ot.shp with ot.dbf).
QString sidecar(const QString &shpPath, const QString &ext)
{
    const QFileInfo info(shpPath);
    const QString exact = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + ext;
    if (QFileInfo(exact).isFile())
        return exact;
    const QDir dir = info.dir();
    const QString wanted = (info.completeBaseName() + QLatin1Char('.') + ext).toLower();
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &n : names) {
        if (n.toLower() == wanted)
            return dir.filePath(n);
    }
    return QString();
}

// Opens the shapefile; texts recoded from encoding (empty: as GDAL decides), or left as the
// file's bytes when raw.
GDALDataset *openShapefile(const QString &path, const QString &encoding, bool raw = false)
{
    const char *drivers[] = {"ESRI Shapefile", nullptr};
    CPLStringList options;
    if (raw)
        options.SetNameValue("ENCODING", "");
    else if (!encoding.isEmpty())
        options.SetNameValue("ENCODING", encoding.toUtf8().constData());
    return static_cast<GDALDataset *>(GDALOpenEx(QFile::encodeName(path).constData(),
                                                 GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers,
                                                 options.List(), nullptr));
}

struct Builder
{
    FeatureStore &store;
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -std::numeric_limits<double>::max(), maxY = maxX;

    void vertex(double x, double y)
    {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;     // a broken coordinate: left out rather than spoiling extent and index
        store.xy.push_back(x);
        store.xy.push_back(y);
        minX = std::min(minX, x); maxX = std::max(maxX, x);
        minY = std::min(minY, y); maxY = std::max(maxY, y);
    }
    void endPart()
    {
        if (store.xy.size() / 2 > store.partVertices.back())
            store.partVertices.push_back(uint32_t(store.xy.size() / 2));
    }
    void curve(const OGRSimpleCurve *c)
    {
        const int n = c->getNumPoints();
        for (int i = 0; i < n; ++i)
            vertex(c->getX(i), c->getY(i));
        endPart();
    }
    void geometry(const OGRGeometry *g)
    {
        if (!g || g->IsEmpty())
            return;
        switch (wkbFlatten(g->getGeometryType())) {
        case wkbPoint: {
            auto p = g->toPoint();
            vertex(p->getX(), p->getY());
            endPart();
            break;
        }
        case wkbLineString:
        case wkbLinearRing:
            curve(g->toSimpleCurve());
            break;
        case wkbPolygon: {
            auto poly = g->toPolygon();
            for (const OGRLinearRing *ring : *poly)
                curve(ring);
            break;
        }
        case wkbMultiPoint:
        case wkbMultiLineString:
        case wkbMultiPolygon:
        case wkbGeometryCollection: {
            auto coll = g->toGeometryCollection();
            for (const OGRGeometry *part : *coll)
                geometry(part);
            break;
        }
        default: {
            // Curves and other kinds: draw their linear form.
            std::unique_ptr<OGRGeometry> linear(g->getLinearGeometry());
            if (linear && wkbFlatten(linear->getGeometryType()) != wkbFlatten(g->getGeometryType()))
                geometry(linear.get());
            break;
        }
        }
    }
    void endFeature()
    {
        const uint32_t parts = uint32_t(store.partVertices.size() - 1);
        store.featureParts.push_back(parts);
        if (store.featureParts[store.featureParts.size() - 2] == parts) {
            store.boxes.push_back({1, 1, 0, 0});     // no geometry
        } else {
            store.boxes.push_back({minX, minY, maxX, maxY});
        }
        minX = minY = std::numeric_limits<double>::max();
        maxX = maxY = -std::numeric_limits<double>::max();
    }
};

ShapeType shapeTypeOf(OGRwkbGeometryType t)
{
    switch (wkbFlatten(t)) {
    case wkbPoint:
    case wkbMultiPoint:
        return ShapePoint;
    case wkbLineString:
    case wkbMultiLineString:
        return ShapeLine;
    case wkbPolygon:
    case wkbMultiPolygon:
        return ShapePolygon;
    default:
        return ShapeNone;
    }
}

// Decodes the DBF's bytes. GDAL recodes every field of every record with a fresh converter,
// which costs more than reading the file; decoding each distinct text once is cheap.
class Recoder
{
public:
    explicit Recoder(const QString &encoding)
    {
        const QString e = encoding.toUpper();
        mUtf8 = e.isEmpty() || e == QLatin1String("UTF-8") || e == QLatin1String("UTF8");
        if (!mUtf8) {
            mCd = iconv_open("UTF-8", e.toLatin1().constData());
            if (mCd == iconv_t(-1))
                mLatin1 = true;
        }
    }
    ~Recoder()
    {
        if (mCd != iconv_t(-1))
            iconv_close(mCd);
    }
    Recoder(const Recoder &) = delete;
    Recoder &operator=(const Recoder &) = delete;

    QString decode(const QByteArray &bytes)
    {
        if (mUtf8)
            return QString::fromUtf8(bytes);
        if (mLatin1)
            return QString::fromLatin1(bytes);
        iconv(mCd, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(bytes.size() * 4 + 8, Qt::Uninitialized);
        char *in = const_cast<char *>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        char *o = out.data();
        size_t outLeft = size_t(out.size());
        while (inLeft > 0) {
            if (iconv(mCd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
                if (errno == E2BIG || outLeft < 4)
                    break;
                // A byte the code page does not define: keep going with a replacement.
                ++in;
                --inLeft;
                *o++ = '?';
                --outLeft;
            }
        }
        out.resize(out.size() - qsizetype(outLeft));
        return QString::fromUtf8(out);
    }

private:
    iconv_t mCd = iconv_t(-1);
    bool mUtf8 = false;
    bool mLatin1 = false;
};

struct ColumnFiller
{
    Column column;
    QHash<QByteArray, uint32_t> index;

    void add(OGRFeature *f, int i, Recoder &recoder)
    {
        if (column.type == Column::Type::String) {
            if (!f->IsFieldSetAndNotNull(i)) {
                column.codes.push_back(0);
                return;
            }
            const QByteArray bytes(f->GetFieldAsString(i));
            auto it = index.constFind(bytes);
            if (it == index.cend()) {
                const uint32_t code = uint32_t(column.dict.size());
                column.dict.append(recoder.decode(bytes));
                index.insert(bytes, code);
                column.codes.push_back(code);
            } else {
                column.codes.push_back(*it);
            }
            return;
        }
        const bool null = !f->IsFieldSetAndNotNull(i);
        column.nulls.push_back(null ? 1 : 0);
        double v = 0.0;
        if (!null) {
            switch (column.type) {
            case Column::Type::Integer:
                v = double(f->GetFieldAsInteger64(i));
                break;
            case Column::Type::Real:
                v = f->GetFieldAsDouble(i);
                break;
            case Column::Type::Date: {
                int y = 0, m = 0, d = 0, h = 0, mi = 0, tz = 0;
                float s = 0;
                f->GetFieldAsDateTime(i, &y, &m, &d, &h, &mi, &s, &tz);
                const QDate date(y, m, d);
                if (date.isValid())
                    v = double(date.toJulianDay());
                else
                    column.nulls.back() = 1;
                break;
            }
            case Column::Type::String:
                break;
            }
        }
        column.numbers.push_back(v);
    }
};

struct Chunk
{
    FeatureStore geometry;           // geometry arrays of the range only
    std::vector<ColumnFiller> fillers;
    Chunk() = default;
    Chunk(const Chunk &) = delete;
    Chunk(Chunk &&other) noexcept : fillers(std::move(other.fillers))
    {
        geometry.featureParts.swap(other.geometry.featureParts);
        geometry.partVertices.swap(other.geometry.partVertices);
        geometry.xy.swap(other.geometry.xy);
        geometry.boxes.swap(other.geometry.boxes);
    }
    Chunk &operator=(Chunk &&other) noexcept
    {
        fillers = std::move(other.fillers);
        geometry.featureParts.swap(other.geometry.featureParts);
        geometry.partVertices.swap(other.geometry.partVertices);
        geometry.xy.swap(other.geometry.xy);
        geometry.boxes.swap(other.geometry.boxes);
        return *this;
    }
};

// Reads records [first, last) of layer into chunk. Shapefile FIDs are record numbers from 0; a
// record the reader skips (damaged) is kept as one without geometry, so that record numbers
// stay those of the file.
void readRange(OGRLayer *layer, GIntBig first, GIntBig last, Chunk &chunk, const QString &encoding)
{
    Recoder recoder(encoding);
    Builder builder{chunk.geometry};
    auto &fillers = chunk.fillers;
    if (first > 0) {
        if (layer->SetNextByIndex(first) != OGRERR_NONE)
            return;
    } else {
        layer->ResetReading();
    }
    GIntBig next = first;
    while (next < last) {
        std::unique_ptr<OGRFeature> f(layer->GetNextFeature());
        if (!f)
            break;
        const GIntBig fid = f->GetFID();
        if (fid >= last)
            break;
        while (next < fid) {
            builder.endFeature();
            for (auto &fl : fillers) {
                if (fl.column.type == Column::Type::String) fl.column.codes.push_back(0);
                else { fl.column.numbers.push_back(0); fl.column.nulls.push_back(1); }
            }
            ++next;
        }
        builder.geometry(f->GetGeometryRef());
        builder.endFeature();
        for (size_t i = 0; i < fillers.size(); ++i)
            fillers[i].add(f.get(), int(i), recoder);
        ++next;
    }
}

void joinGeometry(std::vector<Chunk> &parts, FeatureStore &store)
{
    // Where each range goes in the joined arrays; then every range is copied by its own thread.
    struct Offsets { size_t features, vertices, rings; };
    std::vector<Offsets> at(parts.size() + 1, Offsets{0, 0, 0});
    for (size_t k = 0; k < parts.size(); ++k) {
        const FeatureStore &g = parts[k].geometry;
        at[k + 1] = {at[k].features + g.boxes.size(), at[k].vertices + g.xy.size() / 2,
                     at[k].rings + g.partVertices.size() - 1};
    }
    const Offsets &total = at.back();
    store.boxes.resize(total.features);
    store.featureParts.resize(total.features + 1);
    store.xy.resize(total.vertices * 2);
    store.partVertices.resize(total.rings + 1);
    store.featureParts[0] = 0;
    store.partVertices[0] = 0;
    auto copy = [&](size_t k) {
        FeatureStore &g = parts[k].geometry;
        const Offsets &o = at[k];
        std::copy(g.xy.begin(), g.xy.end(), store.xy.begin() + std::ptrdiff_t(o.vertices * 2));
        for (size_t i = 1; i < g.partVertices.size(); ++i)
            store.partVertices[o.rings + i] = g.partVertices[i] + uint32_t(o.vertices);
        for (size_t i = 1; i < g.featureParts.size(); ++i)
            store.featureParts[o.features + i] = g.featureParts[i] + uint32_t(o.rings);
        std::copy(g.boxes.begin(), g.boxes.end(), store.boxes.begin() + std::ptrdiff_t(o.features));
        g.xy = {};
        g.boxes = {};
    };
    std::vector<std::thread> copiers;
    for (size_t k = 1; k < parts.size(); ++k)
        copiers.emplace_back(copy, k);
    if (!parts.empty())
        copy(0);
    for (auto &t : copiers)
        t.join();
    Rectangle ext;
    for (const auto &b : store.boxes) {
        if (b.minX <= b.maxX)
            ext = ext.united(Rectangle(b.minX, b.minY, b.maxX, b.maxY));
    }
    store.extent = ext;
}

// Joins column col of the ranges, in order; a text column gets one dictionary.
void joinColumn(std::vector<Chunk> &parts, Column &out, size_t col, size_t features)
{
    QHash<QString, uint32_t> codes;
    if (out.type == Column::Type::String) {
        out.dict = QStringList{QString()};
        out.codes.reserve(features);
    } else {
        out.numbers.reserve(features);
        out.nulls.reserve(features);
    }
    for (Chunk &c : parts) {
        Column &in = c.fillers[col].column;
        if (out.type != Column::Type::String) {
            out.numbers.insert(out.numbers.end(), in.numbers.begin(), in.numbers.end());
            out.nulls.insert(out.nulls.end(), in.nulls.begin(), in.nulls.end());
            in = Column();
            continue;
        }
        std::vector<uint32_t> remap(size_t(in.dict.size()), 0);
        for (qsizetype i = 1; i < in.dict.size(); ++i) {
            auto it = codes.constFind(in.dict.at(i));
            if (it == codes.cend()) {
                it = codes.insert(in.dict.at(i), uint32_t(out.dict.size()));
                out.dict.append(in.dict.at(i));
            }
            remap[size_t(i)] = *it;
        }
        for (uint32_t code : in.codes)
            out.codes.push_back(remap[code]);
        in = Column();
    }
}

// Joins the ranges into store, in order: the geometry and each column at the same time.
void join(std::vector<Chunk> &parts, FeatureStore &store, std::vector<ColumnFiller> &fillers)
{
    size_t features = 0;
    for (const Chunk &c : parts)
        features += c.geometry.boxes.size();
    std::vector<std::thread> tasks;
    if (parts.size() > 1) {
        for (size_t col = 0; col < fillers.size(); ++col)
            tasks.emplace_back([&parts, &fillers, col, features] { joinColumn(parts, fillers[col].column, col, features); });
    } else {
        for (size_t col = 0; col < fillers.size(); ++col)
            joinColumn(parts, fillers[col].column, col, features);
    }
    joinGeometry(parts, store);
    for (auto &t : tasks)
        t.join();
}

} // namespace

QString chooseEncoding(const QString &shpPath)
{
    const QString cpg = sidecar(shpPath, QStringLiteral("cpg"));
    if (!cpg.isEmpty()) {
        QFile f(cpg);
        QString text;
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromLatin1(f.read(256)).trimmed().toUpper();
        if (text.isEmpty())
            return QStringLiteral("CP1253");
        if (text.contains(QLatin1String("UTF-8")) || text.contains(QLatin1String("UTF8")))
            return QStringLiteral("UTF-8");
        // "1253", "CP1253", "ANSI 1253", "WINDOWS-1253": a Windows code page by number.
        static const QRegularExpression windowsPage(QStringLiteral("^(?:CP|ANSI|WINDOWS)?[ _-]?(\\d{3,5})$"));
        const auto m = windowsPage.match(text);
        if (m.hasMatch())
            return QStringLiteral("CP") + m.captured(1);
        return QString();   // a named code page: GDAL knows the names
    }
    const QString dbf = sidecar(shpPath, QStringLiteral("dbf"));
    QFile f(dbf);
    if (dbf.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray header = f.read(32);
    if (header.size() < 32)
        return QString();
    const unsigned char ldid = static_cast<unsigned char>(header.at(29));
    // 0: nothing declared; 0x57: "the system ANSI page", on Greek systems Windows-1253.
    if (ldid == 0x00 || ldid == 0x57)
        return QStringLiteral("CP1253");
    return QString();
}

ShapefileRead readShapefile(const QString &path)
{
    ensureGdal();
    ShapefileRead result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = QStringLiteral("file not found: %1").arg(path);
        return result;
    }
    if (!info.isFile()) {
        result.error = QStringLiteral("not a file: %1").arg(path);
        return result;
    }
    if (info.size() < 100) {
        result.error = QStringLiteral("not a shapefile (too short): %1").arg(path);
        return result;
    }

    QuietErrors quiet;
    QString encoding = chooseEncoding(path);
    if (encoding.isEmpty()) {
        // Declared in a way GDAL knows (a code page name, an LDID): ask it which.
        if (GDALDataset *probe = openShapefile(path, QString())) {
            if (probe->GetLayerCount() == 1) {
                const char *decided = probe->GetLayer(0)->GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE");
                if (decided && *decided)
                    encoding = QString::fromLatin1(decided);
            }
            GDALClose(probe);
        }
        if (encoding.isEmpty())
            encoding = QStringLiteral("CP1253");
    }
    GDALDataset *ds = openShapefile(path, QString(), true);
    if (!ds) {
        result.error = quiet.last().isEmpty() ? QStringLiteral("cannot open %1").arg(path) : quiet.last();
        return result;
    }
    if (ds->GetLayerCount() != 1) {
        GDALClose(ds);
        result.error = QStringLiteral("not a single shapefile: %1").arg(path);
        return result;
    }

    OGRLayer *layer = ds->GetLayer(0);
    auto store = std::make_shared<FeatureStore>();
    store->encoding = encoding;
    store->shapeType = shapeTypeOf(layer->GetGeomType());

    OGRFeatureDefn *defn = layer->GetLayerDefn();
    std::vector<ColumnFiller> fillers(size_t(defn->GetFieldCount()));
    for (int i = 0; i < defn->GetFieldCount(); ++i) {
        OGRFieldDefn *fd = defn->GetFieldDefn(i);
        Column &c = fillers[size_t(i)].column;
        c.name = Recoder(encoding).decode(QByteArray(fd->GetNameRef()));
        switch (fd->GetType()) {
        case OFTInteger:
        case OFTInteger64:
            c.type = Column::Type::Integer;
            break;
        case OFTReal:
            c.type = Column::Type::Real;
            break;
        case OFTDate:
        case OFTDateTime:
            c.type = Column::Type::Date;
            break;
        default:
            c.type = Column::Type::String;
            c.dict.append(QString());   // code 0: null
            break;
        }
    }

    const GIntBig expected = layer->GetFeatureCount(FALSE);
    const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // Big files are read in ranges of records, each by its own thread with its own handle on
    // the file (GDAL handles are not shared between threads); the ranges are then joined.
    const int chunks = expected > 40000 ? int(std::min<GIntBig>(threads, expected / 20000)) : 1;
    std::vector<Chunk> parts(static_cast<size_t>(chunks));
    for (Chunk &c : parts)
        c.fillers = fillers;
    auto readChunk = [&](int k, OGRLayer *from) {
        const GIntBig first = expected * k / chunks;
        const GIntBig last = k == chunks - 1 ? std::numeric_limits<GIntBig>::max() : expected * (k + 1) / chunks;
        readRange(from, first, last, parts[size_t(k)], encoding);
    };
    if (chunks == 1) {
        readChunk(0, layer);
    } else {
        std::vector<std::thread> pool;
        std::atomic<bool> failed = false;
        for (int k = 1; k < chunks; ++k) {
            pool.emplace_back([&, k] {
                QuietErrors quietHere;
                GDALDataset *own = openShapefile(path, QString(), true);
                if (!own || own->GetLayerCount() != 1) {
                    failed = true;
                } else {
                    readChunk(k, own->GetLayer(0));
                }
                if (own)
                    GDALClose(own);
            });
        }
        readChunk(0, layer);
        for (auto &t : pool)
            t.join();
        if (failed) {
            // Could not open the file again: read it whole on this thread instead.
            parts.clear();
            parts.emplace_back();
            parts[0].fillers = fillers;
            readRange(layer, 0, std::numeric_limits<GIntBig>::max(), parts[0], encoding);
        }
    }
    GDALClose(ds);
    join(parts, *store, fillers);

    for (auto &f : fillers)
        store->columns.push_back(std::move(f.column));
    if (store->shapeType == ShapeNone && !store->xy.empty())
        store->shapeType = ShapePolygon;
    store->buildIndex();
    result.store = std::move(store);
    return result;
}

std::optional<std::vector<uint32_t>> ogrFilter(const QString &path, const QString &encoding,
                                              const QString &expression, QString *error)
{
    ensureGdal();
    QuietErrors quiet;
    GDALDataset *ds = openShapefile(path, encoding);
    if (!ds || ds->GetLayerCount() != 1) {
        if (ds)
            GDALClose(ds);
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        return std::nullopt;
    }
    OGRLayer *layer = ds->GetLayer(0);
    if (layer->SetAttributeFilter(expression.toUtf8().constData()) != OGRERR_NONE) {
        if (error)
            *error = QStringLiteral("invalid expression: %1 (%2)").arg(expression, quiet.last());
        GDALClose(ds);
        return std::nullopt;
    }
    layer->SetIgnoredFields(nullptr);
    std::vector<uint32_t> ids;
    layer->ResetReading();
    while (true) {
        std::unique_ptr<OGRFeature> f(layer->GetNextFeature());
        if (!f)
            break;
        ids.push_back(uint32_t(f->GetFID()));
    }
    const bool failed = CPLGetLastErrorType() >= CE_Failure && ids.empty();
    GDALClose(ds);
    if (failed) {
        if (error)
            *error = QStringLiteral("invalid expression: %1 (%2)").arg(expression, quiet.last());
        return std::nullopt;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace mapkit
