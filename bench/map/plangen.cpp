/*
 * Builds a synthetic town plan as three shapefiles of blocks, streets and label points, one of
 * each per grid cell. The grid is sized from the block count, and the paths and extent are handed
 * to the caller before anything is written, so they are also filled in when an existing plan is
 * reused. Otherwise one loop walks the cells row by row and writes all three features of a cell
 * together, which lets a label share its block's number. The datasets are closed before the
 * spatial indexes are built from the files.
 */
#include "plangen.h"

#include <gdal.h>
#include <ogrsf_frmts.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr double Cell = 100.0;     // block pitch, metres
constexpr double Street = 12.0;

// Kept as text because per_map is a string field. The count of 28 is repeated in the region
// arithmetic and the counters of generatePlan, so they must change together.
const char *const Regions[28] = {"300", "301", "302", "303", "304", "305", "306", "307", "308", "309",
                                 "310", "311", "312", "313", "314", "315", "316", "317", "318", "319",
                                 "320", "321", "324", "325", "327", "328", "330", "331"};
const char *const Far[8] = {"0.4", "0.6", "0.8", "1.0", "1.2", "1.6", "2.0", "2.4"};
const char *const Lu[6] = {"ΑΚ", "ΓΚ", "ΑΚ/ΓΚ", "ΚΑ", "ΠΡ", ""};

// Picks a grid about as wide as a 16:9 screen. For 5000 blocks the root is 94.3, so 95 columns,
// and generatePlan then needs 53 rows. The minimum of 1 keeps its divisions by the column count
// valid.
int columnsFor(int n)
{
    return std::max(1, int(std::ceil(std::sqrt(n * 16.0 / 9.0))));
}

// Tells whether a file can be reused by its feature count alone, so a plan made with other shapes
// or attributes but the same n passes.
bool complete(const QString &shp, int n)
{
    GDALDataset *ds = static_cast<GDALDataset *>(GDALOpenEx(shp.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    if (!ds)
        return false;
    const bool ok = ds->GetLayerCount() == 1 && ds->GetLayer(0)->GetFeatureCount() == n;
    GDALClose(ds);
    return ok;
}

// The returned layer belongs to *ds and is valid only until that dataset is closed.
OGRLayer *create(GDALDataset **ds, const QString &path, OGRwkbGeometryType type)
{
    GDALDriver *drv = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    QFile::remove(path);
    *ds = drv->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!*ds)
        return nullptr;
    // Greek letters take one byte each in this code page, so the field widths below hold as many
    // letters as they say.
    const char *opts[] = {"ENCODING=CP1253", nullptr};
    return (*ds)->CreateLayer(QFileInfo(path).completeBaseName().toUtf8().constData(), nullptr, type, const_cast<char **>(opts));
}

void addField(OGRLayer *l, const char *name, OGRFieldType t, int width)
{
    OGRFieldDefn f(name, t);
    f.SetWidth(width);
    if (t == OFTReal)
        f.SetPrecision(2);
    l->CreateField(&f);
}

} // namespace

