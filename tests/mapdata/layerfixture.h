/*
 * Writes small shapefiles with known shapes and attributes for tests to load. The writers build
 * their geometries as locals and pass pointers to writeShapefile, which creates the dataset, fills
 * it and closes it before returning. Block polygons and block number points both come from the
 * table in blocks(), and a feature's index is its row there. writePlan goes through planFiles()
 * and picks a writer by file name. Failure is reported as false, and files written up to then stay
 * in the folder.
 */
#pragma once
// Small plans for the layer-stack and map-tool tests, written with GDAL into a folder: the
// thirteen shapefiles of the plan and, when asked, urbixdb.mdb with its update date.
//
// The plan covers 0..1000 x 0..1000 map units. Blocks of ot.shp (otcn_id, otno, per_map, area):
//   812 at 100..200 x 100..200, area 1000
//    57 at 400..500 x 400..500, area 2500   overlapping
//    58 at 450..550 x 450..550, area 1000   57 in 450..500
//    90 at 700..800 x 100..200, area 0      (no zoom)
// details covers 150..200 x 150..200 in black (above the blocks, shown); nothing else is shown
// over the blocks.
// Header-only: linked by more than one test folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <functional>
#include <vector>

namespace fixture {

// Edges in map units, given by position in the initialisers, so the order matters: {700, 100, 800,
// 200} is x 700..800, y 100..200. boxPolygon does not sort them.
struct Box
{
    double left, bottom, right, top;
};

struct Field
{
    // Borrowed pointer, so the text must outlive the call that writes the file; string literals
    // do.
    const char *name;
    OGRFieldType type;
};

using FeatureFill = std::function<void(OGRFeature &feature, int index)>;

// Goes round clockwise, the direction shapefiles use for outer rings, and repeats the first corner
// to close the ring. addRing copies the ring, so the local one may go out of scope.
inline OGRPolygon boxPolygon(const Box &b)
{
    OGRLinearRing ring;
    ring.addPoint(b.left, b.bottom);
    ring.addPoint(b.left, b.top);
    ring.addPoint(b.right, b.top);
    ring.addPoint(b.right, b.bottom);
    ring.addPoint(b.left, b.bottom);
    OGRPolygon poly;
    poly.addRing(&ring);
    return poly;
}

// Writes folder/fileName (a .shp) with one feature per geometry.
inline bool writeShapefile(const QString &folder, const QString &fileName, OGRwkbGeometryType type,
                           const std::vector<Field> &fields, const std::vector<OGRGeometry *> &geoms,
                           const FeatureFill &fill = {})
{
    GDALAllRegister();
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver)
        return false;
    const QByteArray path = QDir(folder).filePath(fileName).toUtf8();
    // Zero sizes and bands with GDT_Unknown ask GDAL for a vector dataset, not a raster.
    GDALDataset *ds = driver->Create(path.constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds)
        return false;
    // Attribute text is stored as UTF-8, which the Greek region name in per.shp needs.
    const char *options[] = {"ENCODING=UTF-8", nullptr};
    OGRLayer *layer = ds->CreateLayer(QFileInfo(fileName).baseName().toUtf8().constData(), nullptr,
                                      type, const_cast<char **>(options));
    // From here a failure only clears ok, so that control still reaches GDALClose. The && tests
    // also keep a null layer from being used.
    bool ok = layer != nullptr;
    for (const Field &f : fields) {
        OGRFieldDefn def(f.name, f.type);
        ok = ok && layer->CreateField(&def) == OGRERR_NONE;
    }
    for (size_t i = 0; ok && i < geoms.size(); ++i) {
        OGRFeature *feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
        // SetGeometry copies the geometry, so the caller keeps ownership and may pass addresses of
        // locals.
        feature->SetGeometry(geoms[i]);
        if (fill)
            fill(*feature, int(i));
        ok = layer->CreateFeature(feature) == OGRERR_NONE;
        OGRFeature::DestroyFeature(feature);
    }
    // Closing flushes the files to disk and frees the dataset; until then a reader could find them
    // incomplete.
    GDALClose(ds);
    return ok;
}

