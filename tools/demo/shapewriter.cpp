/*
 * Writes one shapefile through OGR, using a single feature object that is filled, stored and
 * emptied again for each record. The constructor creates the dataset, the layer and the fields;
 * the setters then fill the feature, and an add call builds a geometry and passes it to write(),
 * which stores both. The first failure in setup leaves no feature, so later setters and adds have
 * no effect. close() releases everything and reports whether an error was kept.
 */
#include "shapewriter.h"

#include "cp1253.h"

#include <QDir>
#include <QFile>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace demo {

namespace {

// The date written into every DBF header: a fixed one, so that runs give the same bytes.
constexpr const char *kDbfDate = "2003-06-15";

// Returns a closed ring in the wanted direction, taking a negative signedArea as clockwise. With
// clockwise asked for and an area of +50, four points are read as 3, 2, 1, 0 and point 3 is
// repeated to close. The input must have at least one point, and the caller takes ownership of the
// result.
OGRLinearRing *toRing(const Ring &r, bool clockwise)
{
    auto *ring = new OGRLinearRing;
    ring->setNumPoints(int(r.size()) + 1, FALSE);
    const bool flip = (signedArea(r) < 0) != clockwise;
    const int n = int(r.size());
    for (int i = 0; i < n; ++i) {
        const Pt &p = r[std::size_t(flip ? n - 1 - i : i)];
        ring->setPoint(i, p.x, p.y);
    }
    const Pt &first = r[std::size_t(flip ? n - 1 : 0)];
    ring->setPoint(n, first.x, first.y);
    return ring;
}

OGRLineString *toLineString(const Line &l)
{
    auto *ls = new OGRLineString;
    ls->setNumPoints(int(l.size()), FALSE);
    for (int i = 0; i < int(l.size()); ++i)
        ls->setPoint(i, l[std::size_t(i)].x, l[std::size_t(i)].y);
    return ls;
}

} // namespace

ShapeWriter::ShapeWriter(const QString &folder, const QString &baseName, ShapeKind kind,
                         const std::vector<FieldDef> &fields, TextEncoding encoding)
    : mFolder(folder), mBaseName(baseName), mEncoding(encoding)
{
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver) {
        mError = QStringLiteral("GDAL has no shapefile driver");
        return;
    }
    const QByteArray path = QDir(folder).filePath(baseName + QStringLiteral(".shp")).toLocal8Bit();
    if (QFile::exists(QString::fromLocal8Bit(path)))
        driver->Delete(path.constData());   // an earlier plan's file of that name
    // Clears any older message, so that the text reported below belongs to this creation.
    CPLErrorReset();
    mDataset = driver->Create(path.constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!mDataset) {
        mError = QStringLiteral("cannot create %1: %2").arg(QString::fromLocal8Bit(path),
                                                            QString::fromUtf8(CPLGetLastErrorMsg()));
        return;
    }
    OGRSpatialReference srs;
    srs.importFromEPSG(2100);
    const OGRwkbGeometryType type = kind == ShapeKind::Point ? wkbPoint
        : kind == ShapeKind::Line ? wkbLineString : wkbPolygon;
    CPLStringList options;
    options.SetNameValue("ENCODING", encoding == TextEncoding::Cp1253WithCpg ? "1253" : "");
    options.SetNameValue("DBF_DATE_LAST_UPDATE", kDbfDate);
    options.SetNameValue("SPATIAL_INDEX", "NO");
    mLayer = mDataset->CreateLayer(baseName.toUtf8().constData(), &srs, type, options.List());
    if (!mLayer) {
        mError = QStringLiteral("cannot create layer %1: %2").arg(baseName, QString::fromUtf8(CPLGetLastErrorMsg()));
        return;
    }
    // The order of this list fixes the index that the setters take: the third entry is field 2.
    for (const FieldDef &f : fields) {
        OGRFieldDefn def(f.name, f.kind == FieldKind::Integer ? OFTInteger
                                 : f.kind == FieldKind::Real ? OFTReal : OFTString);
        def.SetWidth(f.width);
        def.SetPrecision(f.precision);
        if (mLayer->CreateField(&def) != OGRERR_NONE) {
            mError = QStringLiteral("cannot add field %1 to %2").arg(QString::fromLatin1(f.name), baseName);
            return;
        }
    }
    // Reached only when every step above succeeded; a null mFeature is what turns the setters and
    // write() into no-ops.
    mFeature = OGRFeature::CreateFeature(mLayer->GetLayerDefn());
}

