// The shapefile reader that reads plain files itself must give what GDAL gives, record for
// record: geometry, boxes and every value; files it does not read so it leaves to GDAL.
#include "fixtures.h"

#include "map/shapefiledirect.h"
#include "map/shapefilereader.h"

#include <ogr_core.h>

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

using namespace mapkit;
using fixtures::Feature;
using fixtures::FieldDef;

namespace {

// The rings of record r, each as its vertex list, in a fixed order (GDAL may group a
// polygon's rings otherwise than the file lists them).
std::vector<std::vector<double>> rings(const FeatureStore &s, size_t r)
{
    // featureParts and partVertices are offset tables: part p of record r runs from entry r up to
    // entry r + 1, so a record without parts gives an empty list.
    std::vector<std::vector<double>> out;
    for (uint32_t p = s.featureParts[r]; p < s.featureParts[r + 1]; ++p) {
        std::vector<double> ring;
        for (uint32_t v = s.partVertices[p]; v < s.partVertices[p + 1]; ++v)
            ring.insert(ring.end(), {s.x(v), s.y(v)});
        out.push_back(std::move(ring));
    }
    // Sorts whole rings only. The order of vertices within a ring is kept, so a ring that starts
    // at another corner or runs the other way still counts as a difference.
    std::sort(out.begin(), out.end());
    return out;
}

// Empty when equal, else where they differ.
QString difference(const FeatureStore &a, const FeatureStore &b)
{
    // Type, count and field names come first because the loop below indexes b with the record and
    // column numbers of a. The first mismatch ends the comparison and is the one reported.
    if (a.shapeType != b.shapeType)
        return QStringLiteral("shape type %1 / %2").arg(a.shapeType).arg(b.shapeType);
    if (a.count() != b.count())
        return QStringLiteral("%1 / %2 records").arg(a.count()).arg(b.count());
    if (a.extent != b.extent)
        return QStringLiteral("extent");
    if (a.fieldNames() != b.fieldNames())
        return QStringLiteral("fields %1 / %2").arg(a.fieldNames().join(','), b.fieldNames().join(','));
    for (size_t r = 0; r < a.count(); ++r) {
        if (a.hasGeometry(r) != b.hasGeometry(r) || rings(a, r) != rings(b, r))
            return QStringLiteral("geometry of record %1").arg(r);
        // Compared byte for byte, with no tolerance, and only where there is geometry; the box of
        // a record without geometry is not looked at.
        if (a.hasGeometry(r) && std::memcmp(&a.boxes[r], &b.boxes[r], sizeof(FeatureStore::Box)) != 0)
            return QStringLiteral("box of record %1").arg(r);
        for (size_t c = 0; c < a.columns.size(); ++c) {
            if (a.columns[c].type != b.columns[c].type)
                return QStringLiteral("type of %1").arg(a.columns[c].name);
            const Value va = a.columns[c].value(r), vb = b.columns[c].value(r);
            // Nullness is compared apart from equality, so a null in one store cannot pass for a
            // value in the other that happens to compare equal to it.
            if (!(va == vb) || va.isNull() != vb.isNull())
                return QStringLiteral("record %1 %2: '%3' / '%4'").arg(r).arg(a.columns[c].name, va.toString(), vb.toString());
        }
    }
    return {};
}

// A .dbf written byte by byte (GDAL writes only what it reads back), with its .shp and .shx of
// null shapes. Every value is given as the field's raw text; deleted: records marked so.
struct RawField { QByteArray name; char type; int width; int decimals; };

// Each record needs at least as many values as there are fields, and a width must fit in one byte.
// The numbers in deleted count from 0. Returns false as soon as one of the three files cannot be
// opened or written in full.
bool writeRawTable(const QString &dir, const QString &name, const std::vector<RawField> &fields,
                   const std::vector<std::vector<QByteArray>> &records, const std::vector<int> &deleted = {})
{
    // The 1 is the deletion flag that precedes the fields of every record: fields of width 1 and 4
    // make records of 6 bytes.
    int recordLength = 1;
    for (const RawField &f : fields)
        recordLength += f.width;
    QByteArray dbf(32, '\0');
    dbf[0] = 3;
    qToLittleEndian<quint32>(quint32(records.size()), dbf.data() + 4);
    // Length of the whole header: 32 bytes, 32 more per field and the closing carriage return, so
    // 97 for two fields. Records are found from this number, so it must match the bytes appended
    // below.
    qToLittleEndian<quint16>(quint16(32 + 32 * fields.size() + 1), dbf.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), dbf.data() + 10);
    for (const RawField &f : fields) {
        QByteArray d(32, '\0');
        // At most 10 bytes are copied, so the 11th stays zero and ends the name; the type follows
        // at byte 11.
        std::memcpy(d.data(), f.name.constData(), size_t(std::min<qsizetype>(10, f.name.size())));
        d[11] = f.type;
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        dbf += d;
    }
    dbf += '\r';
    for (size_t r = 0; r < records.size(); ++r) {
        dbf += std::find(deleted.begin(), deleted.end(), int(r)) != deleted.end() ? '*' : ' ';
        // Padded and also cut to the field's width, since one value too long would shift every
        // record after it. Numbers therefore stand at the left of their field unless the text
        // brings its own leading spaces.
        for (size_t i = 0; i < fields.size(); ++i)
            dbf += records[r][i].leftJustified(fields[i].width, ' ', true);
    }
    dbf += '\x1a';
    // The .shp and .shx share this 100-byte header. File code and length are big-endian, version
    // and shape type little-endian, and the length counts 16-bit words. The bounding box stays
    // zero.
    auto header = [](qint32 words) {
        QByteArray h(100, '\0');
        qToBigEndian<qint32>(9994, h.data());
        qToBigEndian<qint32>(words, h.data() + 24);
        qToLittleEndian<qint32>(1000, h.data() + 28);
        qToLittleEndian<qint32>(1, h.data() + 32);     // points
        return h;
    };
    QByteArray shp, shx;
    for (size_t r = 0; r < records.size(); ++r) {
        // Eight bytes of record header and four of content. The content is left zero, which is the
        // null shape type, and its length is given as 2 words.
        QByteArray rec(12, '\0');
        qToBigEndian<qint32>(qint32(r + 1), rec.data());
        qToBigEndian<qint32>(2, rec.data() + 4);
        QByteArray idx(8, '\0');
        // Offsets count words too: 50 for the file header and 6 for each 12-byte record, so the
        // third record (r = 2) is at word 62.
        qToBigEndian<qint32>(qint32(50 + 6 * r), idx.data());
        qToBigEndian<qint32>(2, idx.data() + 4);
        shp += rec;
        shx += idx;
    }
    // The length is worked out before the header goes in front, hence the 50 added: five records
    // are 60 bytes, giving 50 + 30 = 80 words.
    shp.prepend(header(qint32(50 + shp.size() / 2)));
    shx.prepend(header(qint32(50 + shx.size() / 2)));
    for (const auto &[ext, bytes] : {std::pair{"dbf", dbf}, std::pair{"shp", shp}, std::pair{"shx", shx}}) {
        QFile f(QDir(dir).filePath(name + "." + ext));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Overwrites the record's flag byte in place; record counts from 0. ReadWrite matters here, as
// opening with WriteOnly alone would empty the table.
bool markDeleted(const QString &dbfPath, int record)
{
    QFile f(dbfPath);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray head = f.read(12);
    // Both lengths come from the table's own header, so this works for files of either writer.
    // With a header of 97 bytes and records of 9, record 7 starts at 97 + 63 = 160.
    const int headerLength = uchar(head[8]) | uchar(head[9]) << 8, recordLength = uchar(head[10]) | uchar(head[11]) << 8;
    return f.seek(headerLength + qint64(record) * recordLength) && f.write("*", 1) == 1;
}

} // namespace

// Qt Test runs initTestCase once before the other slots, and each _data slot supplies the rows for
// the test of the same name. Tests that alter files work in a directory of their own, so the
// shared ones stay as initTestCase left them.
class TestDirectRead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsGdal_data();
    void sameAsGdal();
    void deletedAtRangeEnd();
    void leftToGdal_data();
    void leftToGdal();

private:
    QTemporaryDir mDir;
};

