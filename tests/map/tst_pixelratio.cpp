// A high-density screen (two device pixels to a pixel): the map is drawn at the device's
// resolution, its places stay where they are in pixels and twips, and a one-pixel outline stays
// one device pixel thin.
#include "fixtures.h"

#include "map/mapview.h"
#include "map/mapwidget.h"

#include <ogr_core.h>

#include <QApplication>
#include <QtTest>

using namespace mapkit;

namespace {

// The ink across row y of img between x0 and x1: the sum of each pixel's darkness (0..1).
double ink(const QImage &img, int y, int x0, int x1)
{
    double sum = 0;
    for (int x = x0; x < x1; ++x)
        sum += (255 - qGray(img.pixel(x, y))) / 255.0;
    return sum;
}

} // namespace

class TestPixelRatio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void thinOutline_data();
    void thinOutline();
    void widgetPlacesInTwips();

private:
    QTemporaryDir mDir;
    QString mPath;
};

void TestPixelRatio::initTestCase()
{
    // One block, white inside, its left side at x = 20.25 (not on a pixel's edge at either ratio).
    mPath = fixtures::writeShapefile(mDir.path(), "one", wkbPolygon, {{"id", fixtures::FieldDef::Integer, 4}},
                                     {{"POLYGON ((20.25 10,80 10,80 90,20.25 90,20.25 10))", {1}}});
    QVERIFY(!mPath.isEmpty());
}

void TestPixelRatio::thinOutline_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
    QTest::newRow("ratio 1.5") << 1.5;
}

void TestPixelRatio::thinOutline()
{
    QFETCH(double, ratio);
    MapView view;
    view.setSize(QSize(100, 100));
    view.setDevicePixelRatio(ratio);
    auto layer = std::make_unique<MapLayer>();
    QVERIFY(layer->setFile(mPath));
    layer->symbol().color = bgr(255, 255, 255);
    QVERIFY(view.layers().add(std::move(layer)));
    view.setExtent(Rectangle(0, 0, 100, 100));
    const QImage img = view.draw();
    // The picture has the device's pixels and says so; places stay in pixels of the view.
    QCOMPARE(img.size(), QSize(qRound(100 * ratio), qRound(100 * ratio)));
    QCOMPARE(img.devicePixelRatio(), ratio);
    QCOMPARE(view.toPixel(Point(20.25, 50)), QPointF(20.25, 50));
    // Across the left side of the block: one device pixel of ink, wherever it falls.
    const int y = qRound(50 * ratio);
    const double across = ink(img, y, qRound(10 * ratio), qRound(30 * ratio));
    QVERIFY2(across > 0.75 && across < 1.3, qPrintable(QString::number(across)));
    // The ink lies at the side's place: 20.25 pixels in, scaled to the device.
    double at = 0;
    for (int x = qRound(10 * ratio); x < qRound(30 * ratio); ++x)
        at += (x + 0.5) * (255 - qGray(img.pixel(x, y))) / 255.0;
    QVERIFY2(qAbs(at / across - 20.25 * ratio) < 0.5, qPrintable(QString::number(at / across)));
}

// The map widget on a screen of ratio 2 (as QT_SCALE_FACTOR=2 makes it): twips convert to the
// same logical places as at ratio 1, and the picture is the device's.
void TestPixelRatio::widgetPlacesInTwips()
{
    MapWidget map;
    map.resize(200, 100);
    auto layer = std::make_unique<MapLayer>();
    QVERIFY(layer->setFile(mPath));
    QVERIFY(map.layers().add(std::move(layer)));
    map.setExtent(Rectangle(0, 0, 200, 100));
    // 15 twips to a logical pixel, whatever the screen's logical dpi.
    const Point p = map.toMapPoint(30 * 15.0f, 40 * 15.0f);
    QVERIFY(qAbs(p.x - 30) < 1e-6 && qAbs(p.y - 60) < 1e-6);
    QCOMPARE(map.fromMapPoint(Point(30, 60)), QPointF(30 * 15.0, 40 * 15.0));
    const double ratio = map.devicePixelRatioF();
    QCOMPARE(ratio, 2.0);
    const QImage &pic = map.view().picture();
    QCOMPARE(pic.size(), QSize(qRound(200 * ratio), qRound(100 * ratio)));
}

// The whole program at ratio 2, as a high-density screen gives it.
int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestPixelRatio test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pixelratio.moc"