ShapeWriter::~ShapeWriter()
{
    close();
}

void ShapeWriter::setInt(int field, int value)
{
    if (mFeature)
        mFeature->SetField(field, value);
}

void ShapeWriter::setReal(int field, double value)
{
    if (mFeature)
        mFeature->SetField(field, value);
}

void ShapeWriter::setText(int field, const QString &value)
{
    if (!mFeature)
        return;
    // With a declared code page OGR converts from UTF-8; without one it stores the bytes given.
    const QByteArray bytes = mEncoding == TextEncoding::Cp1253WithCpg ? value.toUtf8() : toCp1253(value);
    mFeature->SetField(field, bytes.constData());
}

// Takes ownership of the geometry on both paths: it is deleted here when the writer is unusable,
// otherwise the feature holds it until the next geometry replaces it.
void ShapeWriter::write(OGRGeometry *geometry)
{
    if (!mFeature || !isValid()) {
        delete geometry;
        return;
    }
    mFeature->SetGeometryDirectly(geometry);
    // CreateFeature() leaves the new record's id in the feature. As the same object is used again,
    // the id is cleared so that each call asks for a new record.
    mFeature->SetFID(OGRNullFID);
    if (mLayer->CreateFeature(mFeature) != OGRERR_NONE)
        mError = QStringLiteral("cannot write to %1: %2").arg(mBaseName, QString::fromUtf8(CPLGetLastErrorMsg()));
    ++mCount;
    // Without this reset, a field not set for the next record would repeat this record's value.
    for (int i = 0; i < mFeature->GetFieldCount(); ++i)
        mFeature->SetFieldNull(i);
}

void ShapeWriter::addPoint(Pt p)
{
    write(new OGRPoint(p.x, p.y));
}

void ShapeWriter::addLine(const Line &line)
{
    write(toLineString(line));
}

// Stores all lines as one feature with several parts, which the shapefile line type allows
// although the layer is declared with the single type.
void ShapeWriter::addLines(const std::vector<Line> &lines)
{
    auto *ml = new OGRMultiLineString;
    for (const Line &l : lines)
        ml->addGeometryDirectly(toLineString(l));
    write(ml);
}

void ShapeWriter::addRing(const Ring &ring)
{
    auto *poly = new OGRPolygon;
    poly->addRingDirectly(toRing(ring, true));
    write(poly);
}

void ShapeWriter::addPolygons(const std::vector<Polygon> &polygons)
{
    auto *mp = new OGRMultiPolygon;
    for (const Polygon &p : polygons) {
        auto *poly = new OGRPolygon;
        // Ring 0 is the outline and goes clockwise; the rings after it are holes and go the other
        // way, as shapefiles expect.
        for (std::size_t k = 0; k < p.size(); ++k)
            poly->addRingDirectly(toRing(p[k], k == 0));
        mp->addGeometryDirectly(poly);
    }
    write(mp);
}

// May be called more than once, as the destructor does after an explicit call, because the
// pointers are nulled. The feature goes first, since it refers to the layer's definition, which
// belongs to the dataset.
bool ShapeWriter::close()
{
    if (mFeature) {
        OGRFeature::DestroyFeature(mFeature);
        mFeature = nullptr;
    }
    if (mDataset) {
        GDALClose(mDataset);
        mDataset = nullptr;
        mLayer = nullptr;
        // Done after GDALClose(), when the driver has finished with its files.
        if (mEncoding == TextEncoding::Undeclared)
            QFile::remove(QDir(mFolder).filePath(mBaseName + QStringLiteral(".cpg")));
    }
    return isValid();
}

} // namespace demo
