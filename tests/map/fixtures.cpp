/*
 * Writes small shapefiles through GDAL's "ESRI Shapefile" driver and patches single bytes of a
 * finished table. writeShapefile works in a fixed order, dataset, layer, fields, features, and
 * closing the dataset completes the files on disk. writePlan calls it three times with built-in
 * shapes, while setLdid edits a .dbf that has already been closed. Failures are reported through
 * the return value.
 */
#include "fixtures.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogrsf_frmts.h>
#include <cpl_string.h>

#include <QDir>
#include <QFile>

#include <memory>

namespace fixtures {

QString writeShapefile(const QString &dir, const QString &name, int geometryType,
                       const std::vector<FieldDef> &fields, const std::vector<Feature> &features,
                       const QString &encoding)
{
    // Has to come before the driver lookup; further calls do not register the drivers twice.
    GDALAllRegister();
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver)
        return {};
    const QString path = QDir(dir).filePath(name + QStringLiteral(".shp"));
    // Zero width, height and bands ask for a dataset that holds vector layers only.
    GDALDataset *ds = driver->Create(QFile::encodeName(path).constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds)
        return {};
    CPLStringList options;
    // Tests for null, not for empty: an empty encoding still has to reach the driver as an option.
    if (!encoding.isNull())
        options.SetNameValue("ENCODING", encoding.toUtf8().constData());
    OGRLayer *layer = ds->CreateLayer(name.toUtf8().constData(), nullptr, OGRwkbGeometryType(geometryType), options.List());
    if (!layer) {
        GDALClose(ds);
        return {};
    }
    for (const FieldDef &f : fields) {
        // Fields are created in the order of the list, so the index i used for the values below is
        // also the layer's field index.
        OGRFieldType t = f.type == FieldDef::Integer ? OFTInteger : (f.type == FieldDef::Real ? OFTReal : OFTString);
        OGRFieldDefn defn(f.name.constData(), t);
        if (f.width > 0)
            defn.SetWidth(f.width);
        if (f.type == FieldDef::Real)
            defn.SetPrecision(3);
        layer->CreateField(&defn);
    }
    for (const Feature &fe : features) {
        auto *f = OGRFeature::CreateFeature(layer->GetLayerDefn());
        if (!fe.wkt.isEmpty()) {
            OGRGeometry *g = nullptr;
            OGRGeometryFactory::createFromWkt(fe.wkt.constData(), nullptr, &g);
            // The feature takes over the geometry, so it is not freed here.
            f->SetGeometryDirectly(g);
        }
        // Stops at the shorter list, so a feature may give fewer values than there are fields.
        for (size_t i = 0; i < fe.values.size() && i < fields.size(); ++i) {
            const QVariant &v = fe.values[i];
            if (!v.isValid())
                continue;
            // Bytes are passed on unconverted. Without this branch they would reach the last one
            // and go through QString and UTF-8.
            if (v.typeId() == QMetaType::QByteArray)
                f->SetField(int(i), v.toByteArray().constData());
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                f->SetField(int(i), GIntBig(v.toLongLong()));
            else if (v.typeId() == QMetaType::Double)
                f->SetField(int(i), v.toDouble());
            else
                f->SetField(int(i), v.toString().toUtf8().constData());
        }
        // The result is kept so that the feature can be destroyed before either way out.
        const bool written = layer->CreateFeature(f) == OGRERR_NONE;
        OGRFeature::DestroyFeature(f);
        if (!written) {
            GDALClose(ds);
            return {};
        }
    }
    // Must happen before the path is handed out, as buffered data is written on closing.
    GDALClose(ds);
    return path;
}

bool setLdid(const QString &dbfPath, unsigned char ldid)
{
    QFile f(dbfPath);
    // ReadWrite keeps the contents; WriteOnly alone would cut the file to nothing.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(29))
        return false;
    const char c = char(ldid);
    return f.write(&c, 1) == 1;
}

bool writePlan(const QString &dir)
{
    using FD = FieldDef;
    // Blocks: a 100x100 square with a 40x40 hole, a neighbour, a two-part block, a null shape.
    const std::vector<FD> blockFields = {{"otno", FD::Text, 10}, {"per_map", FD::Text, 10},
                                         {"area", FD::Real, 12}, {"zone", FD::Text, 10},
                                         {"num", FD::Integer, 6}};
    // The areas match the shapes: 100 * 100 - 40 * 40 = 8400 for the block with the hole, and 2 *
    // 50 * 50 = 5000 for the two-part one. Block number 12 occurs twice and is told apart by
    // per_map.
    const std::vector<Feature> blocks = {
        {"POLYGON ((0 0,100 0,100 100,0 100,0 0),(30 30,30 70,70 70,70 30,30 30))",
         {"12", "300", 8400.0, "A", 1}},
        {"POLYGON ((100 0,200 0,200 100,100 100,100 0))", {"12", "301", 10000.0, "B", 2}},
        {"MULTIPOLYGON (((0 200,50 200,50 250,0 250,0 200)),((150 200,200 200,200 250,150 250,150 200)))",
         {"O'Neil", "300", 5000.0, QVariant(), 3}},
        {"", {"99", "302", 0.0, "A", QVariant()}},
    };
    const std::vector<FD> roadFields = {{"name", FD::Text, 20}};
    const std::vector<Feature> roads = {
        {"LINESTRING (0 150,200 150)", {"Main"}},
        {"LINESTRING (250 0,250 250)", {"Side"}},
    };
    const std::vector<FD> poleFields = {{"id", FD::Integer, 6}};
    const std::vector<Feature> poles = {
        {"POINT (10 160)", {7}},
        {"POINT (300 300)", {8}},
    };
    return !writeShapefile(dir, QStringLiteral("blocks"), wkbPolygon, blockFields, blocks).isEmpty()
        && !writeShapefile(dir, QStringLiteral("roads"), wkbLineString, roadFields, roads).isEmpty()
        && !writeShapefile(dir, QStringLiteral("poles"), wkbPoint, poleFields, poles).isEmpty();
}

} // namespace fixtures
