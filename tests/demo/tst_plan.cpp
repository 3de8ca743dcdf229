// The demo plan as an independent reader sees it: GDAL for the shapefiles, mdbtools' commands
// for the database, unrtf for the land-use documents.
#include "mapdata/regions.h"
#include "planreader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

using namespace plantest;

namespace {

// Lets a unique_ptr close its dataset through GDALClose(), also when a failed QVERIFY leaves the
// test early.
struct DatasetCloser
{
    void operator()(GDALDataset *d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// Null when GDAL cannot open the file, so callers check the result first. Without encoding the
// driver settles the code page from the files themselves; with it, the ENCODING option overrides
// them and the texts are decoded from that code page to UTF-8.
Dataset openShape(const QString &path, const char *encoding = nullptr)
{
    CPLStringList options;
    if (encoding)
        options.SetNameValue("ENCODING", encoding);
    return Dataset(GDALDataset::Open(path.toLocal8Bit().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                     nullptr, options.List(), nullptr));
}

// An unreadable file and an empty one both give an empty array, so a caller that indexes into the
// bytes has to check the size first.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Runs the generator and checks what it wrote. initTestCase() makes plan a, which most tests read,
// and plan b with the same options for the byte comparison. Qt Test calls the slots in the order
// they are declared, and a slot ending in _data supplies the rows for the test of the same name.
// Tests that generate another plan write it to a folder of its own, so a and b stay as they were
// made.
class TestPlan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void badOptions_data();
    void badOptions();
    void layers_data();
    void layers();
    void polygonsAreValid_data();
    void polygonsAreValid();
    void undeclaredCodePageReadsAsGreek();
    void regionsLayerCarriesTheRegionList();
    void blocksAndTermsRowsMatch();
    void blocksLieInTheirRegion();
    void blocksKeepOffTheSea();
    void blocksDoNotOverlap();
    void blockNumbersLieOnTheirBlocks();
    void plotLinesAndGardensLieInTheirBlocks_data();
    void plotLinesAndGardensLieInTheirBlocks();
    void unwritableFolderIsReported();
    void zoneFieldsAgreeWithTerms();
    void regionExtentsContainRegions();
    void datadateHoldsOneDate();
    void sameSeedSameBytes();
    void otherSeedOtherTown();
    void jetVersions_data();
    void jetVersions();
    void landUseDocumentsReadAsGreek();
    void planLiesBesideTheExecutable();

private:
    // The path of a file in plan a; the folder name matches the one initTestCase() passes to
    // --out.
    QString a(const QString &name) const { return QDir(mDir.path()).filePath(QStringLiteral("a/") + name); }

    // Deleted with its contents together with the test object, so the plans made at the start last
    // for all tests.
    QTemporaryDir mDir;
};

void TestPlan::initTestCase()
{
    // A failed check in this slot ends the run before the first test function, so the tests can
    // take plan a as given.
    QVERIFY(mDir.isValid());
    // GDAL opens nothing until its drivers are registered, so openShape() depends on this call.
    GDALAllRegister();
    // Both runs get the same block count and seed. sameSeedSameBytes() relies on the folder being
    // the only difference between them.
    for (const char *sub : {"a", "b"}) {
        const Run r = run(generator(), {QStringLiteral("--out"), QDir(mDir.path()).filePath(QLatin1String(sub)),
                                        QStringLiteral("--blocks"), QStringLiteral("600"),
                                        QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--quiet")});
        QVERIFY2(r.exitCode == 0, r.err.constData());
    }
}

// Each row has a single fault, so a wrong status points to one rule. The first row leaves out the
// folder; the others give a valid one, so that it is not the folder they fail on.
void TestPlan::badOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no folder") << QStringList{QStringLiteral("--blocks"), QStringLiteral("10")};
    QTest::newRow("blocks not a number") << QStringList{QStringLiteral("--out"), mDir.path(),
                                                        QStringLiteral("--blocks"), QStringLiteral("many")};
    QTest::newRow("no blocks") << QStringList{QStringLiteral("--out"), mDir.path(), QStringLiteral("--blocks"),
                                              QStringLiteral("0")};
    QTest::newRow("jet 5") << QStringList{QStringLiteral("--out"), mDir.path(), QStringLiteral("--jet"),
                                          QStringLiteral("5")};
}

void TestPlan::badOptions()
{
    QFETCH(QStringList, args);
    const Run r = run(generator(), args);
    // Status 2 with the usage text stands for wrong options. unwritableFolderIsReported() expects
    // 1 for a folder that cannot be used, so the two kinds of failure stay apart.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains("usage"));
}

void TestPlan::layers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("geometry");   // OGRwkbGeometryType, flattened
    QTest::addColumn<QStringList>("fields"); // name:type (I integer, R real, S string)
    QTest::addColumn<bool>("cpg");      // a .cpg saying 1253
    QTest::addColumn<bool>("greek");   // holds Greek text

    const int pt = wkbPoint, ln = wkbLineString, pg = wkbPolygon;
    QTest::newRow("akto") << "akto" << ln << QStringList{"ID:I"} << false << false;
    QTest::newRow("land") << "land" << pg << QStringList{"ID:I"} << false << false;
    QTest::newRow("sea") << "sea" << pg << QStringList{"ID:I"} << false << false;
    QTest::newRow("kx") << "kx" << pg << QStringList{"ID:I", "EIDOS:S"} << true << true;
    // The seven fields ending in _map are those the zone menu colours the blocks by, so a field
    // renamed in the plan also takes the zone map from its entry.
    QTest::newRow("ot") << "ot" << pg
                        << QStringList{"otcn_id:I", "otno:S", "per_map:S", "area:R", "far_map:S", "artio_map:S",
                                       "ipsos_map:S", "cover_map:S", "pykno_map:S", "lu_map:S"}
                        << true << true;
    QTest::newRow("oikodom") << "oikodom" << pg << QStringList{"otcn_id:I"} << false << false;
    QTest::newRow("odoi") << "odoi" << pg << QStringList{"ID:I", "ONOMA:S"} << true << true;
    QTest::newRow("train") << "train" << ln << QStringList{"ID:I", "EIDOS:S"} << true << true;
    QTest::newRow("detail") << "detail" << ln << QStringList{"otcn_id:I"} << false << false;
    QTest::newRow("rigma") << "rigma" << ln << QStringList{"ID:I", "ORIO:S"} << true << true;
    // The one row with Greek text and no .cpg: layers() cannot read it back through a declared
    // code page and leaves it to undeclaredCodePageReadsAsGreek().
    QTest::newRow("notes") << "notes" << pg << QStringList{"ID:I", "ONOMA:S"} << false << true;
    QTest::newRow("ottxt") << "ottxt" << pt << QStringList{"otcn_id:I", "otno:S"} << false << false;
    QTest::newRow("per") << "per" << pg << QStringList{"PER_ID:I", "Region_nam:S"} << true << true;
}

void TestPlan::layers()
{
    QFETCH(QString, file);
    QFETCH(int, geometry);
    QFETCH(QStringList, fields);
    QFETCH(bool, cpg);
    QFETCH(bool, greek);

    Dataset ds = openShape(a(file + QStringLiteral(".shp")));
    QVERIFY(ds);
    OGRLayer *layer = ds->GetLayer(0);
    QVERIFY(layer);
    // wkbFlatten() drops the Z and M flags, so the basic shape alone is compared.
    QCOMPARE(int(wkbFlatten(layer->GetGeomType())), geometry);
    QVERIFY(layer->GetFeatureCount() > 0);

    OGRFeatureDefn *defn = layer->GetLayerDefn();
    // The equal count together with the lookup by name rules out extra fields as well as missing
    // ones, while their order stays free.
    QCOMPARE(defn->GetFieldCount(), int(fields.size()));
    for (const QString &f : fields) {
        const QStringList nt = f.split(QLatin1Char(':'));
        const int i = defn->GetFieldIndex(nt[0].toUtf8().constData());
        QVERIFY2(i >= 0, qPrintable(nt[0]));
        const OGRFieldType type = defn->GetFieldDefn(i)->GetType();
        // A whole-number field has to be narrow enough for 32 bits: GDAL reports a wider column as
        // OFTInteger64, which does not match OFTInteger.
        const OGRFieldType want = nt[1] == QLatin1String("I") ? OFTInteger : nt[1] == QLatin1String("R") ? OFTReal : OFTString;
        QCOMPARE(int(type), int(want));
    }

    const OGRSpatialReference *srs = layer->GetSpatialRef();
    QVERIFY2(srs, "no .prj");
    OGRSpatialReference greekGrid;
    // EPSG 2100 is the Greek Grid. IsSame() compares the two definitions, so the .prj need not
    // match letter for letter.
    greekGrid.importFromEPSG(2100);
    QVERIFY(srs->IsSame(&greekGrid));

    // Checked both ways: a .cpg beside a layer that should have none fails as well as a missing
    // one.
    QCOMPARE(QFile::exists(a(file + QStringLiteral(".cpg"))), cpg);
    if (cpg)
        QCOMPARE(fileBytes(a(file + QStringLiteral(".cpg"))).trimmed(), QByteArray("1253"));

    if (greek && cpg) {
        // Read back through the declared code page: Greek letters, not replacement marks.
        bool sawGreek = false;
        layer->ResetReading();
        for (auto &f : *layer) {
            for (int i = 0; i < defn->GetFieldCount() && !sawGreek; ++i) {
                // U+0386 to U+03CE covers the modern Greek letters with their accents. The same
                // bytes decoded as Western European text fall outside this range, so one letter
                // inside it shows that the code page was honoured.
                for (QChar ch : QString::fromUtf8(f->GetFieldAsString(i)))
                    sawGreek = sawGreek || (ch.unicode() >= 0x0386 && ch.unicode() <= 0x03CE);
            }
            if (sawGreek)
                break;
        }
        QVERIFY(sawGreek);
    }
}

// The eight polygon layers of layers_data(); points and lines have no rings to check.
void TestPlan::polygonsAreValid_data()
{
    QTest::addColumn<QString>("file");
    for (const char *f : {"land", "sea", "kx", "ot", "oikodom", "odoi", "notes", "per"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestPlan::polygonsAreValid()
{
    // Rings closed, holes inside their outlines, no part crossing another (letters included):
    // what every reader's fill rule draws the same way.
    QFETCH(QString, file);
    Dataset ds = openShape(a(file + QStringLiteral(".shp")));
    QVERIFY(ds);
    // IsValid() reports its findings through the error handler, and the quiet one keeps them out
    // of the test's output. The handler has to be popped again, so the loop counts the failures
    // instead of leaving at the first one.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    int invalid = 0;
    for (auto &f : *ds->GetLayer(0)) {
        // A feature without a geometry counts as invalid, and the null test has to come before the
        // call on it.
        if (!f->GetGeometryRef() || !f->GetGeometryRef()->IsValid())
            ++invalid;
    }
    CPLPopErrorHandler();
    QCOMPARE(invalid, 0);
}

void TestPlan::undeclaredCodePageReadsAsGreek()
{
    // No .cpg and no code-page mark: GDAL leaves the bytes alone; read as Windows-1253 they are
    // the Greek landmark names.
    Dataset raw = openShape(a(QStringLiteral("notes.shp")));
    QVERIFY(raw);
    // GetMetadataItem() may give null, which QByteArray turns into an empty array, so an absent
    // entry and an empty one both pass.
    QCOMPARE(QByteArray(raw->GetLayer(0)->GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE")), QByteArray());
    const QByteArray header = fileBytes(a(QStringLiteral("notes.dbf")));
    // The fixed part of a .dbf header is 32 bytes long; the size is checked before byte 29 is read
    // from it.
    QVERIFY(header.size() > 32);
    QCOMPARE(int(header[29]), 0);   // language driver id: none

    // The same file again, now with the code page forced from outside, so the names arrive as
    // UTF-8 and can be compared with literals.
    Dataset greek = openShape(a(QStringLiteral("notes.shp")), "CP1253");
    QVERIFY(greek);
    QStringList names;
    for (auto &f : *greek->GetLayer(0))
        names << QString::fromUtf8(f->GetFieldAsString("ONOMA"));
    QVERIFY(names.contains(QString::fromUtf8("ΛΙΜΑΝΙ")));
    QVERIFY(names.contains(QString::fromUtf8("ΣΙΔ. ΣΤΑΘΜΟΣ")));
}

void TestPlan::regionsLayerCarriesTheRegionList()
{
    const auto regions = urbix::planningRegions();
    QCOMPARE(regions.size(), std::size_t(28));
    QList<int> codes;
    for (const auto &r : regions)
        codes << r.code;
    QList<int> want;
    // 300 to 321 makes 22 codes and the six below bring them to 28. The codes have gaps, so a code
    // less 300 does not serve as an index.
    for (int c = 300; c <= 321; ++c)
        want << c;
    want << 324 << 325 << 327 << 328 << 330 << 331;
    QCOMPARE(codes, want);
    // 331 is the last of the 28 codes, hence index 27; 322 lies in a gap and gives -1.
    QCOMPARE(urbix::planningRegionIndex(331), 27);
    QCOMPARE(urbix::planningRegionIndex(322), -1);

    // A set, so that two regions with the same name would show as fewer than 28 entries.
    QSet<QString> names;
    for (const auto &r : regions) {
        const QString n = r.displayName();
        QVERIFY(!n.isEmpty());
        QCOMPARE(n, n.toUpper());
        names.insert(n);
    }
    QCOMPARE(names.size(), 28);
    QVERIFY(names.contains(QString::fromUtf8("ΑΓΙΑ ΦΙΛΥΡΑ")));

    Dataset ds = openShape(a(QStringLiteral("per.shp")));
    QVERIFY(ds);
    OGRLayer *layer = ds->GetLayer(0);
    QCOMPARE(layer->GetFeatureCount(), GIntBig(28));
    // Features and regions are matched by position, so per.shp has to keep the order of
    // planningRegions(). The count checked above keeps regions[k] in range.
    std::size_t k = 0;
    for (auto &f : *layer) {
        QCOMPARE(f->GetFieldAsInteger("PER_ID"), regions[k].code);
        QCOMPARE(QString::fromUtf8(f->GetFieldAsString("Region_nam")), regions[k].displayName());
        ++k;
    }
}

void TestPlan::blocksAndTermsRowsMatch()
{
    Dataset ds = openShape(a(QStringLiteral("ot.shp")));
    QVERIFY(ds);
    QSet<int> blockIds;
    // Kept by region because the numbers start again in each one: block 1 may occur in two
    // regions, but not twice in the same.
    QHash<QString, QSet<QString>> numbersByRegion;
    for (auto &f : *ds->GetLayer(0)) {
        const int id = f->GetFieldAsInteger("otcn_id");
        QVERIFY2(!blockIds.contains(id), "otcn_id twice");
        blockIds.insert(id);
        QSet<QString> &nums = numbersByRegion[QString::fromUtf8(f->GetFieldAsString("per_map"))];
        const QString otno = QString::fromUtf8(f->GetFieldAsString("otno"));
        QVERIFY2(!nums.contains(otno), "otno twice in a region");
        nums.insert(otno);
        QVERIFY(f->GetFieldAsDouble("area") > 100);
    }
    // The number asked for is a target that the generator meets roughly: for 600, counts from 451
    // to 749 pass.
    QVERIFY(blockIds.size() > 450 && blockIds.size() < 750);   // 600 asked
    for (auto it = numbersByRegion.cbegin(); it != numbersByRegion.cend(); ++it) {
        // The numbers are distinct, so a region with five blocks passes only if they are 1, 2, 3,
        // 4 and 5.
        for (int n = 1; n <= int(it.value().size()); ++n)
            QVERIFY2(it.value().contains(QString::number(n)), "block numbers run from 1 without gaps");
    }

    const Table t = exportTable(a(QStringLiteral("urbixdb.mdb")), QStringLiteral("ottotal"));
    QVERIFY(t.isValid());
    QCOMPARE(t.columns.size(), 38);
    const int idCol = t.column(QStringLiteral("otcn_id"));
    QVERIFY(idCol >= 0);
    QSet<int> rowIds;
    for (const QStringList &row : t.rows) {
        const int id = row.value(idCol).toInt();
        QVERIFY2(!rowIds.contains(id), "ottotal row twice");
        rowIds.insert(id);
    }
    // Duplicates are ruled out on both sides, so equal sets mean one row of terms for each block
    // and no row without a block.
    QCOMPARE(rowIds, blockIds);
}

void TestPlan::blocksLieInTheirRegion()
{
    Dataset per = openShape(a(QStringLiteral("per.shp")));
    Dataset ot = openShape(a(QStringLiteral("ot.shp")));
    QVERIFY(per && ot);
    // The geometries outlive their features here: StealGeometry() takes them out before the loop
    // deletes the feature, where a pointer from GetGeometryRef() would dangle. They are held by
    // shared_ptr because QHash needs values it can copy.
    QHash<QString, std::shared_ptr<OGRGeometry>> regions;
    for (auto &f : *per->GetLayer(0))
        regions.insert(QString::number(f->GetFieldAsInteger("PER_ID")), std::shared_ptr<OGRGeometry>(f->StealGeometry()));
    QCOMPARE(regions.size(), 28);
    QSet<QString> used;
    for (auto &f : *ot->GetLayer(0)) {
        const QString code = QString::fromUtf8(f->GetFieldAsString("per_map"));
        QVERIFY2(regions.contains(code), qPrintable(code));
        used.insert(code);
        // The centroid stands for the block, so a block may reach over the border of its region as
        // long as its centre lies inside.
        OGRPoint centre;
        QCOMPARE(f->GetGeometryRef()->Centroid(&centre), OGRERR_NONE);
        QVERIFY2(regions[code]->Contains(&centre), qPrintable(QStringLiteral("block %1 outside region %2")
                                                                  .arg(f->GetFieldAsInteger("otcn_id")).arg(code)));
    }
    QCOMPARE(used.size(), 28);   // every region has blocks
}

void TestPlan::blocksKeepOffTheSea()
{
    Dataset sea = openShape(a(QStringLiteral("sea.shp")));
    Dataset ot = openShape(a(QStringLiteral("ot.shp")));
    QVERIFY(sea && ot);
    // GetNextFeature() hands the feature over, so the unique_ptr has to delete it. This first
    // feature is the water that the blocks are tested against.
    std::unique_ptr<OGRFeature> water(sea->GetLayer(0)->GetNextFeature());
    QVERIFY(water && water->GetGeometryRef());
    for (auto &f : *ot->GetLayer(0)) {
        // Intersects() also counts a shared edge or point, so a block that merely touches the
        // water fails.
        QVERIFY2(!water->GetGeometryRef()->Intersects(f->GetGeometryRef()),
                 qPrintable(QStringLiteral("block %1 reaches into the sea").arg(f->GetFieldAsInteger("otcn_id"))));
    }
}

void TestPlan::blocksDoNotOverlap()
{
    // Streets run between all blocks: no two blocks share ground.
    Dataset ot = openShape(a(QStringLiteral("ot.shp")));
    QVERIFY(ot);
    // The two lists grow together, so index i means the same block in both.
    std::vector<std::unique_ptr<OGRGeometry>> blocks;
    std::vector<OGREnvelope> boxes;
    for (auto &f : *ot->GetLayer(0)) {
        blocks.emplace_back(f->StealGeometry());
        boxes.emplace_back();
        blocks.back()->getEnvelope(&boxes.back());
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Starting after i tests each pair once. 600 blocks still make 179,700 pairs, so the cheap
        // comparison of the envelopes comes before the exact and costly one.
        for (std::size_t j = i + 1; j < blocks.size(); ++j) {
            if (!boxes[i].Intersects(boxes[j]))
                continue;
            // Touching counts as intersecting, so there must be ground between two blocks. The
            // numbers in the message are places in the layer counted from 1, not values of
            // otcn_id.
            QVERIFY2(!blocks[i]->Intersects(blocks[j].get()),
                     qPrintable(QStringLiteral("blocks %1 and %2 overlap").arg(i + 1).arg(j + 1)));
        }
    }
}

void TestPlan::blockNumbersLieOnTheirBlocks()
{
    Dataset ot = openShape(a(QStringLiteral("ot.shp")));
    Dataset txt = openShape(a(QStringLiteral("ottxt.shp")));
    QVERIFY(ot && txt);
    QHash<int, std::shared_ptr<OGRGeometry>> blocks;
    QHash<int, QString> numbers;
    for (auto &f : *ot->GetLayer(0)) {
        blocks.insert(f->GetFieldAsInteger("otcn_id"), std::shared_ptr<OGRGeometry>(f->StealGeometry()));
        numbers.insert(f->GetFieldAsInteger("otcn_id"), QString::fromUtf8(f->GetFieldAsString("otno")));
    }
    QCOMPARE(txt->GetLayer(0)->GetFeatureCount(), GIntBig(blocks.size()));
    for (auto &f : *txt->GetLayer(0)) {
        const int id = f->GetFieldAsInteger("otcn_id");
        QVERIFY(blocks.contains(id));
        QCOMPARE(QString::fromUtf8(f->GetFieldAsString("otno")), numbers.value(id));
        // Contains() is false for a point on the outline, so the number has to lie inside its own
        // block, the one with the same otcn_id.
        QVERIFY2(blocks.value(id)->Contains(f->GetGeometryRef()), qPrintable(QStringLiteral("number of block %1").arg(id)));
    }
}

void TestPlan::plotLinesAndGardensLieInTheirBlocks_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("detail") << "detail";
    QTest::newRow("oikodom") << "oikodom";
}

void TestPlan::plotLinesAndGardensLieInTheirBlocks()
{
    QFETCH(QString, file);
    Dataset ot = openShape(a(QStringLiteral("ot.shp")));
    Dataset parts = openShape(a(file + QStringLiteral(".shp")));
    QVERIFY(ot && parts);
    // Within a few centimetres of the outline: cut corners make the edges a little shorter.
    QHash<int, std::shared_ptr<OGRGeometry>> blocks;
    // The Greek Grid counts in metres, so Buffer(0.2) widens the outline by 20 cm. It returns a
    // new geometry, which the shared_ptr then owns, so nothing needs to be taken from the feature.
    for (auto &f : *ot->GetLayer(0))
        blocks.insert(f->GetFieldAsInteger("otcn_id"), std::shared_ptr<OGRGeometry>(f->GetGeometryRef()->Buffer(0.2)));
    int n = 0;
    for (auto &f : *parts->GetLayer(0)) {
        const int id = f->GetFieldAsInteger("otcn_id");
        QVERIFY(blocks.contains(id));
        QVERIFY2(blocks.value(id)->Contains(f->GetGeometryRef()),
                 qPrintable(QStringLiteral("%1 of block %2 leaves it").arg(file).arg(id)));
        ++n;
    }
    // Without this an empty layer would pass, since the loop would find nothing to fail on.
    QVERIFY(n > 0);
}

void TestPlan::unwritableFolderIsReported()
{
    // The output "folder" is a plain file: a clear message and a failure status, no crash.
    const QString file = QDir(mDir.path()).filePath(QStringLiteral("plain-file"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const Run r = run(generator(), {QStringLiteral("--out"), file, QStringLiteral("--blocks"), QStringLiteral("50")});
    QCOMPARE(r.exitCode, 1);
    // The program's own name in front shows that the generator noticed the failure and reported it
    // itself.
    QVERIFY2(r.err.contains("urbix-demo-plan: "), r.err.constData());
}

void TestPlan::zoneFieldsAgreeWithTerms()
{
    const Table t = exportTable(a(QStringLiteral("urbixdb.mdb")), QStringLiteral("ottotal"));
    QVERIFY(t.isValid());
    // Keyed by otcn_id, so the table may list its rows in another order than the layer.
    QHash<int, QStringList> rows;
    for (const QStringList &row : t.rows)
        rows.insert(row.value(t.column(QStringLiteral("otcn_id"))).toInt(), row);
    // A missing column or an empty text reads as 0. The checks below reject 0 for far1,
    // cover_factor, height1, density_code and face0, so such a gap does not slip through.
    auto num = [&](const QStringList &row, const char *field) { return row.value(t.column(QLatin1String(field))).toDouble(); };

    Dataset ot = openShape(a(QStringLiteral("ot.shp")));
    QVERIFY(ot);
    int empties = 0, n = 0, withFile = 0;
    QSet<int> densities;
    for (auto &f : *ot->GetLayer(0)) {
        const QStringList row = rows.value(f->GetFieldAsInteger("otcn_id"));
        QVERIFY(!row.isEmpty());
        ++n;
        const double far1 = num(row, "far1"), cover = num(row, "cover_factor"), height = num(row, "height1");
        QVERIFY(far1 >= 0.4 && far1 <= 2.4);
        QVERIFY(cover >= 50 && cover <= 70);
        QVERIFY(height >= 7.5 && height <= 17.5);
        const int density = int(num(row, "density_code"));
        QVERIFY(density == 1 || density == 2);
        densities.insert(density);
        QVERIFY(num(row, "face0") > 0 && num(row, "area0") >= num(row, "face0"));
        if (!row.value(t.column(QStringLiteral("lu_file"))).isEmpty())
            ++withFile;

        const QString farMap = QString::fromUtf8(f->GetFieldAsString("far_map"));
        if (farMap.isEmpty())
            ++empties;
        else
            QCOMPARE(QString(farMap).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), far1);
        const QString coverMap = QString::fromUtf8(f->GetFieldAsString("cover_map"));
        if (!coverMap.isEmpty())
            QCOMPARE(coverMap.toDouble(), cover);
        QCOMPARE(row.value(t.column(QStringLiteral("otno"))), QString::fromUtf8(f->GetFieldAsString("otno")));
        // An unknown code gives -1, which would become a huge index once cast to size_t, so it is
        // checked before use.
        const int region = urbix::planningRegionIndex(QString::fromUtf8(f->GetFieldAsString("per_map")).toInt());
        QVERIFY(region >= 0);
        QCOMPARE(row.value(t.column(QStringLiteral("region_name"))),
                 urbix::planningRegions()[std::size_t(region)].displayName());
    }
    // The check on each block would also pass a plan with a single density; this one asks for both
    // codes.
    QCOMPARE(densities.size(), 2);
    // n / 20 is a twentieth in whole numbers: 600 blocks allow at most 29 empty values. At least
    // one is required, which keeps the case in the plan that makeZoneRenderer() enters as "0".
    QVERIFY2(empties > 0 && empties < n / 20, "a few blocks, not many, have an empty zone value");
    QVERIFY2(withFile > n / 2 && withFile < n, "most blocks, not all, name a land-use document");
}

void TestPlan::regionExtentsContainRegions()
{
    const Table t = exportTable(a(QStringLiteral("urbixdb.mdb")), QStringLiteral("PERIOXES"));
    QVERIFY(t.isValid());
    QCOMPARE(t.rows.size(), 28);
    QHash<int, QStringList> rows;
    for (const QStringList &row : t.rows)
        rows.insert(row.value(t.column(QStringLiteral("PER_ID"))).toInt(), row);
    Dataset per = openShape(a(QStringLiteral("per.shp")));
    QVERIFY(per);
    for (auto &f : *per->GetLayer(0)) {
        const QStringList row = rows.value(f->GetFieldAsInteger("PER_ID"));
        QVERIFY(!row.isEmpty());
        const double x1 = row.value(t.column(QStringLiteral("X1"))).toDouble();
        const double x2 = row.value(t.column(QStringLiteral("X2"))).toDouble();
        const double y1 = row.value(t.column(QStringLiteral("Y1"))).toDouble();
        const double y2 = row.value(t.column(QStringLiteral("Y2"))).toDouble();
        // Left X1, Right X2, Bottom Y1, Top Y2: the rectangle the region zoom shows.
        QVERIFY(x1 < x2 && y1 < y2);
        // The envelope is the smallest upright rectangle around the region, and the stored one is
        // held against it from both sides. It has to enclose the envelope, and for a region of
        // 1,000 by 800 m its area has to stay below 1,200,000 square metres.
        OGREnvelope e;
        f->GetGeometryRef()->getEnvelope(&e);
        // One millimetre, for the rounding of coordinates that come back from the database as
        // text.
        const double tol = 1e-3;
        QVERIFY(e.MinX >= x1 - tol && e.MaxX <= x2 + tol && e.MinY >= y1 - tol && e.MaxY <= y2 + tol);
        // ...and not much more than it: the zoom shows the region, not the town.
        QVERIFY((x2 - x1) * (y2 - y1) < 1.5 * (e.MaxX - e.MinX) * (e.MaxY - e.MinY));
    }
}

void TestPlan::datadateHoldsOneDate()
{
    // Calls mdb-export directly instead of exportTable(), so that header and row are compared as
    // whole lines. A second column or a second row would change the list and fail.
    const Run r = run(QStringLiteral("mdb-export"), {QStringLiteral("-Q"), QStringLiteral("-T"), QStringLiteral("%Y-%m-%d"),
                                                     a(QStringLiteral("urbixdb.mdb")), QStringLiteral("datadate")});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, QStringList({QStringLiteral("Date"), QStringLiteral("2003-06-15")}));
}

void TestPlan::sameSeedSameBytes()
{
    const QDir da(QDir(mDir.path()).filePath(QStringLiteral("a"))), db(QDir(mDir.path()).filePath(QStringLiteral("b")));
    const QStringList files = da.entryList(QDir::Files, QDir::Name);
    // Equal name lists come first, so a file present in just one folder is caught and the loop
    // below compares true pairs.
    QCOMPARE(db.entryList(QDir::Files, QDir::Name), files);
    // 13 layers at four files each make 52, and the two ones bring the minimum to 54. The .cpg
    // files of some layers come on top, hence a lower bound. It also keeps two empty folders from
    // passing as equal.
    QVERIFY(files.size() >= 13 * 4 + 1 + 1);
    for (const QString &f : files)
        QVERIFY2(fileBytes(da.filePath(f)) == fileBytes(db.filePath(f)), qPrintable(f));
}

void TestPlan::otherSeedOtherTown()
{
    const QString out = QDir(mDir.path()).filePath(QStringLiteral("seed8"));
    const Run r = run(generator(), {QStringLiteral("--out"), out, QStringLiteral("--blocks"), QStringLiteral("600"),
                                    QStringLiteral("--seed"), QStringLiteral("8"), QStringLiteral("--quiet")});
    // Checked before the bytes, because a file that was not written would also differ from plan a.
    // The seed is the one option that is not the same as there.
    QCOMPARE(r.exitCode, 0);
    QVERIFY(fileBytes(QDir(out).filePath(QStringLiteral("ot.shp"))) != fileBytes(a(QStringLiteral("ot.shp"))));
}

void TestPlan::jetVersions_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("version");
    // An empty jet means no --jet option, and the test then reads plan a instead of generating
    // another.
    QTest::newRow("default") << QString() << "JET3";
    QTest::newRow("jet 4") << "4" << "JET4";
}

void TestPlan::jetVersions()
{
    QFETCH(QString, jet);
    QFETCH(QString, version);
    QString path = a(QStringLiteral("urbixdb.mdb"));
    if (!jet.isEmpty()) {
        const QString out = QDir(mDir.path()).filePath(QStringLiteral("jet") + jet);
        const Run r = run(generator(), {QStringLiteral("--out"), out, QStringLiteral("--blocks"), QStringLiteral("200"),
                                        QStringLiteral("--jet"), jet, QStringLiteral("--quiet")});
        QCOMPARE(r.exitCode, 0);
        path = QDir(out).filePath(QStringLiteral("urbixdb.mdb"));
    }
    const Run ver = run(QStringLiteral("mdb-ver"), {path});
    QCOMPARE(QString::fromUtf8(ver.out).trimmed(), version);
    // -1 puts each table name on a line of its own; comparing the lists fixes the order of the
    // tables as well as their names.
    const Run tables = run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path});
    QCOMPARE(QString::fromUtf8(tables.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             QStringList({QStringLiteral("ottotal"), QStringLiteral("PERIOXES"), QStringLiteral("datadate")}));
    // Greek text survives either format.
    const Run sql = run(QStringLiteral("sh"), {QStringLiteral("-c"),
                                               QStringLiteral("echo 'select region_name from ottotal where otcn_id = 1' "
                                                              "| mdb-sql -HFP \"$0\""), path});
    // The query goes through a shell because mdb-sql reads it from standard input, which run()
    // does not feed. The path arrives as $0, outside the script text, so spaces in it do no harm.
    // Block 1 has to lie in the first region of the list.
    QCOMPARE(QString::fromUtf8(sql.out).trimmed(), urbix::planningRegions()[0].displayName());
}

void TestPlan::landUseDocumentsReadAsGreek()
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty())
        QSKIP("unrtf is not installed (scripts/deps.sh test installs it)");
    const Table t = exportTable(a(QStringLiteral("urbixdb.mdb")), QStringLiteral("ottotal"));
    QSet<QString> files;
    // Blocks can share a document, and insert() keeps the decree of the last row that names it, so
    // rows with the same file are expected to carry the same decree.
    QHash<QString, QString> decreeOf;
    for (const QStringList &row : t.rows) {
        const QString f = row.value(t.column(QStringLiteral("lu_file")));
        if (!f.isEmpty()) {
            files.insert(f);
            decreeOf.insert(f, row.value(t.column(QStringLiteral("lu_decree"))));
        }
    }
    QVERIFY(files.size() >= 3);
    for (const QString &f : files) {
        const QString path = a(f + QStringLiteral(".rtf"));
        const QByteArray rtf = fileBytes(path);
        // The raw bytes have to name the Greek code page for the text here and, in the next check,
        // the Greek character set for a font.
        QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1253"), qPrintable(f));
        QVERIFY(rtf.contains("\\fcharset161"));
        // \trowd opens a table row and \b switches to bold, so the document must contain both.
        QVERIFY(rtf.contains("\\trowd") && rtf.contains("\\b "));
        // unrtf decodes the code-page bytes into HTML character references.
        const Run r = run(unrtf, {QStringLiteral("--html"), path});
        QCOMPARE(r.exitCode, 0);
        QTextDocument html;
        // QTextDocument resolves the character references and drops the tags, which leaves plain
        // Greek text to search in.
        html.setHtml(QString::fromUtf8(r.out));
        const QString text = html.toPlainText();
        QVERIFY2(text.contains(QString::fromUtf8("Άρθρο 1")), qPrintable(f));
        QVERIFY(text.contains(QString::fromUtf8("Επιτρεπόμενες χρήσεις")));
        QVERIFY(text.contains(decreeOf.value(f)));
    }
}

void TestPlan::planLiesBesideTheExecutable()
{
#ifndef URBIX_DEMO_IN_BIN
    // QSKIP returns from the test, so the checks in the other branch are compiled only where the
    // build puts a demo plan beside the executable.
    QSKIP("the build does not generate the demo plan");
#else
    // This is the plan made by the build, not one of those from initTestCase().
    const QDir bin(QStringLiteral(URBIX_BIN_DIR));
    for (const char *f : {"akto", "land", "sea", "kx", "ot", "oikodom", "odoi", "train", "detail", "rigma",
                          "notes", "ottxt", "per"})
        QVERIFY2(bin.exists(QLatin1String(f) + QStringLiteral(".shp")), f);
    QVERIFY(bin.exists(QStringLiteral("urbixdb.mdb")));
    Dataset ot = openShape(bin.filePath(QStringLiteral("ot.shp")));
    QVERIFY(ot);
    const GIntBig n = ot->GetLayer(0)->GetFeatureCount();
    // A range, as with the 600 blocks of plan a, since the generator meets the number asked for
    // only roughly.
    QVERIFY2(n > 2700 && n < 3300, "about 3,000 blocks");
#endif
}

// The class with Q_OBJECT is declared in this .cpp, so its generated .moc is included here, after
// the class definition it needs.
QTEST_MAIN(TestPlan)
#include "tst_plan.moc"
