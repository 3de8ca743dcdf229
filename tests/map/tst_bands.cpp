// Big layers are drawn in bands on several threads: the picture must be the one a single thread
// draws, with hatches, outlines and labels continuing across the band edges.
#include "fixtures.h"

#include "map/mapview.h"
#include "map/renderers.h"

#include <ogr_core.h>

#include <QtTest>

using namespace mapkit;

class TestBands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsOneThread_data();
    void sameAsOneThread();

private:
    QTemporaryDir mDir;
    QString mBlocks, mPoints;
};

void TestBands::initTestCase()
{
    // 60 x 60 small blocks and a label point in each: enough to be drawn in bands.
    std::vector<fixtures::Feature> blocks, points;
    for (int r = 0; r < 60; ++r) {
        for (int c = 0; c < 60; ++c) {
            const double x = c * 10, y = r * 10;
            blocks.push_back({QStringLiteral("POLYGON ((%1 %2,%3 %2,%3 %4,%1 %4,%1 %2))")
                                  .arg(x + 1).arg(y + 1).arg(x + 9).arg(y + 9).toLatin1(),
                              {QString::number((r * 7 + c) % 5)}});
            points.push_back({QStringLiteral("POINT (%1 %2)").arg(x + 5).arg(y + 5).toLatin1(),
                              {QString::number(r * 60 + c)}});
        }
    }
    mBlocks = fixtures::writeShapefile(mDir.path(), "grid", wkbPolygon, {{"zone", fixtures::FieldDef::Text, 4}}, blocks);
    mPoints = fixtures::writeShapefile(mDir.path(), "nums", wkbPoint, {{"no", fixtures::FieldDef::Text, 6}}, points);
    QVERIFY(!mBlocks.isEmpty() && !mPoints.isEmpty());
}

void TestBands::sameAsOneThread_data()
{
    QTest::addColumn<int>("fillStyle");
    QTest::addColumn<bool>("zones");
    QTest::addColumn<bool>("labels");
    QTest::addColumn<double>("ratio");
    QTest::newRow("solid") << 0 << false << false << 1.0;
    QTest::newRow("diagonal hatch") << 4 << false << false << 1.0;
    QTest::newRow("light grey") << 8 << false << false << 1.0;
    QTest::newRow("zone classes") << 0 << true << false << 1.0;
    QTest::newRow("labels") << 0 << false << true << 1.0;
    // High-density screens: more device pixels, outlines and hatches scaled by the ratio.
    QTest::newRow("ratio 2") << 0 << false << false << 2.0;
    QTest::newRow("ratio 2, hatch") << 4 << false << false << 2.0;
    QTest::newRow("ratio 1.5, zones") << 0 << true << false << 1.5;
}

void TestBands::sameAsOneThread()
{
    QFETCH(int, fillStyle);
    QFETCH(bool, zones);
    QFETCH(bool, labels);
    QFETCH(double, ratio);
    QImage pictures[2];
    for (int k = 0; k < 2; ++k) {
        MapView view;
        view.setThreadCount(k == 0 ? 1 : 7);
        view.setSize(QSize(640, 480));
        view.setDevicePixelRatio(ratio);
        auto grid = std::make_unique<MapLayer>();
        QVERIFY(grid->setFile(mBlocks));
        grid->symbol().style = fillStyle;
        grid->symbol().color = 0x00336699;
        if (zones) {
            auto vr = std::make_unique<ValueRenderer>();
            vr->setField("zone");
            vr->setValueCount(5);
            for (int i = 0; i < 5; ++i)
                vr->setValue(i, QString::number(i));
            grid->setRenderer(std::move(vr));
        }
        QVERIFY(view.layers().add(std::move(grid)));
        if (labels) {
            auto nums = std::make_unique<MapLayer>();
            QVERIFY(nums->setFile(mPoints));
            auto lr = std::make_unique<LabelRenderer>();
            lr->setField("no");
            lr->textSymbol(0).font.name = "DejaVu Sans";
            lr->textSymbol(0).font.size = 5;
            nums->setRenderer(std::move(lr));
            QVERIFY(view.layers().add(std::move(nums)));
        }
        view.setExtent(Rectangle(0, 0, 600, 600));
        pictures[k] = view.draw();
    }
    // Every band paints with the picture's own transform, clipped to its rows: edges that cross
    // a band edge, hatches and outlines come out as one painter draws them.
    QCOMPARE(pictures[1], pictures[0]);
}

QTEST_MAIN(TestBands)
#include "tst_bands.moc"
