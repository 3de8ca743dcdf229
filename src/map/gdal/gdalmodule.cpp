// The GDAL adapter: every call into GDAL/OGR lives in this file, built as a module of its own
// (urbix-gdal) that the program loads the first time it needs GDAL. A plain plan is read without
// it, and the program does not pay for loading GDAL and the hundred libraries it brings.
#include "map/gdaladapter.h"

#include "map/codepage.h"
#include "map/shapefilefiles.h"
#include "map/storejoin.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogrsf_frmts.h>
#include <cpl_error.h>
#include <cpl_string.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

namespace mapkit {

namespace {

void ensureGdal()
{
    static std::once_flag once;
    // Only shapefiles are ever opened: registering every driver would cost more than reading a
    // small layer.
    std::call_once(once, [] { RegisterOGRShape(); });
}

// Silences GDAL's console messages for the life of the object and keeps the last error text.
class QuietErrors
{
public:
    QuietErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); CPLErrorReset(); }
    ~QuietErrors() { CPLPopErrorHandler(); }
    QString last() const { return QString::fromUtf8(CPLGetLastErrorMsg()); }
};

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
    StorePart &store;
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

// Appends field i of f to column. Texts are kept once each (index: the file's bytes -> code)
// and decoded once: GDAL would recode every field of every record with a fresh converter,
// which costs more than reading the file.
void addValue(Column &column, QHash<QByteArray, uint32_t> &index, OGRFeature *f, int i, TextDecoder &decoder)
{
    if (column.type == Column::Type::String) {
        if (!f->IsFieldSetAndNotNull(i)) {
            column.codes.push_back(0);
            return;
        }
        const QByteArray bytes(f->GetFieldAsString(i));
        auto it = index.constFind(bytes);
        if (it == index.cend()) {
            it = index.insert(bytes, uint32_t(column.dict.size()));
            column.dict.append(decoder.decode(bytes));
        }
        column.codes.push_back(*it);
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
            float sec = 0;
            f->GetFieldAsDateTime(i, &y, &m, &d, &h, &mi, &sec, &tz);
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

void addNull(Column &column)
{
    if (column.type == Column::Type::String) {
        column.codes.push_back(0);
    } else {
        column.numbers.push_back(0);
        column.nulls.push_back(1);
    }
}

// Reads records [first, last) of layer into part; the file holds count records. Shapefile FIDs
// are record numbers from 0; a record the reader skips (damaged, or marked deleted in the .dbf)
// is kept as one without geometry, so that record numbers stay those of the file, also where
// skipped records end a range or the file. A record GDAL failed on (its shape or attribute row
// lies beyond the end of a file cut short, or is broken) is counted in part.damaged, but for one
// beyond the .dbf's last row (attributeRows), which the caller counts whole.
// vertexBudget: the vertices the .shp can hold (every one takes 16 bytes of it), shared by the
// ranges. An index whose entries point many times at one big record would have the store hold
// that record as often, far more than the file; a record beyond the budget is kept without
// geometry and counted damaged.
void readRange(OGRLayer *layer, GIntBig first, GIntBig last, GIntBig count, StorePart &part,
               const QString &encoding, GIntBig attributeRows, std::atomic<qint64> &vertexBudget)
{
    TextDecoder decoder(encoding);
    Builder builder{part};
    std::vector<QHash<QByteArray, uint32_t>> indexes(part.columns.size());
    if (first > 0) {
        if (layer->SetNextByIndex(first) != OGRERR_NONE)
            return;
    } else {
        layer->ResetReading();
    }
    GIntBig next = first;
    auto skipTo = [&](GIntBig fid) {
        for (; next < fid; ++next) {
            builder.endFeature();
            for (Column &c : part.columns)
                addNull(c);
        }
    };
    while (next < last) {
        CPLErrorReset();
        std::unique_ptr<OGRFeature> f(layer->GetNextFeature());
        const bool failed = CPLGetLastErrorType() >= CE_Failure;
        if (!f)
            break;
        const GIntBig fid = f->GetFID();
        if (fid >= last)
            break;
        skipTo(fid);
        const size_t vertices = part.xy.size(), partsBefore = part.partVertices.size();
        builder.geometry(f->GetGeometryRef());
        const qint64 added = qint64(part.xy.size() - vertices) / 2;
        bool overBudget = false;
        if (added > 0 && vertexBudget.fetch_sub(added) < added) {
            part.xy.resize(vertices);
            part.partVertices.resize(partsBefore);
            overBudget = true;
        }
        if ((failed && fid < attributeRows) || overBudget)
            ++part.damaged;
        builder.endFeature();
        for (size_t i = 0; i < part.columns.size(); ++i)
            addValue(part.columns[i], indexes[i], f.get(), int(i), decoder);
        ++next;
    }
    skipTo(std::min(last, count));
}

// The number of rows of the .dbf among files: those its header declares, or fewer when the file
// is cut short of them; -1 without a .dbf (or one too short for a header). GDAL reads a .dbf with
// fewer rows than the .shp has shapes without a word, giving the shapes beyond it no attributes,
// and may stop at the end of a .dbf cut short.
GIntBig attributeRowCount(char **files)
{
    for (char **f = files; f && *f; ++f) {
        const QString name = QString::fromUtf8(*f);
        if (!name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
            continue;
        QFile dbf(name);
        if (!dbf.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray head = dbf.read(12);
        if (head.size() < 12)
            return -1;
        const auto b = [&](int i) { return GIntBig(quint8(head[i])); };
        const GIntBig declared = b(4) | b(5) << 8 | b(6) << 16 | b(7) << 24;
        const GIntBig headerBytes = b(8) | b(9) << 8;
        const GIntBig rowBytes = b(10) | b(11) << 8;
        if (rowBytes <= 0 || dbf.size() < headerBytes)
            return declared;
        return std::min(declared, (dbf.size() - headerBytes) / rowBytes);
    }
    return -1;
}

QString sourceEncoding(const QString &openPath)
{
    ensureGdal();
    QuietErrors quiet;
    QString encoding;
    if (GDALDataset *probe = openShapefile(openPath, QString())) {
        if (probe->GetLayerCount() == 1) {
            const char *decided = probe->GetLayer(0)->GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE");
            if (decided && *decided)
                encoding = QString::fromLatin1(decided);
        }
        GDALClose(probe);
    }
    return encoding;
}

ShapefileRead readLayer(const QString &path, const QString &openPath, const QString &encoding, qint64 shpBytes)
{
    ensureGdal();
    QuietErrors quiet;
    ShapefileRead result;
    GDALDataset *ds = openShapefile(openPath, QString(), true);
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
    std::vector<Column> fields(size_t(defn->GetFieldCount()));
    TextDecoder names(encoding);
    for (int i = 0; i < defn->GetFieldCount(); ++i) {
        OGRFieldDefn *fd = defn->GetFieldDefn(i);
        Column &c = fields[size_t(i)];
        c.name = names.decode(QByteArray(fd->GetNameRef()));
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
    char **fileList = ds->GetFileList();
    GIntBig attributeRows = attributeRowCount(fileList);
    CSLDestroy(fileList);
    if (attributeRows < 0)
        attributeRows = std::numeric_limits<GIntBig>::max();   // no .dbf: no attributes to miss
    const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // Big files are read in ranges of records, each by its own thread with its own handle on
    // the file (GDAL handles are not shared between threads); the ranges are then joined.
    const int chunks = expected > 40000 ? int(std::min<GIntBig>(threads, expected / 20000)) : 1;
    std::vector<StorePart> parts(static_cast<size_t>(chunks));
    for (StorePart &p : parts)
        p.columns = fields;
    std::atomic<qint64> vertexBudget = shpBytes / 16;
    auto readChunk = [&](int k, OGRLayer *from) {
        const GIntBig first = expected * k / chunks;
        const GIntBig last = k == chunks - 1 ? std::numeric_limits<GIntBig>::max() : expected * (k + 1) / chunks;
        readRange(from, first, last, expected, parts[size_t(k)], encoding, attributeRows, vertexBudget);
    };
    if (chunks == 1) {
        readChunk(0, layer);
    } else {
        std::vector<std::thread> pool;
        std::atomic<bool> failed = false;
        for (int k = 1; k < chunks; ++k) {
            pool.emplace_back([&, k] {
                QuietErrors quietHere;
                GDALDataset *own = openShapefile(openPath, QString(), true);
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
            parts.assign(1, StorePart());
            parts[0].columns = fields;
            vertexBudget = shpBytes / 16;
            readRange(layer, 0, std::numeric_limits<GIntBig>::max(), expected, parts[0], encoding, attributeRows,
                      vertexBudget);
        }
    }
    GDALClose(ds);
    for (const StorePart &p : parts)
        result.damaged += int(p.damaged);
    result.announced = int(std::max<GIntBig>(expected, 0));
    // Shapes beyond the .dbf's last row have no attributes, whether GDAL gave them or not.
    result.damaged += int(std::max<GIntBig>(0, expected - attributeRows));
    joinParts(parts, *store);
    if (store->shapeType == ShapeNone && !store->xy.empty())
        store->shapeType = ShapePolygon;
    store->buildIndex();
    result.store = std::move(store);
    return result;
}

std::optional<std::vector<uint32_t>> filterLayer(const QString &path, const QString &encoding, const QString &expression,
                                                QString *error)
{
    ensureGdal();
    QuietErrors quiet;
    const ShapefileFiles files(path);
    GDALDataset *ds = openShapefile(files.openPath(), encoding);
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

} // namespace

} // namespace mapkit

extern "C" Q_DECL_EXPORT const mapkit::GdalAdapter *urbix_gdal_adapter(int version)
{
    static const mapkit::GdalAdapter adapter{&mapkit::sourceEncoding, &mapkit::readLayer, &mapkit::filterLayer};
    return version == mapkit::GdalAdapter::Version ? &adapter : nullptr;
}