inline bool writeBoxes(const QString &folder, const QString &fileName, const std::vector<Box> &boxes,
                       const std::vector<Field> &fields = {}, const FeatureFill &fill = {})
{
    // Fill polys completely before taking addresses: a later push_back could move the polygons and
    // leave the pointers in geoms dangling.
    std::vector<OGRPolygon> polys;
    for (const Box &b : boxes)
        polys.push_back(boxPolygon(b));
    std::vector<OGRGeometry *> geoms;
    for (OGRPolygon &p : polys)
        geoms.push_back(&p);
    return writeShapefile(folder, fileName, wkbPolygon, fields, geoms, fill);
}

// The ID field is declared but gets no value, as no fill function is passed.
inline bool writeLine(const QString &folder, const QString &fileName, double x0, double y0,
                      double x1, double y1)
{
    OGRLineString line;
    line.addPoint(x0, y0);
    line.addPoint(x1, y1);
    return writeShapefile(folder, fileName, wkbLineString, {{"ID", OFTInteger}}, {&line});
}

// Writes folder/fileName with one square polygon of about vertices points, so that the file is
// as big as a town's layer.
inline bool writeBigPolygon(const QString &folder, const QString &fileName, int vertices)
{
    // Each loop stops one step short of its corner, which the next loop adds, so no corner is
    // doubled. With 16 vertices, side is 4 and the first edge has x = 100, 300, 500, 700. The
    // division drops remainders: 10 vertices give side 2, so 8 points before closing.
    OGRLinearRing ring;
    const int side = vertices / 4;
    for (int i = 0; i < side; ++i)
        ring.addPoint(100 + 800.0 * i / side, 100);
    for (int i = 0; i < side; ++i)
        ring.addPoint(900, 100 + 800.0 * i / side);
    for (int i = 0; i < side; ++i)
        ring.addPoint(900 - 800.0 * i / side, 900);
    for (int i = 0; i < side; ++i)
        ring.addPoint(100, 900 - 800.0 * i / side);
    // The last loop ends short of (100, 100), so this adds the start point once more.
    ring.closeRings();
    OGRPolygon poly;
    poly.addRing(&ring);
    return writeShapefile(folder, fileName, wkbPolygon, {{"ID", OFTInteger}}, {&poly});
}

// One row of the block table. The id is a number, but otno and perMap are text, matching the
// OFTString fields they are written to.
struct Block
{
    int id;
    const char *otno;
    const char *perMap;
    double area;
    Box box;
};

// Built on the first call and then shared. Row order is the feature order in the files made from
// it.
inline const std::vector<Block> &blocks()
{
    static const std::vector<Block> b = {
        {812, "12", "300", 1000, {100, 100, 200, 200}},
        {57, "3", "301", 2500, {400, 400, 500, 500}},
        {58, "4", "301", 1000, {450, 450, 550, 550}},
        {90, "7", "302", 0, {700, 100, 800, 200}},
    };
    return b;
}

// The fill function captures nothing: it finds its row again by feature index, which works because
// boxes is filled in table order.
inline bool writeBlocks(const QString &folder, const QString &fileName = QStringLiteral("ot.shp"))
{
    std::vector<Box> boxes;
    for (const Block &b : blocks())
        boxes.push_back(b.box);
    return writeBoxes(folder, fileName, boxes,
                      {{"otcn_id", OFTInteger}, {"otno", OFTString}, {"per_map", OFTString},
                       {"area", OFTReal}},
                      [](OGRFeature &f, int i) {
                          const Block &b = blocks()[size_t(i)];
                          f.SetField("otcn_id", b.id);
                          f.SetField("otno", b.otno);
                          f.SetField("per_map", b.perMap);
                          f.SetField("area", b.area);
                      });
}

