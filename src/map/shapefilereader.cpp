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

#include <cmath>
#include <limits>
#include <mutex>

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

GDALDataset *openShapefile(const QString &path, const QString &encoding)
{
    const char *drivers[] = {"ESRI Shapefile", nullptr};
    CPLStringList options;
    if (!encoding.isEmpty())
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

struct ColumnFiller
{
    Column column;
    QHash<QByteArray, uint32_t> index;

    void add(OGRFeature *f, int i)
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
                column.dict.append(QString::fromUtf8(bytes));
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
    GDALDataset *ds = openShapefile(path, encoding);
    if (ds && encoding.isEmpty() && ds->GetLayerCount() == 1) {
        const char *decided = ds->GetLayer(0)->GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE");
        if (!decided || !*decided) {
            GDALClose(ds);
            encoding = QStringLiteral("CP1253");
            ds = openShapefile(path, encoding);
        } else {
            encoding = QString::fromLatin1(decided);
        }
    }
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
        c.name = QString::fromUtf8(fd->GetNameRef());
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
    if (expected > 0) {
        store->boxes.reserve(size_t(expected));
        store->featureParts.reserve(size_t(expected) + 1);
        for (auto &f : fillers) {
            if (f.column.type == Column::Type::String)
                f.column.codes.reserve(size_t(expected));
            else {
                f.column.numbers.reserve(size_t(expected));
                f.column.nulls.reserve(size_t(expected));
            }
        }
    }

    Builder builder{*store};
    layer->ResetReading();
    // Shapefile FIDs are record numbers from 0; a damaged record is kept as one without
    // geometry, so that record numbers stay those of the file.
    GIntBig next = 0;
    const GIntBig limit = expected > 0 ? expected : std::numeric_limits<GIntBig>::max();
    while (next < limit) {
        std::unique_ptr<OGRFeature> f(layer->GetNextFeature());
        if (!f)
            break;
        const GIntBig fid = f->GetFID();
        while (next < fid && next < limit) {      // records the reader skipped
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
            fillers[i].add(f.get(), int(i));
        ++next;
    }
    GDALClose(ds);

    for (auto &f : fillers)
        store->columns.push_back(std::move(f.column));
    if (store->shapeType == ShapeNone && !store->xy.empty())
        store->shapeType = ShapePolygon;
    Rectangle ext;
    for (const auto &b : store->boxes) {
        if (b.minX <= b.maxX)
            ext = ext.united(Rectangle(b.minX, b.minY, b.maxX, b.maxY));
    }
    store->extent = ext;
    store->xy.shrink_to_fit();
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