void TestDirectRead::initTestCase()
{
    const QString d = mDir.path();
    QVERIFY(fixtures::writePlan(d));
    // "wide" has 14 digits so that the type chosen for a column too wide for 32 bits is compared
    // as well.
    const std::vector<FieldDef> textFields = {{"name", FieldDef::Text, 12}, {"n", FieldDef::Integer, 6},
                                              {"wide", FieldDef::Integer, 14}, {"r", FieldDef::Real, 12}};
    // Covers spaces before and after a text, empty against unset values, zero, negative numbers,
    // non-Latin letters and a record with values but no shape.
    const std::vector<Feature> texts = {
        {"POINT (1 2)", {"  lead", 1, 2000000000, 0.125}},
        {"POINT (3 4)", {"trail  ", -7, QVariant(), -1e5}},
        {"POINT (5 6)", {"", 0, 0, QVariant()}},
        {"POINT (7 8)", {QStringLiteral("Οδός Ερμού"), QVariant(), 5, 3.5}},
        {"", {"no shape", 2, 2, 2.0}},
    };
    QVERIFY(!fixtures::writeShapefile(d, "texts", wkbPoint, textFields, texts, "CP1253").isEmpty());
    const std::vector<Feature> multi = {
        {"MULTIPOINT ((0 0),(1 1),(2 5))", {"a"}},
        {"MULTIPOINT ((9 9))", {"b"}},
    };
    QVERIFY(!fixtures::writeShapefile(d, "multipoints", wkbMultiPoint, {{"k", FieldDef::Text, 4}}, multi).isEmpty());
    const std::vector<Feature> lines = {
        {"MULTILINESTRING ((0 0,10 0,10 10),(20 20,30 30))", {"a"}},
        {"LINESTRING (5 5,6 6)", {"b"}},
        {"", {"c"}},
    };
    QVERIFY(!fixtures::writeShapefile(d, "lines", wkbLineString, {{"k", FieldDef::Text, 4}}, lines).isEmpty());
    // The first record has three rings, a shell with a hole and a second shell, so the order in
    // which a reader lists rings can differ here.
    const std::vector<Feature> polys = {
        {"MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,8 2,8 8,2 8,2 2)),((20 0,20 5,25 5,20 0)))", {1}},
        {"POLYGON ((0 20,0 30,10 30,0 20))", {2}},
    };
    QVERIFY(!fixtures::writeShapefile(d, "polys", wkbPolygon, {{"id", FieldDef::Integer, 4}}, polys).isEmpty());
    // Records marked deleted: kept, without geometry or values.
    std::vector<Feature> some;
    for (int i = 0; i < 20; ++i)
        some.push_back({QStringLiteral("POINT (%1 0)").arg(i).toLatin1(), {i, QStringLiteral("v%1").arg(i % 3)}});
    const QString del = fixtures::writeShapefile(d, "deleted", wkbPoint, {{"id", FieldDef::Integer, 4}, {"v", FieldDef::Text, 4}}, some);
    QVERIFY(!del.isEmpty());
    // The first and last records, and neighbours in pairs, so that runs of deleted records are met
    // at both ends and in the middle.
    for (int r : {0, 7, 8, 18, 19})
        QVERIFY(markDeleted(QDir(d).filePath("deleted.dbf"), r));
    // Values GDAL alone would never write: numbers with trailing text, stars, odd dates.
    QVERIFY(writeRawTable(d, "raw",
                          {{"S", 'C', 8, 0}, {"I", 'N', 5, 0}, {"R", 'N', 8, 2}, {"D", 'D', 8, 0},
                           {"W", 'N', 12, 0}, {"X", 'N', 20, 0}, {"F", 'F', 6, 0}},
                          {{"  ab  ", " 12.7", "  3.25", "20240131", "123456789012", "12345", "1.5"},
                           {"", "", "", "", "", "", ""},
                           {"gone", "1", "1", "20240101", "1", "1", "1"},
                           {"****", "*****", "***", "00000000", " -5", "x", "abc"},
                           {"z", "7x", "1e3", "20241301", "0", "3", " "}},
                          {2}));
    // Big enough to be read in ranges on several threads, with deleted records on the way.
    std::vector<Feature> big;
    const int n = 60000;
    big.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Every 991st record, from number 3 on, has no geometry. The id equals the record number,
        // which deletedAtRangeEnd relies on.
        big.push_back({i % 991 == 3 ? QByteArray() : QStringLiteral("POLYGON ((%1 0,%1 1,%2 1,%1 0))").arg(i).arg(i + 1).toLatin1(),
                       {i, QStringLiteral("t%1").arg(i % 301)}});
    }
    QVERIFY(!fixtures::writeShapefile(d, "big", wkbPolygon, {{"id", FieldDef::Integer, 8}, {"tag", FieldDef::Text, 6}}, big).isEmpty());
    for (int r = 12000; r < 12010; ++r)
        QVERIFY(markDeleted(QDir(d).filePath("big.dbf"), r));
}

