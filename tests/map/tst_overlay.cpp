// drawOverlay: what an after-layer-draw handler paints with a QPainter lies over that layer and
// under the next, on screen and in print, and goes with the next redraw when no handler paints it.
#include "fixtures.h"

#include "map/mapview.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace mapkit;

class TestOverlay : public QObject
{
    Q_OBJECT

private slots:
    void betweenLayers();
    void printed();
    void outsideADraw();
};

namespace {

// Two squares, one over the other's right half: under at 0..100, over at 50..150 (0..100 high).
bool writeSquares(const QString &dir)
{
    const std::vector<fixtures::FieldDef> fields = {{"id", fixtures::FieldDef::Integer}};
    return !fixtures::writeShapefile(dir, "under", 3, fields, {{"POLYGON((0 0,0 100,100 100,100 0,0 0))", {1}}}).isEmpty()
        && !fixtures::writeShapefile(dir, "over", 3, fields, {{"POLYGON((50 0,50 100,150 100,150 0,50 0))", {1}}}).isEmpty();
}

// A view of 150 x 100 pixels on the two squares, the upper one green, with the hook given.
void setUp(MapView &view, const QString &dir)
{
    for (const char *name : {"under", "over"}) {
        auto layer = std::make_unique<MapLayer>();
        QVERIFY(layer->setFile(QDir(dir).filePath(QString::fromLatin1(name) + ".shp")));
        layer->symbol().color = name[0] == 'o' ? 0x0000FF00 : 0x00FFFFFF;
        layer->symbol().outline = false;
        QVERIFY(view.layers().add(std::move(layer)));
    }
    view.setSize(QSize(150, 100));
    view.setExtent(Rectangle(0, 0, 150, 100));
}

// Fills the whole area blue, with the unit noted.
MapView::OverlayPaint blueFill(double *unit)
{
    return [unit](QPainter &p, const QRectF &area, double u) {
        *unit = u;
        p.fillRect(area, Qt::blue);
    };
}

} // namespace

void TestOverlay::betweenLayers()
{
    QTemporaryDir dir;
    QVERIFY(writeSquares(dir.path()));
    MapView view;
    setUp(view, dir.path());
    double unit = 0;
    bool paint = true;
    view.setAfterLayerDraw([&](int index) {
        if (index == 0 && paint)
            view.drawOverlay(blueFill(&unit));
    });
    view.draw();
    QCOMPARE(unit, 1.0);
    // Blue over the lower layer and the background, the upper layer over the blue.
    QCOMPARE(view.picture().pixelColor(20, 50), QColor(Qt::blue));
    QCOMPARE(view.picture().pixelColor(120, 50), QColor(0, 255, 0));
    paint = false;
    view.draw();
    QCOMPARE(view.picture().pixelColor(20, 50), QColor(Qt::white));
}

void TestOverlay::printed()
{
    QTemporaryDir dir;
    QVERIFY(writeSquares(dir.path()));
    MapView view;
    setUp(view, dir.path());
    double unit = 0;
    view.setAfterLayerDraw([&](int index) {
        if (index == 1)
            view.drawOverlay(blueFill(&unit));
    });
    QImage page(300, 200, QImage::Format_ARGB32_Premultiplied);
    page.setDotsPerMeterX(int(192 / 0.0254));
    page.setDotsPerMeterY(int(192 / 0.0254));
    page.fill(Qt::red);
    QPainter p(&page);
    view.render(&p, QRectF(0, 100, 300, 100), Rectangle(0, 0, 150, 100));
    p.end();
    QCOMPARE(unit, 2.0);
    // Painted into the map's area only.
    QCOMPARE(page.pixelColor(150, 150), QColor(Qt::blue));
    QCOMPARE(page.pixelColor(150, 50), QColor(Qt::red));
}

void TestOverlay::outsideADraw()
{
    QTemporaryDir dir;
    QVERIFY(writeSquares(dir.path()));
    MapView view;
    setUp(view, dir.path());
    view.draw();
    double unit = 0;
    view.drawOverlay(blueFill(&unit));
    QCOMPARE(view.picture().pixelColor(120, 50), QColor(Qt::blue));
    view.draw();
    QCOMPARE(view.picture().pixelColor(120, 50), QColor(0, 255, 0));
}

QTEST_MAIN(TestOverlay)
#include "tst_overlay.moc"
