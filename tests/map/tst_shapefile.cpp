// Reading shapefiles: shape types, parts and holes, null shapes, typed attributes, code pages
// and broken inputs.
#include "fixtures.h"

#include "map/featurestore.h"
#include "map/maplayer.h"
#include "map/shapefilereader.h"

#include <ogr_core.h>

#include <QtTest>

using namespace mapkit;
using fixtures::FieldDef;
using fixtures::Feature;

// Writes small shapefiles with the fixtures, opens them with MapLayer and checks what the layer,
// its store and its recordsets give back. Tests on the common plan read it from mDir, which
// initTestCase() fills; tests that damage, rename or re-encode files work in a temporary folder of
// their own, so no test sees another's edits. Functions ending in _data supply the rows that the
// function of the same name fetches one at a time. The larger tests walk the records with a
// counter beside the recordset, so that a record out of its place shows.
class TestShapefile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shapeTypes_data();
    void shapeTypes();
    void partsHolesAndNullShapes();
    void typedAttributes();
    void nameFromFile();
    void codePage_data();
    void codePage();
    void brokenInputs_data();
    void brokenInputs();
    void truncatedShp();
    void bigFileReadInRanges();
    void deletedRecords_data();
    void deletedRecords();
    void mixedCaseFileNames_data();
    void mixedCaseFileNames();

private:
    // Shared by the tests that leave the plan as it is. shapeTypes() also writes here, under names
    // made from its row tags.
    QTemporaryDir mDir;
};

// Qt Test runs this before the other functions and skips them if it fails, so they may take the
// plan's files for granted.
void TestShapefile::initTestCase()
{
    QVERIFY(mDir.isValid());
    QVERIFY(fixtures::writePlan(mDir.path()));
}

void TestShapefile::shapeTypes_data()
{
    // The type travels as an int, because the OGR enumeration is not a type Qt Test can fetch as
    // it stands. Shapes with Z or M values must give the same layer type and extent as flat ones:
    // "polygon z" expects 23 and a box of x and y alone.
    QTest::addColumn<int>("ogrType");
    QTest::addColumn<QByteArray>("wkt");
    QTest::addColumn<int>("shapeType");
    QTest::addColumn<Rectangle>("extent");
    QTest::newRow("point") << int(wkbPoint) << QByteArray("POINT (1 2)") << 21 << Rectangle(1, 2, 1, 2);
    QTest::newRow("multipoint") << int(wkbMultiPoint) << QByteArray("MULTIPOINT ((1 2),(3 4))") << 21 << Rectangle(1, 2, 3, 4);
    QTest::newRow("line") << int(wkbLineString) << QByteArray("LINESTRING (0 0,5 1)") << 22 << Rectangle(0, 0, 5, 1);
    QTest::newRow("multiline") << int(wkbMultiLineString) << QByteArray("MULTILINESTRING ((0 0,1 1),(4 4,5 6))") << 22 << Rectangle(0, 0, 5, 6);
    QTest::newRow("polygon") << int(wkbPolygon) << QByteArray("POLYGON ((0 0,4 0,4 3,0 0))") << 23 << Rectangle(0, 0, 4, 3);
    QTest::newRow("polygon z") << int(wkbPolygon25D) << QByteArray("POLYGON Z ((0 0 9,4 0 9,4 3 9,0 0 9))") << 23 << Rectangle(0, 0, 4, 3);
    QTest::newRow("line m") << int(wkbLineStringM) << QByteArray("LINESTRING M (0 0 1,5 1 2)") << 22 << Rectangle(0, 0, 5, 1);
    QTest::newRow("point zm") << int(wkbPointZM) << QByteArray("POINT ZM (7 8 1 2)") << 21 << Rectangle(7, 8, 7, 8);
}