// Records deleted at the end of one thread's range keep their places: every later record
// keeps its number.
void TestDirectRead::deletedAtRangeEnd()
{
    // Works on a copy because sameAsGdal reads the shared "big" files. The copy already carries
    // the deleted records 12000 to 12009.
    QTemporaryDir dir;
    for (const char *ext : {"shp", "shx", "dbf"})
        QVERIFY(QFile::copy(mDir.filePath(QStringLiteral("big.") + ext), dir.filePath(QStringLiteral("big.") + ext)));
    // The run stops just before 20000, a third of the 60000 records, where a split into three
    // equal ranges would fall.
    for (int r = 19990; r < 20000; ++r)
        QVERIFY(markDeleted(dir.filePath("big.dbf"), r));
    const ShapefileRead read = readShapefile(dir.filePath("big.shp"));
    QVERIFY(read.store);
    const FeatureStore &s = *read.store;
    QCOMPARE(s.count(), size_t(60000));
    const int id = s.columnIndex("id");
    for (size_t r = 0; r < s.count(); ++r) {
        const bool gone = (r >= 12000 && r < 12010) || (r >= 19990 && r < 20000);
        const Value v = s.columns[size_t(id)].value(r);
        // A deleted record must have neither id nor geometry. Any other must hold its own number,
        // so a single dropped or doubled record shows up at once in all that follow.
        if (gone ? (!v.isNull() || s.hasGeometry(r)) : v.toDouble() != double(r))
            QFAIL(qPrintable(QStringLiteral("record %1: id %2").arg(r).arg(v.toString())));
    }
}

