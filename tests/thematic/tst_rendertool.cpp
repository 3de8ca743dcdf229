// urbix-render --zone and --switch: the viewer's menus on a data folder, run as a program.
#include "zonefixture.h"

#include "map/renderers.h"
#include "map/units.h"
#include "programrun.h"

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Runs urbix-render as a separate process on a zone plan in a temporary folder and judges it by
// exit status, standard error and the file it writes. The statuses told apart are 0 for a drawing
// made as asked, 1 for a zone map that was refused and 2 for wrong options. The complete plan is
// written once in initTestCase and shared by the tests; the refusal needs a plan without kx and
// writes its own.
class TestRenderTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawn_data();
    void drawn();
    void zoneLegendPrinted();
    void wrongOptions_data();
    void wrongOptions();
    void refusedZoneMap();

private:
    QTemporaryDir mDir;
};

namespace {

using testsupport::render;

// Takes the expected colour from the palette of the renderer, so the rows name a class and not a
// fixed colour. Palette entries are BGR numbers and need converting before they compare with a
// pixel.
QColor classColor(int index)
{
    return mapkit::colorFromBgr(mapkit::ValueRenderer::paletteColor(index));
}

} // namespace

void TestRenderTool::initTestCase()
{
    QVERIFY(zonefixture::writeZonePlan(mDir.path()));
}

void TestRenderTool::drawn_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QPoint>("mapPoint");
    QTest::addColumn<QColor>("colour");
    const QColor land(204, 202, 170);
    QTest::newRow("plain") << QStringList() << QPoint(720, 120) << QColor(255, 255, 198);
    // Block 90 holds the third text of per_map.
    QTest::newRow("zone per_map") << QStringList{"--zone", "per_map"} << QPoint(720, 120) << classColor(2);
    QTest::newRow("zone by any case") << QStringList{"--zone", "PER_MAP"} << QPoint(720, 120) << classColor(2);
    // This point lies on kx, outside the blocks: under a zone map kx takes the colour of the land.
    QTest::newRow("kx under a zone map") << QStringList{"--zone", "far_map"} << QPoint(95, 500) << land;
    QTest::newRow("blocks off") << QStringList{"--switch", "viewot"} << QPoint(720, 120) << land;
    QTest::newRow("fault limits on") << QStringList{"--switch", "rigma"} << QPoint(600, 900)
                                     << QColor(255, 0, 0);
    QTest::newRow("two switches") << QStringList{"--switch", "viewot,rigma"} << QPoint(600, 900)
                                  << QColor(255, 0, 0);
    // The same options as the row before, looked at on a block: together the two rows show that
    // both names of the comma list take effect.
    QTest::newRow("two switches, the first") << QStringList{"--switch", "viewot,rigma"}
                                             << QPoint(720, 120) << land;
    // Both options are accepted together, and the hidden layer wins over its zone map.
    QTest::newRow("zone map hidden with the blocks")
        << QStringList{"--switch", "viewot", "--zone", "per_map"} << QPoint(720, 120) << land;
}

void TestRenderTool::drawn()
{
    QFETCH(QStringList, options);
    QFETCH(QPoint, mapPoint);
    QFETCH(QColor, colour);
    // Rows share this file name, so the status is checked before the picture is read: after a
    // failed run the file could still be that of an earlier row.
    const QString out = mDir.filePath("out.png");
    QString err;
    QCOMPARE(render(QStringList{"--size", "1000x1000", "--extent", "0,0,1000,1000", "--out", out}
                        + options + QStringList{mDir.path()}, &err), 0);
    const QImage img(out);
    QCOMPARE(img.size(), QSize(1000, 1000));
    // The extent and the size make one pixel per map unit, but image rows count from the top while
    // map y grows upwards: map point (720, 120) is pixel (720, 879).
    QCOMPARE(QColor(img.pixel(mapPoint.x(), 999 - mapPoint.y())), colour);
}

void TestRenderTool::zoneLegendPrinted()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils (pdftotext) is needed");
    const QString out = mDir.filePath("zone.pdf");
    QCOMPARE(render({"--zone", "lu_map", "--out", out, mDir.path()}), 0);
    const QString text = testsupport::pdfText(out);
    // The caption of the zone map and one of its classes must both be in the text; pdfText gives
    // an empty string when it fails, which fails here too.
    QVERIFY2(text.contains("Χρήσεις Γης") && text.contains("ΓΚ"), qPrintable(text));
}

void TestRenderTool::wrongOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    // "otno" is the field of the block number labels, not one of the zone fields.
    QTest::newRow("no such zone field") << QStringList{"--zone", "otno"} << "--zone wants one of per_map,";
    // The first name is valid and the second belongs to the other menu, so the message must name
    // the wrong one of the list.
    QTest::newRow("no such entry") << QStringList{"--switch", "viewot,thematicnone"} << "--switch: no entry thematicnone";
}

void TestRenderTool::wrongOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QString err;
    QCOMPARE(render(QStringList{"--out", mDir.filePath("x.png")} + options + QStringList{mDir.path()}, &err), 2);
    QVERIFY2(err.contains(message), qPrintable(err));
    // Shapefiles instead of a data folder.
    QCOMPARE(render(QStringList{"--out", mDir.filePath("x.png"), "--zone", "far_map", mDir.filePath("ot.shp")}, &err), 2);
    QVERIFY2(err.contains("one data folder"), qPrintable(err));
}

void TestRenderTool::refusedZoneMap()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path(), {"kx.shp"}));
    const QString out = dir.filePath("out.png");
    QString err;
    QCOMPARE(render({"--size", "1000x1000", "--extent", "0,0,1000,1000", "--zone", "far_map", "--out", out,
                     dir.path()}, &err), 1);
    QVERIFY2(err.contains("το επίπεδο kx δεν υπάρχει στον χάρτη"), qPrintable(err));
    const QImage img(out);
    // Despite status 1 the picture is written, with the block in its plain colour.
    QCOMPARE(QColor(img.pixel(720, 999 - 120)), QColor(255, 255, 198));
}

QTEST_MAIN(TestRenderTool)
#include "tst_rendertool.moc"