// Beside the row's shape each file gets a second record without geometry. It must count as a
// record, hence 2, and must not stretch the extent, say towards 0,0 in the row "point", where the
// box stays at 1,2.
void TestShapefile::shapeTypes()
{
    QFETCH(int, ogrType);
    QFETCH(QByteArray, wkt);
    QFETCH(int, shapeType);
    QFETCH(Rectangle, extent);
    // Row tags differ, so each row writes files of its own in the shared folder: "polygon z"
    // becomes tpolygon_z.
    const QString name = QStringLiteral("t%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString path = fixtures::writeShapefile(mDir.path(), name, ogrType, {{"id", FieldDef::Integer, 4}},
                                                  {{wkt, {1}}, {QByteArray(), {2}}});
    QVERIFY(!path.isEmpty());
    MapLayer layer;
    QVERIFY2(layer.setFile(path), qPrintable(layer.errorString()));
    QCOMPARE(layer.shapeType(), shapeType);
    QCOMPARE(layer.recordCount(), 2);
    QCOMPARE(layer.extent(), extent);
}

void TestShapefile::partsHolesAndNullShapes()
{
    MapLayer layer;
    QVERIFY(layer.setFile(mDir.filePath("blocks.shp")));
    // featureParts holds where each record's parts begin, so the next record's entry minus its own
    // gives the number of parts. Holes count as parts like outer rings do.
    auto store = layer.store();
    QCOMPARE(store->count(), size_t(4));
    // The holed block has an outer ring and a hole; the two-part block two rings.
    QCOMPARE(store->featureParts[1] - store->featureParts[0], 2u);
    QCOMPARE(store->featureParts[3] - store->featureParts[2], 2u);
    // The null shape is a record without geometry, left out of the extent.
    QVERIFY(!store->hasGeometry(3));
    // The box reaches from 0,0 to 200,250. A null shape read as a point or an empty box at some
    // other place would change it.
    QCOMPARE(layer.extent(), Rectangle(0, 0, 200, 250));
    QVERIFY(store->containsPoint(0, 10, 10));
    QVERIFY(!store->containsPoint(0, 50, 50));      // in the hole
    QVERIFY(store->containsPoint(2, 175, 225));     // the second part
    QVERIFY(!store->containsPoint(2, 100, 225));    // between the parts
}

void TestShapefile::typedAttributes()
{
    MapLayer layer;
    QVERIFY(layer.setFile(mDir.filePath("blocks.shp")));
    // A fresh recordset stands on the first record, so fields can be read without a move.
    Recordset rs = layer.records();
    QCOMPARE(rs.count(), 4);
    QCOMPARE(rs.field("otno").type(), Value::Type::String);
    QCOMPARE(rs.field("OTNO").toString(), QStringLiteral("12"));     // names are case-insensitive
    QCOMPARE(rs.field("area").type(), Value::Type::Real);
    // The same field is read as a number and as text: the text of a whole real has no decimals,
    // 8400 and not 8400.000.
    QCOMPARE(rs.field("area").toDouble(), 8400.0);
    QCOMPARE(rs.field("area").toString(), QStringLiteral("8400"));
    QCOMPARE(rs.field("num").type(), Value::Type::Integer);
    QCOMPARE(rs.field("num").toString(), QStringLiteral("1"));
    QVERIFY(rs.field("nosuchfield").isNull());
    // Two moves lead to the third record, whose text holds an apostrophe and whose zone has no
    // value. A missing value is null, yet its text is an empty string.
    rs.moveNext();
    rs.moveNext();
    QCOMPARE(rs.field("otno").toString(), QStringLiteral("O'Neil"));
    QVERIFY(rs.field("zone").isNull());                   // never set
    QCOMPARE(rs.field("zone").toString(), QString());
    // The fourth record is still a record, though it has no shape, so eof() comes only with the
    // next move. Beyond the end, fields read as null.
    rs.moveNext();
    QVERIFY(rs.field("num").isNull());
    QVERIFY(!rs.eof());
    rs.moveNext();
    QVERIFY(rs.eof());
    QVERIFY(rs.field("otno").isNull());
    rs.moveNext();                                        // past the end stays at the end
    QVERIFY(rs.eof());
}

// The layer takes its name from the file unless one was set before: setName() wins whether it is
// called after setFile() or, as with the second layer, ahead of it.
void TestShapefile::nameFromFile()
{
    MapLayer layer;
    QVERIFY(layer.setFile(mDir.filePath("roads.shp")));
    QCOMPARE(layer.name(), QStringLiteral("roads"));
    layer.setName(QStringLiteral("streets"));
    QCOMPARE(layer.name(), QStringLiteral("streets"));
    MapLayer named;
    named.setName(QStringLiteral("mine"));
    QVERIFY(named.setFile(mDir.filePath("roads.shp")));
    QCOMPARE(named.name(), QStringLiteral("mine"));
}