void TestDirectRead::sameAsGdal_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("records");
    // The counts include deleted records and those without geometry, as both keep their place in
    // the store.
    for (const auto &[name, records] : std::vector<std::pair<const char *, int>>{
             {"blocks", 4}, {"roads", 2}, {"poles", 2}, {"texts", 5}, {"multipoints", 2}, {"lines", 3},
             {"polys", 2}, {"deleted", 20}, {"raw", 5}, {"big", 60000}})
        QTest::newRow(name) << QString::fromLatin1(name) << records;
}

void TestDirectRead::sameAsGdal()
{
    QFETCH(QString, name);
    QFETCH(int, records);
    const QString path = mDir.filePath(name + ".shp");
    FeatureStore direct;
    // A refusal fails the test here: without this check, files passed on to GDAL would only be
    // compared with GDAL itself.
    QVERIFY2(readShapefileDirect(path, QStringLiteral("CP1253"), direct), "the file was left to GDAL");
    const ShapefileRead gdal = readShapefile(path, ShapefileReading::GdalOnly);
    QVERIFY2(gdal.store, qPrintable(gdal.error));
    // Checked against the literal count as well, since two readers that lose the same record would
    // still agree with each other.
    QCOMPARE(int(direct.count()), records);
    const QString diff = difference(direct, *gdal.store);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // The reader the program uses takes the direct way and gives the same.
    const ShapefileRead any = readShapefile(path);
    QVERIFY(any.store);
    QVERIFY2(difference(*any.store, *gdal.store).isEmpty(), qPrintable(difference(*any.store, *gdal.store)));
}

