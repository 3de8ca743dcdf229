// urbix-render as a user runs it: shapefiles in, a PNG or PDF out, clear refusals otherwise.
#include "fixtures.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

class TestRenderTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputs_data();
    void outputs();
    void refusals_data();
    void refusals();

private:
    int run(const QStringList &args, QString *out = nullptr, QString *err = nullptr);
    QString mTool;
    QTemporaryDir mDir;
};

void TestRenderTool::initTestCase()
{
    mTool = QStringLiteral(URBIX_BIN_DIR "/urbix-render");
    if (!QFileInfo(mTool).isExecutable())
        QSKIP("urbix-render is not built");
    QVERIFY(fixtures::writePlan(mDir.path()));
}

int TestRenderTool::run(const QStringList &args, QString *out, QString *err)
{
    QProcess p;
    p.start(mTool, args);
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
        const QImage img(out);
        QCOMPARE(img.size(), size);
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
    QTest::newRow("bad extent") << QStringList{"--extent", "5,5,1,1", "--out", "x.png", "blocks.shp"} << "--extent";
    QTest::newRow("unreadable input") << QStringList{"--out", "x.png", "nosuch.shp"} << "nothing could be read";
}

void TestRenderTool::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    for (QString &a : args) {
        if (a.endsWith(".shp") || a.startsWith("x."))
            a = mDir.filePath(a);
    }
    QString err;
    const int code = run(args, nullptr, &err);
    QCOMPARE(code, 2);
    QVERIFY2(err.contains(message), qPrintable(err));
}

QTEST_MAIN(TestRenderTool)
#include "tst_rendertool.moc"