// Each row pairs bytes stored in the table with the declaration beside them. An empty cpg still
// writes a file, with nothing in it, while "-" leaves the layer without one. Rows that test a
// useless or missing declaration also set the header's language byte to 0, so that it cannot
// supply the answer.
void TestShapefile::codePage_data()
{
    QTest::addColumn<QString>("creationEncoding");   // the ENCODING creation option
    QTest::addColumn<QByteArray>("cpg");             // written over/instead of GDAL's; "-" none
    QTest::addColumn<int>("ldid");                   // -1: leave the header as written
    QTest::addColumn<QByteArray>("stored");          // bytes written for the text
    QTest::addColumn<QString>("expected");

    // Twelve bytes for twelve characters, one of them the blank. The UTF-8 form of the same text
    // has 11 * 2 + 1 = 23 bytes, so both fit the field of 40.
    const QByteArray cp1253 = QByteArray("\xc6\xfe\xed\xe7 \xe5\xed\xf4\xe1\xee\xe7\xf2"); // Ζώνη ενταξης
    const QString greek = QStringLiteral("Ζώνη ενταξης");
    QTest::newRow("cpg 1253") << QString("") << QByteArray("1253") << -1 << cp1253 << greek;
    QTest::newRow("cpg CP1253") << QString("") << QByteArray("CP1253") << -1 << cp1253 << greek;
    QTest::newRow("cpg ANSI 1253") << QString("") << QByteArray("ANSI 1253") << -1 << cp1253 << greek;
    QTest::newRow("nothing declared") << QString("") << QByteArray("-") << 0 << cp1253 << greek;
    QTest::newRow("LDID 0x57 system ANSI") << QString("") << QByteArray("-") << 0x57 << cp1253 << greek;
    QTest::newRow("LDID 0xCB Greek") << QString("") << QByteArray("-") << 0xCB << cp1253 << greek;
    QTest::newRow("cpg UTF-8") << QString("") << QByteArray("UTF-8") << -1 << greek.toUtf8() << greek;
    QTest::newRow("empty cpg") << QString("") << QByteArray("") << 0 << cp1253 << greek;
    // A page that cannot be the DBF's: read as a file that declares nothing, not as Latin-1.
    QTest::newRow("cpg UTF-16") << QString("") << QByteArray("UTF-16") << 0 << cp1253 << greek;
    QTest::newRow("cpg UCS-2") << QString("") << QByteArray("UCS-2") << 0 << cp1253 << greek;
    QTest::newRow("cpg ANSI 99999") << QString("") << QByteArray("ANSI 99999") << 0 << cp1253 << greek;
    QTest::newRow("cpg unknown name") << QString("") << QByteArray("KLINGON") << 0 << cp1253 << greek;
    QTest::newRow("cpg Shift-JIS") << QString("") << QByteArray("SJIS") << 0 << cp1253 << greek;
    QTest::newRow("cpg 932") << QString("") << QByteArray("932") << 0 << cp1253 << greek;
}