inline bool writeBlockNumbers(const QString &folder, const QString &fileName)
{
    // Each number sits at the middle of its box, so block 812 gets (150, 150). As in writeBoxes,
    // the pointers are taken once the vector has stopped growing.
    std::vector<OGRPoint> points;
    for (const Block &b : blocks())
        points.emplace_back((b.box.left + b.box.right) / 2, (b.box.bottom + b.box.top) / 2);
    std::vector<OGRGeometry *> geoms;
    for (OGRPoint &p : points)
        geoms.push_back(&p);
    return writeShapefile(folder, fileName, wkbPoint, {{"otno", OFTString}}, geoms,
                          [](OGRFeature &f, int i) { f.SetField("otno", blocks()[size_t(i)].otno); });
}

// The thirteen files of the plan, in the stack's order.
inline const QStringList &planFiles()
{
    // A name added here also needs a branch in writePlan, which passes over a name it does not
    // know without reporting failure.
    static const QStringList files = {"akto.shp", "land.shp", "sea.shp", "kx.shp", "ot.shp",
                                      "oikodom.shp", "odoi.shp", "train.shp", "detail.shp",
                                      "rigma.shp", "notes.shp", "ottxt.shp", "per.shp"};
    return files;
}

// Writes the plan's files into folder, but for those named in skip. upperCase writes OT.SHP,
// OT.SHX, OT.DBF and so on.
inline bool writePlan(const QString &folder, const QStringList &skip = {}, bool upperCase = false)
{
    // After the first failure the && tests keep later files from being written. Names in skip must
    // match planFiles() exactly, in lower case even when upperCase is set.
    bool ok = true;
    const Box whole{0, 0, 1000, 1000};
    for (const QString &file : planFiles()) {
        if (skip.contains(file))
            continue;
        if (file == "akto.shp")
            ok = ok && writeLine(folder, file, 0, 0, 1000, 0);
        else if (file == "land.shp")
            ok = ok && writeBoxes(folder, file, {{0, 0, 1000, 800}});
        else if (file == "sea.shp")
            ok = ok && writeBoxes(folder, file, {{0, 800, 1000, 1000}});
        else if (file == "kx.shp")
            ok = ok && writeBoxes(folder, file, {{90, 90, 210, 210}});
        else if (file == "ot.shp")
            ok = ok && writeBlocks(folder, file);
        else if (file == "oikodom.shp")
            ok = ok && writeBoxes(folder, file, {{100, 100, 110, 200}});
        else if (file == "odoi.shp" || file == "notes.shp")
            ok = ok && writeBoxes(folder, file, {{300, 300, 320, 310}});
        else if (file == "train.shp")
            ok = ok && writeLine(folder, file, 0, 250, 1000, 250);
        else if (file == "detail.shp")
            ok = ok && writeBoxes(folder, file, {{150, 150, 200, 200}});
        else if (file == "rigma.shp")
            ok = ok && writeLine(folder, file, 0, 900, 1000, 900);
        else if (file == "ottxt.shp")
            ok = ok && writeBlockNumbers(folder, file);
        else if (file == "per.shp")
            ok = ok && writeBoxes(folder, file, {whole}, {{"PER_ID", OFTInteger}, {"Region_nam", OFTString}},
                                  [](OGRFeature &f, int) {
                                      // The same value as block 812's per_map, but a number here
                                      // and text there.
                                      f.SetField("PER_ID", 300);
                                      f.SetField("Region_nam", "ΚΕΝΤΡΟ");
                                  });
    }
    // Renaming waits until the writers have closed their files. It takes in whatever files the
    // folder holds, including ones that were there before.
    if (ok && upperCase) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files))
            ok = ok && QFile::rename(dir.filePath(name), dir.filePath(name.toUpper()));
    }
    return ok;
}

} // namespace fixture
