// The viewer's own shapefile reader reads, for every file, what GDAL reads, or leaves the file
// to GDAL. One small layer, written byte by byte, is edited in each case (damage seen in plan
// folders, and values GDAL reads in ways of its own); urbix-shpdump then reads it both ways under
// a limit on the address space, so a reader sizing its store from a count no byte backs fails
// loudly here instead of filling the memory.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <functional>
#include <sys/resource.h>

#include "programrun.h"

namespace {

// Builds a small polygon layer in memory, lets one case edit its bytes, writes the files to a
// fresh folder and compares two readings of them. layer() makes the bytes, a Case edits them in
// place, and sameAsGdal() writes them out and has dump() run the reading program without and with
// --gdal. Exit status and printed text must agree, and after a successful reading the viewer's
// error text must tell whether it read the file itself. The edits find their places through
// shape(), field() and descriptor(), which rest on the layout layer() writes, so these must change
// together.
struct Files
{
    QByteArray shp, shx, dbf;
};

// The layer: twelve polygons (the first with a hole, the second a null shape) with four fields.
constexpr int kRecords = 12;
// The name is copied into a descriptor without a NUL of its own, so it may have at most 11 bytes;
// the width is stored in a single byte.
struct DbfField { const char *name; char type; int width; int decimals; };
// Cases address the fields by their place here, and shareOneRecord() counts on the first being 9
// wide. The rows in layer() repeat the widths as plain numbers, so a width changed here must
// change there too.
const DbfField kFields[] = {{"id", 'N', 9, 0}, {"name", 'C', 12, 0}, {"val", 'N', 14, 3}, {"PER_ID", 'C', 8, 0}};
// Must equal the number of entries in kFields: the header length is reckoned from this count,
// while the descriptors are written by walking the array.
constexpr int kFieldCount = 4;

// The format mixes byte orders: file lengths, record headers and index entries are big-endian,
// shape types, counts and coordinates little-endian. Both helpers overwrite four bytes in place,
// so the array must already reach to at + 4.
void be(QByteArray &b, qsizetype at, qint32 v) { qToBigEndian<qint32>(v, b.data() + at); }
void le(QByteArray &b, qsizetype at, qint32 v) { qToLittleEndian<qint32>(v, b.data() + at); }

// Gives five points as 80 bytes, x before y, the first corner repeated to close the ring. The
// direction carries meaning in a polygon shape: clockwise is an outer ring, counter-clockwise a
// hole.
QByteArray ring(double x0, double y0, double x1, double y1, bool clockwise)
{
    const double cw[] = {x0, y0, x0, y1, x1, y1, x1, y0, x0, y0};
    const double ccw[] = {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
    QByteArray b(80, '\0');
    for (int i = 0; i < 10; ++i)
        qToLittleEndian<double>(clockwise ? cw[i] : ccw[i], b.data() + 8 * i);
    return b;
}

Files layer()
{
    Files f;
    QByteArray records, index;
    for (int r = 0; r < kRecords; ++r) {
        QByteArray content;
        if (r == 1) {
            content = QByteArray(4, '\0');   // a null shape
        } else {
            // The squares are 10 wide and start 20 apart, so record 3 covers x from 60 to 70 and
            // no two touch.
            const double x = 20.0 * r;
            QList<QByteArray> rings = {ring(x, 0, x + 10, 10, true)};
            if (r == 0)
                rings.append(ring(x + 2, 2, x + 8, 8, false));
            // Type, box and the two counts take 44 bytes, then come 4 for each part's start, then
            // the points. Record 0 with its two rings has points from 44 + 8 = 52 on and 52 + 160
            // = 212 bytes in all; a record of one ring has 48 + 80 = 128.
            content = QByteArray(44 + 4 * rings.size(), '\0');
            le(content, 0, 5);
            for (int k = 0; k < 4; ++k)
                qToLittleEndian<double>(k == 0 ? x : k == 1 ? 0 : k == 2 ? x + 10 : 10, content.data() + 4 + 8 * k);
            le(content, 36, qint32(rings.size()));
            le(content, 40, qint32(5 * rings.size()));
            // A part's start is a point number, not a byte offset: 0 for the outer ring, 5 for the
            // hole.
            for (int k = 0; k < rings.size(); ++k)
                le(content, 44 + 4 * k, 5 * k);
            for (const QByteArray &g : rings)
                content += g;
        }
        QByteArray head(8, '\0');
        // Record numbers count from 1. The length is in 16-bit words and leaves out this 8-byte
        // head, so record 0 gets 212 / 2 = 106.
        be(head, 0, r + 1);
        be(head, 4, qint32(content.size() / 2));
        QByteArray entry(8, '\0');
        // Reckoned before the record is appended, while records.size() is still where it will
        // start. Record 1 lies at byte 100 + 8 + 212 = 320 and gets the offset 160.
        be(entry, 0, qint32((100 + records.size()) / 2));
        be(entry, 4, qint32(content.size() / 2));
        records += head + content;
        index += entry;
    }
    // The length passed in includes these 100 bytes and is stored in 16-bit words: the index of 12
    // entries has 196 bytes and gets 98.
    auto header = [](qsizetype bytes) {
        QByteArray h(100, '\0');
        be(h, 0, 9994);
        be(h, 24, qint32(bytes / 2));
        le(h, 28, 1000);
        le(h, 32, 5);
        for (int k = 0; k < 4; ++k)
            qToLittleEndian<double>(k == 0 ? 0 : k == 1 ? 0 : k == 2 ? 20.0 * (kRecords - 1) + 10 : 10, h.data() + 36 + 8 * k);
        return h;
    };
    f.shp = header(100 + records.size()) + records;
    f.shx = header(100 + index.size()) + index;

    // Starts at 1 for the deletion flag before the fields: 1 + 9 + 12 + 14 + 8 = 44 bytes a row.
    int recordLength = 1;
    for (const DbfField &d : kFields)
        recordLength += d.width;
    f.dbf = QByteArray(32, '\0');
    f.dbf[0] = 3;
    qToLittleEndian<quint32>(kRecords, f.dbf.data() + 4);
    // The head, four descriptors and the closing carriage return make 32 + 128 + 1 = 161 bytes,
    // which is where the first row starts.
    qToLittleEndian<quint16>(quint16(32 + 32 * kFieldCount + 1), f.dbf.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), f.dbf.data() + 10);
    for (const DbfField &d : kFields) {
        QByteArray h(32, '\0');
        std::memcpy(h.data(), d.name, std::strlen(d.name));
        h[11] = d.type;
        h[16] = char(d.width);
        h[17] = char(d.decimals);
        f.dbf += h;
    }
    f.dbf += '\r';
    for (int r = 0; r < kRecords; ++r) {
        // A blank flag marks a live row. Fields are found by offset alone, so each must be filled
        // exactly; the padding calls below do not cut a longer text, which would shift the rest of
        // the table.
        f.dbf += ' ';
        f.dbf += QByteArray::number(r + 1).rightJustified(9, ' ');
        f.dbf += QByteArray("block ").append(QByteArray::number(r)).leftJustified(12, ' ');
        f.dbf += QByteArray::number(r * 1.5, 'f', 3).rightJustified(14, ' ');
        f.dbf += QByteArray("P").append(QByteArray::number(100 + r)).leftJustified(8, ' ');
    }
    f.dbf += '\x1a';
    return f;
}

// Where things are: the content of shape record r in the .shp, field i of record r in the .dbf,
// the descriptor of field i.
qsizetype shape(const Files &f, int r) { return qFromBigEndian<qint32>(f.shx.constData() + 100 + 8 * r) * 2 + 8; }
// Field 1 of record 2 starts at 161 + 2 * 44 + 1 + 9 = 259. The byte before field 0 is the row's
// deletion flag, which the cases on deleted records set through field(4, 0) - 1.
qsizetype field(int r, int i)
{
    int recordLength = 1, offset = 1;
    for (int k = 0; k < kFieldCount; ++k) {
        if (k < i)
            offset += kFields[k].width;
        recordLength += kFields[k].width;
    }
    return 32 + 32 * kFieldCount + 1 + qsizetype(r) * recordLength + offset;
}
qsizetype descriptor(int i) { return 32 + 32 * i; }

// Replaces bytes by as many others, so nothing behind them moves and the offsets stay true.
void put(QByteArray &b, qsizetype at, const QByteArray &bytes) { b.replace(at, bytes.size(), bytes); }
// Pads with blanks or cuts to the field's width, so the row keeps its length. A NUL among the
// bytes is kept.
void putField(Files &f, int r, int i, const QByteArray &bytes)
{
    put(f.dbf, field(r, i), bytes.leftJustified(kFields[i].width, ' ', true));
}

// The layer made over: one polygon of 100,000 vertices, and an index of 2,000 entries that all
// point at it (with a table of as many rows). Read as the index says, the store would hold
// 200,000,000 vertices (3.2 GB) from 1.6 MB of shapes.
void shareOneRecord(Files &f)
{
    constexpr int vertices = 100000, entries = 2000;
    QByteArray content(44 + 4 + 16 * vertices, '\0');
    le(content, 0, 5);
    qToLittleEndian<double>(1, content.data() + 20);
    qToLittleEndian<double>(1, content.data() + 28);
    le(content, 36, 1);
    le(content, 40, vertices);
    // The last vertex takes the angle 0 instead of a full turn, whose rounded sine would miss zero
    // by a hair and leave the ring open.
    for (int v = 0; v < vertices; ++v) {
        // A closed ring round the unit circle, clockwise.
        const double a = v + 1 < vertices ? -2 * M_PI * v / (vertices - 1) : 0;
        qToLittleEndian<double>(std::cos(a), content.data() + 48 + 16 * v);
        qToLittleEndian<double>(std::sin(a), content.data() + 56 + 16 * v);
    }
    QByteArray head(8, '\0');
    be(head, 0, 1);
    be(head, 4, qint32(content.size() / 2));
    f.shp = f.shp.left(100) + head + content;
    // The header was kept from the small layer, so its length must be set anew, here and in the
    // index.
    be(f.shp, 24, qint32(f.shp.size() / 2));
    QByteArray entry(8, '\0');
    // 50 words are byte 100, the record right after the header.
    be(entry, 0, 50);
    be(entry, 4, qint32(content.size() / 2));
    f.shx = f.shx.left(100) + entry.repeated(entries);
    be(f.shx, 24, qint32(f.shx.size() / 2));
    // The table: its first field only, one row per entry.
    QByteArray dbf = f.dbf.left(32 + 32) + '\r';
    // The header must fit the table as cut: 2,000 rows, 32 + 32 + 1 = 65 bytes before the first, 1
    // + 9 = 10 bytes each.
    qToLittleEndian<quint32>(entries, dbf.data() + 4);
    qToLittleEndian<quint16>(32 + 32 + 1, dbf.data() + 8);
    qToLittleEndian<quint16>(1 + 9, dbf.data() + 10);
    for (int r = 0; r < entries; ++r)
        dbf += ' ' + QByteArray::number(r).rightJustified(9, ' ');
    f.dbf = dbf + '\x1a';
}

struct Case
{
    const char *name;
    bool direct;       // the viewer's own reader reads the edited file itself
    std::function<void(Files &)> edit;
};

// The list is built at the first call and lasts to the end of the program, so references into it
// stay valid.
const std::vector<Case> &cases()
{
    // Texts with a NUL inside give their length, since a bare literal would end there. Within a
    // shape, offset 36 holds the part count and 40 the point count; shape(f, r) - 4 is the length
    // in the record's head. An index entry is 8 bytes, offset before length. shape() reads the
    // index, so an edit must call it before changing that entry.
    static const std::vector<Case> all = {
        {"as written", true, [](Files &) {}},
        {"NUL inside a text", true, [](Files &f) { putField(f, 2, 1, QByteArray("ab\0cd", 5)); }},
        {"NUL before a key", true, [](Files &f) { putField(f, 3, 3, QByteArray("\0P103", 5)); }},
        {"NUL inside a number", true, [](Files &f) { putField(f, 4, 0, QByteArray("   12\0 34", 9)); }},
        {"NUL inside a real", true, [](Files &f) { putField(f, 4, 2, QByteArray("  7.5\0""99", 8)); }},
        {"1.#INF", true, [](Files &f) { putField(f, 5, 2, "1.#INF"); }},
        {"-1.#INF", true, [](Files &f) { putField(f, 5, 2, "-1.#INF"); }},
        {"-1.#IND", true, [](Files &f) { putField(f, 6, 2, "-1.#IND"); }},
        {"1.#QNAN", true, [](Files &f) { putField(f, 7, 2, "  1.#QNAN"); }},
        {"inf and nan", true, [](Files &f) { putField(f, 7, 2, "inf"); putField(f, 8, 2, "nan"); }},
        {"field name after a blank", true, [](Files &f) { put(f.dbf, descriptor(1), QByteArray(" name\0", 6)); }},
        {"field name after a tab", true, [](Files &f) { put(f.dbf, descriptor(2), QByteArray("\tval \0", 6)); }},
        {"field name with blanks after it", true, [](Files &f) { put(f.dbf, descriptor(2), QByteArray("val  \0", 6)); }},
        // A name of 11 bytes has no NUL: the blanks at its end go, but for a first one.
        {"field name blank-padded to 11 bytes", true, [](Files &f) { put(f.dbf, descriptor(2), QByteArray("val        ", 11)); }},
        {"field name of 11 blanks", true, [](Files &f) { put(f.dbf, descriptor(2), QByteArray(11, ' ')); }},
        {"field name of 11 letters", true, [](Files &f) { put(f.dbf, descriptor(2), QByteArray("valuesvalue", 11)); }},
        {"field name of 11 bytes, a blank inside", true, [](Files &f) { put(f.dbf, descriptor(2), QByteArray("v a        ", 11)); }},
        {"Z shape in a 2D file", false, [](Files &f) { le(f.shp, shape(f, 5), 15); }},
        {"M shape in a 2D file", false, [](Files &f) { le(f.shp, shape(f, 6), 25); }},
        {"line shape in a polygon file", false, [](Files &f) { le(f.shp, shape(f, 6), 3); }},
        {".shx header 10 records short", false, [](Files &f) { be(f.shx, 24, qint32((f.shx.size() - 80) / 2)); }},
        {".shx header longer than the file", false, [](Files &f) { be(f.shx, 24, qint32((f.shx.size() + 80) / 2)); }},
        {".shx header of lines", false, [](Files &f) { le(f.shx, 32, 3); }},
        {".shp header of lines", false, [](Files &f) { le(f.shp, 32, 3); }},
        {".shp header shorter than the file", false, [](Files &f) { be(f.shp, 24, qint32((f.shp.size() - 8) / 2)); }},
        {"record length unlike its index entry", false, [](Files &f) { be(f.shp, shape(f, 3) - 4, 60); }},
        {"hole before its outer ring", false, [](Files &f) {
             // Record 0 has two parts, so its points begin after 44 + 2 * 4 bytes and each ring
             // fills 80. Both rings are copied out first, as writing the hole overwrites the outer
             // ring.
             const qsizetype xy = shape(f, 0) + 44 + 8;
             const QByteArray outer = f.shp.mid(xy, 80), hole = f.shp.mid(xy + 80, 80);
             put(f.shp, xy, hole);
             put(f.shp, xy + 80, outer);
         }},
        {"hole left open", false, [](Files &f) { put(f.shp, shape(f, 0) + 44 + 8 + 80 + 64, QByteArray(16, '\x11')); }},
        {"hole outside its outer ring's box", false, [](Files &f) {
             // This hole spans x from -8 to -2, left of the outer ring's 0 to 10, and has as many
             // points as the old one, so the counts still hold.
             put(f.shp, shape(f, 0) + 44 + 8 + 80, ring(-8, 2, -2, 8, false));
         }},
        {"two outer rings", true, [](Files &f) {
             // The hole of record 0 turned round: a second outer ring within the first.
             const qsizetype xy = shape(f, 0) + 44 + 8 + 80;
             put(f.shp, xy, ring(2, 2, 8, 8, true));
         }},
        {"0x7FFFFFFF points", false, [](Files &f) { le(f.shp, shape(f, 6) + 40, 0x7fffffff); }},
        {"0x7FFFFFFF parts", false, [](Files &f) { le(f.shp, shape(f, 7) + 36, 0x7fffffff); }},
        {"one bit flipped in a part count", false, [](Files &f) { le(f.shp, shape(f, 8) + 36, 0x40000001); }},
        {"one bit flipped in a point count", false, [](Files &f) { le(f.shp, shape(f, 8) + 40, 0x10000005); }},
        {"negative point count", false, [](Files &f) { le(f.shp, shape(f, 9) + 40, -5); }},
        {"index entries sharing a record", true, [](Files &f) { put(f.shx, 100 + 8 * 10, f.shx.mid(100 + 8 * 9, 8)); }},
        {"every index entry on one big record", false, [](Files &f) { shareOneRecord(f); }},
        {"index entry beyond the file", false, [](Files &f) { be(f.shx, 100 + 8 * 4, 0x7fff0000); }},
        {"ring of three points", false, [](Files &f) { le(f.shp, shape(f, 3) + 40, 3); }},
        {"ring left open", true, [](Files &f) { le(f.shp, shape(f, 3) + 40, 4); }},
        {"broken coordinate", false, [](Files &f) { put(f.shp, shape(f, 2) + 44 + 4 + 16, QByteArray::fromHex("000000000000f87f")); }},
        {"record marked deleted", true, [](Files &f) { f.dbf[field(4, 0) - 1] = '*'; }},
        // GDAL checks every index entry as it opens the file, a deleted record's too.
        {"deleted record's index offset negative", false, [](Files &f) { f.dbf[field(4, 0) - 1] = '*'; be(f.shx, 100 + 8 * 4, qint32(0xff000032u)); }},
        {"deleted record's index length too big", false, [](Files &f) { f.dbf[field(4, 0) - 1] = '*'; be(f.shx, 100 + 8 * 4 + 4, 0x40000000); }},
        {"deleted record's index entry beyond the file", true, [](Files &f) { f.dbf[field(4, 0) - 1] = '*'; be(f.shx, 100 + 8 * 4, 0x7fff0000); }},
        {"logical field", false, [](Files &f) { f.dbf[descriptor(3) + 11] = 'L'; }},
        {"table of fewer records", false, [](Files &f) { qToLittleEndian<quint32>(kRecords - 1, f.dbf.data() + 4); }},
    };
    return all;
}

// The address space a reading may take: the program and its libraries with room to spare, far
// below what any of the counts above would claim.
constexpr rlim_t kAddressSpace = rlim_t(1) << 30;

// A run that does not start, or not end within a minute, comes back with an error text of its own.
// A crash gives status -1, which sameAsGdal() accepts from neither reading.
testsupport::ProgramRun dump(const QString &shp, bool gdal)
{
    QProcess p;
    // Runs in the child before the program is started, so the limit binds the reading and not this
    // test.
    p.setChildProcessModifier([] {
        const rlimit limit{kAddressSpace, kAddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    QStringList args;
    if (gdal)
        args << QStringLiteral("--gdal");
    args << shp;
    p.start(testsupport::builtProgram(QStringLiteral("urbix-shpdump")), args);
    testsupport::ProgramRun r;
    if (!p.waitForStarted() || !p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not run");
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestSameReading : public QObject
{
    Q_OBJECT

private slots:
    void sameAsGdal_data();
    void sameAsGdal();
};

void TestSameReading::sameAsGdal_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < cases().size(); ++i)
        QTest::newRow(cases()[i].name) << int(i);
}

void TestSameReading::sameAsGdal()
{
    QFETCH(int, index);
    const Case &c = cases()[size_t(index)];
    Files files = layer();
    c.edit(files);
    QTemporaryDir dir;
    // Each QFile closes at the end of its turn, so the bytes are written out before dump() starts
    // a program on them.
    for (const auto &[ext, bytes] : {std::pair{"shp", files.shp}, std::pair{"shx", files.shx}, std::pair{"dbf", files.dbf}}) {
        QFile f(dir.filePath(QStringLiteral("layer.") + ext));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    const QString shp = dir.filePath(QStringLiteral("layer.shp"));
    const testsupport::ProgramRun viewer = dump(shp, false), gdal = dump(shp, true);
    // GDAL's run is judged first, as it is the measure. Status 1 will do as well as 0, provided
    // the viewer ends with the same.
    QVERIFY2(gdal.status == 0 || gdal.status == 1, qPrintable(gdal.err));
    QVERIFY2(viewer.status == gdal.status, qPrintable(QStringLiteral("status %1 (%2) / GDAL %3").arg(viewer.status).arg(viewer.err).arg(gdal.status)));
    // Looks for the first differing line, to name it in the message. If one output is merely the
    // start of the other, the loop stops at its end and value() gives an empty text for the
    // missing line.
    if (viewer.out != gdal.out) {
        const QStringList a = viewer.out.split(QLatin1Char('\n')), b = gdal.out.split(QLatin1Char('\n'));
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        QFAIL(qPrintable(QStringLiteral("line %1: '%2' / GDAL '%3'").arg(i + 1).arg(a.value(i), b.value(i))));
    }
    // Equal output alone would also pass if the viewer left each file to GDAL, so the way it took
    // is checked too.
    if (gdal.status == 0)
        QCOMPARE(viewer.err.contains(QLatin1String("read directly")), c.direct);
}

QTEST_MAIN(TestSameReading)
#include "tst_samereading.moc"