// The file is written first and its declarations are changed afterwards, so the stored bytes stay
// as given and just the way of reading them differs from row to row.
void TestShapefile::codePage()
{
    QFETCH(QString, creationEncoding);
    QFETCH(QByteArray, cpg);
    QFETCH(int, ldid);
    QFETCH(QByteArray, stored);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = fixtures::writeShapefile(dir.path(), QStringLiteral("greek"), wkbPoint,
                                                  {{"name", FieldDef::Text, 40}},
                                                  {{"POINT (1 1)", {stored}}}, creationEncoding);
    QVERIFY(!path.isEmpty());
    // The result is left unchecked, as there may be no such file to remove. One left over would
    // declare a page in the rows that want none.
    QFile::remove(dir.filePath("greek.cpg"));
    if (cpg != "-") {
        // The block closes the file, and so writes it out, before the layer reads it.
        QFile f(dir.filePath("greek.cpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cpg);
    }
    // The column is an int so that -1 can mean "leave it", which no byte value could.
    if (ldid >= 0)
        QVERIFY(fixtures::setLdid(dir.filePath("greek.dbf"), uchar(ldid)));
    MapLayer layer;
    QVERIFY(layer.setFile(path));
    QCOMPARE(layer.records().field("name").toString(), expected);
}

// The second column tells whether the layer opens at all. Without a usable .shp or .shx it must
// not; without a usable .dbf it still does, as the shapes can be drawn. A file with no records is
// valid too, just empty.
void TestShapefile::brokenInputs_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("valid");
    QTest::newRow("missing file") << "missing" << false;
    QTest::newRow("no shx") << "noshx" << false;
    QTest::newRow("no dbf") << "nodbf" << true;
    QTest::newRow("empty file") << "empty" << false;
    QTest::newRow("directory named x.shp") << "directory" << false;
    QTest::newRow("garbage") << "garbage" << false;
    QTest::newRow("no records") << "norecords" << true;
    QTest::newRow("truncated dbf") << "cutdbf" << true;
    QTest::newRow("garbage dbf") << "badDbf" << true;
    QTest::newRow("garbage shx") << "badShx" << false;
}

// Rows named "missing" match no branch below: the path then leads to nothing in an empty folder.
// For the others the branch makes the file or folder, or writes a good layer and then spoils one
// part of it.
void TestShapefile::brokenInputs()
{
    QFETCH(QString, what);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    QString path = dir.filePath("x.shp");
    if (what == "cutdbf" || what == "badDbf" || what == "badShx") {
        // Two records, so that a table cut at its end still has one before the cut, and just one
        // with the text "v".
        path = fixtures::writeShapefile(dir.path(), "x", wkbPolygon, {{"a", FieldDef::Text, 4}},
                                        {{"POLYGON ((0 0,1 0,1 1,0 0))", {"v"}}, {"POLYGON ((0 0,1 0,1 1,0 0))", {"w"}}});
        QFile f(dir.filePath(what == "badShx" ? "x.shx" : "x.dbf"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (what == "cutdbf") {
            // Six bytes off the end reach into the rows, while the header goes on telling of both.
            QVERIFY(f.resize(f.size() - 6));
        } else {
            // Emptied first, so that the 300 bytes are the whole file and nothing of the good one
            // stays behind them.
            QVERIFY(f.resize(0));
            f.write(QByteArray(300, '\x7f'));
        }
    } else if (what == "noshx" || what == "nodbf") {
        path = fixtures::writeShapefile(dir.path(), "x", wkbPolygon, {{"a", FieldDef::Text, 4}},
                                        {{"POLYGON ((0 0,1 0,1 1,0 0))", {"v"}}});
        QVERIFY(QFile::remove(dir.filePath(what == "noshx" ? "x.shx" : "x.dbf")));
    } else if (what == "empty") {
        // Opening for writing creates the file; closed without a write, it has length 0.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (what == "directory") {
        QVERIFY(QDir(dir.path()).mkdir("x.shp"));
    } else if (what == "garbage") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'z'));
    } else if (what == "norecords") {
        path = fixtures::writeShapefile(dir.path(), "x", wkbPolygon, {{"a", FieldDef::Text, 4}}, {});
    }
    MapLayer layer;
    // The return value and valid() must agree, for callers that ask later rather than at once.
    QCOMPARE(layer.setFile(path), valid);
    QCOMPARE(layer.valid(), valid);
    // A layer that failed to open must still answer: with a message, no records, an invalid
    // recordset and a search that is at its end from the start.
    if (!valid) {
        QVERIFY(!layer.errorString().isEmpty());
        QCOMPARE(layer.recordCount(), 0);
        QVERIFY(!layer.records().isValid());
        QVERIFY(layer.searchExpression("a = 'v'").eof());
    } else {
        // Whatever was read can be searched and its records read.
        Recordset all = layer.records();
        QVERIFY(all.isValid());
        QVERIFY(layer.searchShape(Point(0.5, 0.2), MapLayer::PointInPolygon).count() <= layer.recordCount());
        // An upper bound, since the table may be gone or unreadable and then nothing matches;
        // where it can be read, one record at most holds "v".
        QVERIFY(layer.searchExpression("a = 'v'").count() <= 1);
    }
}

