// urbix-render as a user runs it: shapefiles in, a PNG or PDF out, clear refusals otherwise.
#include "fixtures.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// Starts the tool as a separate process and judges it by its exit code, its printed text and the
// files it leaves. initTestCase() must come first: it finds the program and writes the sample
// shapefiles into mDir, where the tests also put their output. Each test then goes through run(),
// and the two table-driven ones take their arguments from the matching _data() function.
class TestRenderTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputs_data();
    void outputs();
    void refusals_data();
    void refusals();
    void json();
    void fill();

private:
    int run(const QStringList &args, QString *out = nullptr, QString *err = nullptr);
    QString mTool;
    QTemporaryDir mDir;
};

void TestRenderTool::initTestCase()
{
    mTool = QStringLiteral(URBIX_BIN_DIR "/urbix-render");
    // A skip here, before any test has run, skips the whole class, so a build without the tool
    // does not count as a failure.
    if (!QFileInfo(mTool).isExecutable())
        QSKIP("urbix-render is not built");
    QVERIFY(fixtures::writePlan(mDir.path()));
}

int TestRenderTool::run(const QStringList &args, QString *out, QString *err)
{
    QProcess p;
    p.start(mTool, args);
    // False both when 30 seconds pass and when the program could not be started. Either way the
    // caller gets -1, which matches neither the 0 nor the 2 the tests expect.
    if (!p.waitForFinished(30000)) {
        p.kill();
        return -1;
    }
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

void TestRenderTool::outputs_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png") << QStringList{"--size", "320x200"} << "a.png" << QSize(320, 200);
    QTest::newRow("png extent repeat") << QStringList{"--size", "100x100", "--extent", "0,0,100,100", "--repeat", "3"}
                                       << "b.png" << QSize(100, 100);
    // The default QSize is invalid, which sends this row to the PDF branch of outputs().
    QTest::newRow("pdf") << QStringList{} << "c.pdf" << QSize();
}

void TestRenderTool::outputs()
{
    QFETCH(QStringList, options);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    const QString out = mDir.filePath(file);
    QString text;
    const QStringList args = options + QStringList{"--out", out, mDir.filePath("blocks.shp"), mDir.filePath("roads.shp")};
    QCOMPARE(run(args, &text), 0);
    QVERIFY2(text.contains(QRegularExpression("draw median [0-9.]+ ms over [0-9]+")), qPrintable(text));
    QVERIFY(QFileInfo(out).size() > 0);
    if (size.isValid()) {
        // An image that cannot be decoded is null with size 0x0, so this comparison also proves
        // the PNG readable.
        const QImage img(out);
        QCOMPARE(img.size(), size);
        // Image rows count downwards and map y upwards: with 100 units on 100 pixels, row 90 is
        // about y = 10.
        if (options.contains("--extent"))     // 0..100 shows the holed block: its fill at (10, 10)
            QVERIFY(QColor(img.pixel(10, 90)) != QColor(Qt::white));
    } else {
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
    }
}

void TestRenderTool::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringList{"blocks.shp"} << "--out";
    QTest::newRow("odd output") << QStringList{"--out", "x.gif", "blocks.shp"} << "--out";
    QTest::newRow("no input") << QStringList{"--out", "x.png"} << "no input";
    QTest::newRow("bad size") << QStringList{"--size", "big", "--out", "x.png", "blocks.shp"} << "--size";
    // The second corner lies below and left of the first, so the rectangle is turned inside out.
    QTest::newRow("bad extent") << QStringList{"--extent", "5,5,1,1", "--out", "x.png", "blocks.shp"} << "--extent";
    QTest::newRow("unreadable input") << QStringList{"--out", "x.png", "nosuch.shp"} << "nothing could be read";
    QTest::newRow("bad fill") << QStringList{"--fill", "255,0", "--out", "x.png", "blocks.shp"} << "--fill";
    QTest::newRow("fill out of range") << QStringList{"--fill", "0,256,0", "--out", "x.png", "blocks.shp"} << "--fill";
    QTest::newRow("fill of two layers") << QStringList{"--fill", "1,2,3", "--out", "x.png", "blocks.shp", "roads.shp"}
                                        << "lone shapefile";
}

void TestRenderTool::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Only file names get the directory put before them; options and values such as "5,5,1,1" stay
    // as typed.
    for (QString &a : args) {
        if (a.endsWith(".shp") || a.startsWith("x."))
            a = mDir.filePath(a);
    }
    QString err;
    const int code = run(args, nullptr, &err);
    // All refusals share exit code 2, so only the message tells one from another.
    QCOMPARE(code, 2);
    QVERIFY2(err.contains(message), qPrintable(err));
}

// One line of JSON with the three times, in seconds; the PNG is still written.
void TestRenderTool::json()
{
    const QString out = mDir.filePath("j.png");
    QString text;
    QCOMPARE(run({"--json", "--repeat", "3", "--size", "200x100", "--out", out, mDir.filePath("blocks.shp")}, &text), 0);
    const QStringList lines = text.trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(lines.first().toUtf8(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(lines.first()));
    for (const char *key : {"load_s", "first_s", "warm_median_s"}) {
        QVERIFY2(o.value(key).isDouble(), key);
        QVERIFY(o.value(key).toDouble() > 0);
        // The run is cut off after 30 seconds, so a larger number could not be a time in seconds.
        QVERIFY(o.value(key).toDouble() < 30);
    }
    QCOMPARE(o.value("draws").toInt(), 3);
    QCOMPARE(QImage(out).size(), QSize(200, 100));
}

// --fill: the blocks in the colour given, outlined in black.
void TestRenderTool::fill()
{
    const QString out = mDir.filePath("f.png");
    // 200 by 100 units on 200 by 100 pixels makes one pixel per unit, so the pixels below can be
    // read as map positions.
    QCOMPARE(run({"--fill", "10,200,30", "--size", "200x100", "--extent", "0,0,200,100", "--out", out,
                  mDir.filePath("blocks.shp")}), 0);
    const QImage img(out);
    QCOMPARE(img.pixelColor(150, 50), QColor(10, 200, 30));     // inside the second block
    QCOMPARE(img.pixelColor(50, 50), QColor(Qt::white));        // the first block's hole
    // A limit instead of exact black leaves room for a blended line. The fill itself has a grey
    // value of (10*11 + 200*16 + 30*5) / 32 = 108 and white has 255, so neither passes for the
    // outline.
    QVERIFY(qGray(img.pixel(100, 50)) < 80);                     // the outline between them
}

QTEST_MAIN(TestRenderTool)
#include "tst_rendertool.moc"