// The second column is the word leftToGdal branches on. "offset" has no branch of its own there
// but is what the last else does, so a new word needs a new branch.
void TestDirectRead::leftToGdal_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("logical field") << "logical";
    QTest::newRow("index of fewer records than the table") << "short shx";
    QTest::newRow("ring of three points") << "ring";
    QTest::newRow("record beyond the end of the file") << "offset";
}

void TestDirectRead::leftToGdal()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString d = dir.path();
    QString path;
    // Nothing is damaged in this case; the field of type L is itself the reason to leave the file
    // to GDAL.
    if (damage == "logical") {
        QVERIFY(writeRawTable(d, "t", {{"B", 'L', 1, 0}, {"S", 'C', 4, 0}}, {{"T", "a"}, {"?", "b"}}));
    } else {
        QVERIFY(!fixtures::writeShapefile(d, "t", wkbPolygon, {{"id", FieldDef::Integer, 4}},
                                          {{"POLYGON ((0 0,0 1,1 1,0 0))", {1}}, {"POLYGON ((5 5,5 6,6 6,5 5))", {2}}})
                     .isEmpty());
        QFile shx(QDir(d).filePath("t.shx")), shp(QDir(d).filePath("t.shp"));
        if (damage == "short shx") {
            QVERIFY(shx.open(QIODevice::ReadWrite));
            // Eight bytes are one index entry, so the index lists one record while the table still
            // has two.
            QVERIFY(shx.resize(shx.size() - 8));
        } else if (damage == "ring") {
            // The second record's ring loses its closing point: three points left.
            QVERIFY(shp.open(QIODevice::ReadWrite));
            const QByteArray all = shp.readAll();
            // The last match is the second record's count: the first record takes 120 bytes after
            // the 100-byte header, and the count lies 48 bytes into the next one, at 268. The
            // check below makes sure the match is not in the file header.
            const qsizetype at = all.lastIndexOf(QByteArray::fromHex("04000000"));    // its point count
            QVERIFY(at > 100);
            QVERIFY(shp.seek(at));
            QVERIFY(shp.write(QByteArray::fromHex("03000000")) == 4);
        } else {
            QVERIFY(shx.open(QIODevice::ReadWrite));
            // Byte 108 is the second index entry, after the 100-byte header and one entry of 8.
            // The big-endian offset written there is 2147483392 words, and doubling it to bytes
            // exceeds a signed 32-bit number.
            QVERIFY(shx.seek(108));
            QVERIFY(shx.write(QByteArray::fromHex("7fffff00")) == 4);
        }
    }
    path = QDir(d).filePath("t.shp");
    FeatureStore direct;
    QVERIFY(!readShapefileDirect(path, QStringLiteral("CP1253"), direct));
    // A refusal must leave the store empty, even when the fault is only in the second record, so
    // no partly read data is left behind.
    QCOMPARE(direct.count(), size_t(0));
    // The program's reader still reads it, as GDAL does.
    const ShapefileRead any = readShapefile(path), gdal = readShapefile(path, ShapefileReading::GdalOnly);
    // GDAL may itself fail on a damaged file. Then both reads must fail; contents are compared
    // only when there are any.
    QCOMPARE(bool(any.store), bool(gdal.store));
    if (any.store)
        QVERIFY(difference(*any.store, *gdal.store).isEmpty());
}

// The class is declared in this .cpp, so moc's output has to be included here, below the
// declaration, or the program does not link.
QTEST_MAIN(TestDirectRead)
#include "tst_directread.moc"