void TestShapefile::truncatedShp()
{
    // Cut the .shp in the middle of its records: what can be read is kept, nothing crashes.
    QTemporaryDir dir;
    std::vector<Feature> many;
    // Record i is a triangle from x = i to i + 1, so the 50 together end at x = 50, the bound
    // checked below.
    for (int i = 0; i < 50; ++i) {
        many.push_back({QStringLiteral("POLYGON ((%1 0,%2 0,%2 1,%1 0))").arg(i).arg(i + 1).toLatin1(),
                        {QString::number(i)}});
    }
    const QString path = fixtures::writeShapefile(dir.path(), "cut", wkbPolygon, {{"a", FieldDef::Text, 4}}, many);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // A triangle takes 8 + 48 + 64 = 120 bytes, so the file has 100 + 50 * 120 = 6,100 and is cut
    // to 3,057. That leaves 24 whole records and 77 bytes of the next, a cut inside a record and
    // not between two.
    QVERIFY(f.resize(f.size() / 2 + 7));
    f.close();
    MapLayer layer;
    // The result is not checked, because both outcomes are allowed: a layer with what could be
    // read, or a refusal with a message.
    layer.setFile(path);
    if (layer.valid()) {
        QVERIFY(layer.recordCount() <= 50);
        QVERIFY(!layer.extent().isNull());
        QVERIFY(layer.extent().right() <= 50.0);
        // An empty expression sets no condition and so must find each record the layer counts.
        QVERIFY(layer.searchExpression(QString()).count() == layer.recordCount());
    } else {
        QVERIFY(!layer.errorString().isEmpty());
    }
}

void TestShapefile::bigFileReadInRanges()
{
    // Big files are read in ranges by several threads and joined: every record must come back
    // in its place, with its geometry, its number and its text.
    QTemporaryDir dir;
    // More than two ranges' worth at about 20,000 records each, and not a round number, so the
    // last range is a short one.
    const int n = 45001;
    std::vector<Feature> points;
    points.reserve(n);
    // The points lie on the line y = 2x, about 2.24 apart, so the search within 0.5 of record
    // 30,000 can find no neighbour. Null shapes fall on 5, 1002, 1999 and so on, never on the
    // first or last record, which set the extent.
    for (int i = 0; i < n; ++i) {
        const QByteArray wkt = i % 997 == 5 ? QByteArray()   // some null shapes on the way
                                            : QStringLiteral("POINT (%1 %2)").arg(i).arg(2 * i).toLatin1();
        // There are 173 different texts, t0 to t172, which come back in every range. The
        // dictionary checked below has one entry more than that; ranges joined without merging
        // their texts would give a far larger one.
        points.push_back({wkt, {i, QStringLiteral("t%1").arg(i % 173)}});
    }
    const QString path = fixtures::writeShapefile(dir.path(), "big", wkbPoint,
                                                  {{"id", FieldDef::Integer, 8}, {"tag", FieldDef::Text, 8}}, points);
    QVERIFY(!path.isEmpty());
    MapLayer layer;
    QVERIFY(layer.setFile(path));
    QCOMPARE(layer.recordCount(), n);
    auto store = layer.store();
    int i = 0;
    // The counter moves with the recordset, so a range joined in the wrong order or a record
    // dropped shows at once, by number. The check after the loop catches records missing at the
    // end.
    for (Recordset rs = layer.records(); !rs.eof(); rs.moveNext(), ++i) {
        if (rs.field("id").toDouble() != i || rs.field("tag").toString() != QStringLiteral("t%1").arg(i % 173))
            QFAIL(qPrintable(QStringLiteral("record %1 is %2").arg(i).arg(rs.field("id").toString())));
        const bool hasShape = i % 997 != 5;
        QCOMPARE(store->hasGeometry(size_t(i)), hasShape);
        if (hasShape) {
            // Two steps lead to a record's first vertex: featureParts gives its first part,
            // partVertices that part's first vertex. This is done only for records with a shape,
            // as the others have no part of their own to look up.
            const uint32_t v = store->partVertices[store->featureParts[size_t(i)]];
            if (store->x(v) != i || store->y(v) != 2 * i)
                QFAIL(qPrintable(QStringLiteral("geometry of record %1").arg(i)));
        }
    }
    QCOMPARE(i, n);
    // The box from 0,0 to 45000,90000 needs the first and the last range both to have gone into
    // it.
    QCOMPARE(layer.extent(), Rectangle(0, 0, n - 1, 2 * (n - 1)));
    // The distinct texts form one dictionary.
    QCOMPARE(store->columns[1].dict.size(), 174);
    // Searches work at once, with or without the index built yet.
    QCOMPARE(layer.searchByDistance(Point(30000, 60000), 0.5).count(), 1);
    // Counts the records 7, 180, 353 and so on by rounding up (n - 7) / 173: (45001 + 172 - 7) /
    // 173 = 261, the last being 44987.
    QCOMPARE(layer.searchExpression("tag = 't7'").count(), (n + 172 - 7) / 173);
}