bool generatePlan(const QString &dir, int n, PlanFiles *files)
{
    GDALAllRegister();
    QDir().mkpath(dir);
    files->blocks = QDir(dir).filePath("blocks.shp");
    files->streets = QDir(dir).filePath("streets.shp");
    files->points = QDir(dir).filePath("labels.shp");
    const int cols = columnsFor(n);
    const int rows = (n + cols - 1) / cols;
    files->width = cols * Cell;
    files->height = rows * Cell;
    if (complete(files->blocks, n) && complete(files->streets, n) && complete(files->points, n))
        return true;

    std::fprintf(stderr, "generating a plan of %d blocks in %s\n", n, qPrintable(dir));
    GDALDataset *bds = nullptr, *sds = nullptr, *pds = nullptr;
    OGRLayer *bl = create(&bds, files->blocks, wkbPolygon);
    OGRLayer *sl = create(&sds, files->streets, wkbLineString);
    OGRLayer *pl = create(&pds, files->points, wkbPoint);
    if (!bl || !sl || !pl)
        return false;
    // The order matters: the SetField calls in the loop address these fields by index, from 0.
    addField(bl, "otcn_id", OFTInteger, 9);
    addField(bl, "otno", OFTString, 6);
    addField(bl, "per_map", OFTString, 4);
    addField(bl, "area", OFTReal, 12);
    addField(bl, "far_map", OFTString, 5);
    addField(bl, "lu_map", OFTString, 10);
    addField(sl, "name", OFTString, 30);
    addField(pl, "otno", OFTString, 6);

    // The fixed seed makes repeated runs of one build produce the same plan for the same n.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> jitter(-5.0, 5.0);
    std::vector<int> perRegionCount(28, 0);
    for (int i = 0; i < n; ++i) {
        const int c = i % cols, r = i / cols;
        // Blocks are inset by half a street, 6 m, and the jitter moves a corner by at most 5 m.
        // Each block therefore stays at least 1 m inside its cell and cannot overlap a neighbour.
        const double x0 = c * Cell + Street / 2, y0 = r * Cell + Street / 2;
        const double s = Cell - Street;
        // Regions are bands of columns, as a town's districts lie side by side.
        const int region = std::min(27, c * 28 / cols);
        OGRLinearRing ring;
        ring.addPoint(x0 + jitter(rng), y0 + jitter(rng));
        ring.addPoint(x0 + s / 2 + jitter(rng), y0 + jitter(rng) / 2);
        ring.addPoint(x0 + s + jitter(rng), y0 + jitter(rng));
        ring.addPoint(x0 + s + jitter(rng) / 2, y0 + s / 2 + jitter(rng));
        ring.addPoint(x0 + s + jitter(rng), y0 + s + jitter(rng));
        // Six points are always added; this one and the one for even i are extra, so i = 1 gives
        // six vertices, i = 2 seven and i = 6 eight.
        if (i % 3 == 0)
            ring.addPoint(x0 + s / 2 + jitter(rng), y0 + s + jitter(rng) / 2);
        ring.addPoint(x0 + jitter(rng), y0 + s + jitter(rng));
        if (i % 2 == 0)
            ring.addPoint(x0 + jitter(rng) / 2, y0 + s / 2 + jitter(rng));
        ring.closeRings();
        OGRPolygon poly;
        poly.addRing(&ring);
        // The courtyard is wound clockwise, against the outer ring, and starts 30.8 m in with
        // sides of 26.4 m, well clear of the jittered edges.
        if (i % 20 == 7) {
            OGRLinearRing hole;
            const double hx = x0 + s * 0.35, hy = y0 + s * 0.35, hs = s * 0.3;
            hole.addPoint(hx, hy);
            hole.addPoint(hx, hy + hs);
            hole.addPoint(hx + hs, hy + hs);
            hole.addPoint(hx + hs, hy);
            hole.closeRings();
            poly.addRing(&hole);
        }
        OGRFeature f(bl->GetLayerDefn());
        f.SetField(0, i + 1);
        // Numbering restarts at 1 in each region, so a block is identified by otno together with
        // per_map, not by otno alone.
        const int no = ++perRegionCount[size_t(region)];
        f.SetField(1, QByteArray::number(no).constData());
        f.SetField(2, Regions[region]);
        f.SetField(3, poly.get_Area());
        // Whole divisions make patches of 7 by 5 blocks with one value, as zones are: column 15,
        // row 12 gives 2 + 2 = 4, the value 1.2.
        f.SetField(4, Far[(c / 7 + r / 5) % 8]);
        const QByteArray lu = QString::fromUtf8(Lu[(c / 11 + r / 13) % 6]).toUtf8();
        f.SetField(5, lu.constData());
        f.SetGeometry(&poly);
        if (bl->CreateFeature(&f) != OGRERR_NONE)
            return false;

        OGRLineString street;
        // Both ends lie exactly on cell corners, so segments of a row join up; only the middle is
        // bent, by at most 1 m.
        street.addPoint(c * Cell, r * Cell);
        street.addPoint(c * Cell + Cell / 2, r * Cell + jitter(rng) / 5);
        street.addPoint(c * Cell + Cell, r * Cell);
        OGRFeature sf(sl->GetLayerDefn());
        sf.SetField(0, QStringLiteral("Οδός %1").arg(r + 1).toUtf8().constData());
        sf.SetGeometry(&street);
        if (sl->CreateFeature(&sf) != OGRERR_NONE)
            return false;

        OGRPoint pt(x0 + s / 2, y0 + s / 2);
        OGRFeature pf(pl->GetLayerDefn());
        pf.SetField(0, QByteArray::number(no).constData());
        pf.SetGeometry(&pt);
        if (pl->CreateFeature(&pf) != OGRERR_NONE)
            return false;
    }
    // Closing flushes the features and headers to disk, which shptree needs in order to read
    // complete files.
    GDALClose(bds);
    GDALClose(sds);
    GDALClose(pds);

    const QString shptree = QStandardPaths::findExecutable("shptree");
    if (!shptree.isEmpty()) {
        for (const QString &shp : {files->blocks, files->streets, files->points}) {
            QProcess p;
            p.start(shptree, {shp});
            p.waitForFinished(-1);
        }
    }
    return true;
}