namespace {

// Marks records [first, last) of a .dbf deleted ('*' as the first byte of the record).
bool markDeleted(const QString &dbfPath, int first, int last)
{
    // Opened for reading and writing, so the table is kept and single bytes in it can be changed.
    QFile f(dbfPath);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = f.read(12);
    if (header.size() < 12)
        return false;
    // Both lengths are 16-bit little-endian. Without the casts to uchar, a byte from 0x80 up could
    // be taken as negative and spoil the sum where char is signed.
    const int headerLength = uchar(header[8]) | uchar(header[9]) << 8;
    const int recordLength = uchar(header[10]) | uchar(header[11]) << 8;
    for (int i = first; i < last; ++i) {
        // With a header of 65 bytes and records of 9, for instance, record 19,990 has its flag at
        // 65 + 19990 * 9 = 179,975. The reckoning is done in 64 bits, so big tables do not
        // overflow an int. A failed write returns at once and leaves the marks already made.
        if (!f.seek(qint64(headerLength) + qint64(i) * recordLength) || f.write("*", 1) != 1)
            return false;
    }
    return true;
}

} // namespace

void TestShapefile::deletedRecords_data()
{
    // Records marked deleted in the .dbf stay in their place as records without geometry, so that
    // every later record number is still the file's. 60,000 records are read in ranges of about
    // 20,000 by several threads; 100 by one.
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("deleted");    // pairs: first, last (exclusive)
    QTest::newRow("end of the first range") << 60000 << QList<int>{19990, 20000};
    QTest::newRow("start of the second range") << 60000 << QList<int>{20000, 20010};
    QTest::newRow("ends of two ranges") << 60000 << QList<int>{19995, 20000, 39990, 40000};
    QTest::newRow("start and end of the file") << 60000 << QList<int>{0, 5, 59990, 60000};
    QTest::newRow("small file, its end") << 100 << QList<int>{95, 100};
    QTest::newRow("small file, its middle") << 100 << QList<int>{40, 42};
}

// The flags are set in the finished .dbf, so the .shp still holds a point for each deleted record.
// The layer must leave that point out although it could read it.
void TestShapefile::deletedRecords()
{
    QFETCH(int, count);
    QFETCH(QList<int>, deleted);
    QTemporaryDir dir;
    std::vector<Feature> points;
    points.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        points.push_back({QStringLiteral("POINT (%1 %2)").arg(i).arg(i % 100).toLatin1(), {i}});
    const QString path = fixtures::writeShapefile(dir.path(), "del", wkbPoint, {{"id", FieldDef::Integer, 8}}, points);
    QVERIFY(!path.isEmpty());
    // Mirrors the marks in memory, by record number, to tell below what each record should look
    // like.
    std::vector<bool> gone(size_t(count), false);
    for (int k = 0; k + 1 < deleted.size(); k += 2) {
        QVERIFY(markDeleted(dir.filePath("del.dbf"), deleted[k], deleted[k + 1]));
        for (int i = deleted[k]; i < deleted[k + 1]; ++i)
            gone[size_t(i)] = true;
    }
    MapLayer layer;
    QVERIFY(layer.setFile(path));
    QCOMPARE(layer.recordCount(), count);
    QCOMPARE(layer.damagedRecords(), 0);   // a deleted record is no damage
    auto store = layer.store();
    int i = 0;
    for (Recordset rs = layer.records(); !rs.eof(); rs.moveNext(), ++i) {
        // A deleted record must have lost both its value and its shape. Any other must have the
        // id, the shape and the x of its own number, so attributes and geometry shifted against
        // each other fail as well.
        const bool ok = gone[size_t(i)] ? rs.field("id").isNull() && !store->hasGeometry(size_t(i))
                                        : rs.field("id").toDouble() == i && store->hasGeometry(size_t(i))
                                              && store->x(store->partVertices[store->featureParts[size_t(i)]]) == i;
        if (!ok)
            QFAIL(qPrintable(QStringLiteral("record %1 reads as id %2").arg(i).arg(rs.field("id").toString())));
    }
    QCOMPARE(i, count);
    // Searches find the records asked for, also one handed to OGR (a function), which answers with
    // the file's record numbers.
    for (int id : {deleted.last(), count / 2 + 7, count - 1}) {
        // The first id is the record right after the last deleted stretch: 20,000 for the stretch
        // 19,990 to 20,000. Where that stretch ends the file, this id lies beyond it and the last
        // record is deleted, so both are passed over and only the middle one is searched.
        if (id >= count || gone[size_t(id)])
            continue;
        // Both expressions ask for the same record, the second by way of OGR. Numbers that left
        // out the deleted records would lead to another id, or to none.
        for (const QString &expression : {QStringLiteral("id = %1"), QStringLiteral("CAST(id AS INTEGER) = %1")}) {
            Recordset found = layer.searchExpression(expression.arg(id));
            QCOMPARE(found.count(), 1);
            QCOMPARE(found.field("id").toDouble(), double(id));
        }
    }
}

void TestShapefile::mixedCaseFileNames_data()
{
    // The order matters: mixedCaseFileNames() pairs these names with its list of extensions by
    // position.
    QTest::addColumn<QStringList>("names");   // .shp, .shx, .dbf, .cpg as copied
    QTest::newRow("all lower") << QStringList{"ot.shp", "ot.shx", "ot.dbf", "ot.cpg"};
    QTest::newRow("all upper") << QStringList{"OT.SHP", "OT.SHX", "OT.DBF", "OT.CPG"};
    QTest::newRow("mixed") << QStringList{"Ot.shp", "OT.SHX", "ot.dbf", "Ot.CPG"};
    QTest::newRow("upper extensions") << QStringList{"ot.SHP", "ot.Shx", "ot.DBF", "ot.cpg"};
}

void TestShapefile::mixedCaseFileNames()
{
    // A plan copied from another system: the files are found whatever their spelling, with
    // their attributes and code page.
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    const QByteArray greek("\xc6\xfe\xed\xe7");   // "Ζώνη" in Windows-1253
    QVERIFY(!fixtures::writeShapefile(dir.path(), "src", wkbPoint, {{"name", FieldDef::Text, 10}},
                                      {{"POINT (1 1)", {greek}}}, QString("")).isEmpty());
    // Replaces whatever page the writer may have declared, so the Greek bytes can be read by this
    // file. If its name in another spelling were not found, the declaration would be lost.
    QFile cpg(dir.filePath("src.cpg"));
    QVERIFY(cpg.open(QIODevice::WriteOnly));
    cpg.write("1253");
    cpg.close();
    // Each of the four files gets its new name, so no file in the old spelling is left for the
    // reader to fall back on.
    const QStringList exts{"shp", "shx", "dbf", "cpg"};
    for (int i = 0; i < 4; ++i)
        QVERIFY(QFile::rename(dir.filePath("src." + exts[i]), dir.filePath(names[i])));
    MapLayer layer;
    QVERIFY2(layer.setFile(dir.filePath(names[0])), qPrintable(layer.errorString()));
    // The name keeps the spelling of the .shp as given: OT for OT.SHP, Ot for Ot.shp.
    QCOMPARE(layer.name(), QFileInfo(names[0]).completeBaseName());
    QCOMPARE(layer.fieldNames(), QStringList{"name"});
    QCOMPARE(layer.records().field("name").toString(), QStringLiteral("Ζώνη"));
    // The search that OGR answers reads the same files again.
    const Recordset viaOgr = layer.searchExpression("CONCAT(name, 'x') = 'Ζώνηx'");
    // Checked before the count, so that a query OGR refused shows its message and not just a wrong
    // number. The one hit then needs the text decoded as Greek on this way too, as the name is
    // compared with an x added.
    QVERIFY2(viaOgr.isValid(), qPrintable(viaOgr.errorString()));
    QCOMPARE(viaOgr.count(), 1);
}

QTEST_MAIN(TestShapefile)
#include "tst_shapefile.moc"
