// Drawing: colours at pixels, fill styles, renderers, labels, the after-layer-draw order and the
// reuse of pictures between redraws.
#include "fixtures.h"
#include "watchdog.h"

#include "map/mapview.h"
#include "map/mapwidget.h"
#include "map/featurestore.h"
#include "map/renderers.h"

#include <ogr_core.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cmath>

using namespace mapkit;

Q_DECLARE_METATYPE(mapkit::Rectangle)

namespace {

const QColor White(255, 255, 255);
const QColor Pale(255, 255, 198);
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);

// The pixel of map point (x, y) in a 300x300 picture of the extent 0..300 x 0..300.
QColor at(const QImage &img, double x, double y)
{
    return QColor(img.pixel(int(x), int(300 - y)));
}

} // namespace

class TestRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void layersCollection();
    void colours();
    void hiddenLayerNotDrawn();
    void fillStyles_data();
    void fillStyles();
    void highlightOrder();
    void redrawReusesPictures();
    void switchesGiveFreshPictures_data();
    void switchesGiveFreshPictures();
    void valueRenderer();
    void valueRendererEmptyMatchesZero();
    void valueRendererCounts();
    void valueRendererOnNotANumber();
    void paletteNeverNearRed();
    void labelsOnly();
    void crowdedLabels_data();
    void crowdedLabels();
    void labelsAlongLines();
    void tinyBlocks();
    void widgetSignalsVisibleLayers();

private:
    std::unique_ptr<MapLayer> layer(const char *file);
    QTemporaryDir mDir;
    std::unique_ptr<MapView> mView;
};

void TestRender::initTestCase()
{
    QVERIFY(fixtures::writePlan(mDir.path()));
}

std::unique_ptr<MapLayer> TestRender::layer(const char *file)
{
    auto l = std::make_unique<MapLayer>();
    l->setFile(mDir.filePath(file));
    return l;
}

void TestRender::init()
{
    mView = std::make_unique<MapView>();
    mView->setSize(QSize(300, 300));
    auto blocks = layer("blocks.shp");
    blocks->symbol().color = 0x02C6FFFF;
    QVERIFY(mView->layers().add(std::move(blocks)));
    auto roads = layer("roads.shp");
    roads->symbol().size = 3;
    QVERIFY(mView->layers().add(std::move(roads)));
    QVERIFY(mView->layers().add(layer("poles.shp")));
    mView->setExtent(Rectangle(0, 0, 300, 300));
}

void TestRender::layersCollection()
{
    Layers &layers = mView->layers();
    QCOMPARE(layers.count(), 3);
    QCOMPARE(layers.item(0)->name(), QStringLiteral("blocks"));
    QCOMPARE(layers.item("ROADS"), layers.item(1));
    QVERIFY(!layers.item("nosuch"));
    QVERIFY(!layers.item(3));
    QVERIFY(!layers.item(-1));
    // A layer whose file failed is refused; the lvalue form leaves it with the caller.
    auto bad = std::make_unique<MapLayer>();
    bad->setName("bad");
    QVERIFY(!bad->setFile(mDir.filePath("nosuch.shp")));
    QVERIFY(!layers.add(bad));
    QVERIFY(bad);
    QCOMPARE(bad->name(), QStringLiteral("bad"));
    QCOMPARE(layers.count(), 3);
    QVERIFY(!layers.add(std::unique_ptr<MapLayer>()));
    QCOMPARE(mView->fullExtent(), Rectangle(0, 0, 300, 300));
}

void TestRender::colours()
{
    const QImage img = mView->draw();
    QCOMPARE(img.size(), QSize(300, 300));
    QCOMPARE(at(img, 10, 10), Pale);          // block fill (0x02C6FFFF: the top byte ignored)
    QCOMPARE(at(img, 50, 50), White);         // the hole shows the background
    QCOMPARE(at(img, 150, 50), Pale);
    QCOMPARE(at(img, 50, 150), Black);        // a road, 3 px wide
    QCOMPARE(at(img, 50, 151), Black);
    QCOMPARE(at(img, 50, 146), White);
    QCOMPARE(at(img, 10, 160), Black);        // a pole marker
    QCOMPARE(at(img, 250, 250), Black);       // end of the other road
    QCOMPARE(at(img, 280, 100), White);
    // The block outline, 1 px black centred on the edge, darkens the edge pixel (antialiased).
    QVERIFY(at(img, 0.5, 50).red() < 160);
    QVERIFY(at(img, 30.5, 50).red() < 160);   // the hole's edge too
}

void TestRender::hiddenLayerNotDrawn()
{
    mView->layers().item("roads")->setVisible(false);
    const QImage img = mView->draw();
    QCOMPARE(at(img, 50, 150), White);
    mView->layers().item("roads")->setVisible(true);
    QCOMPARE(at(mView->draw(), 50, 150), Black);
}

void TestRender::fillStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("minShare");     // share of the block's inner pixels in the colour
    QTest::addColumn<double>("maxShare");
    QTest::newRow("solid") << 0 << 1.0 << 1.0;
    QTest::newRow("transparent") << 1 << 0.0 << 0.0;
    QTest::newRow("horizontal") << 2 << 0.05 << 0.5;
    QTest::newRow("cross") << 6 << 0.1 << 0.6;
    QTest::newRow("light grey") << 8 << 0.05 << 0.3;
    QTest::newRow("grey") << 9 << 0.35 << 0.65;
    QTest::newRow("dark grey") << 10 << 0.7 << 0.95;
}

void TestRender::fillStyles()
{
    QFETCH(int, style);
    QFETCH(double, minShare);
    QFETCH(double, maxShare);
    MapLayer *blocks = mView->layers().item("blocks");
    blocks->symbol().color = 0x00000000;
    blocks->symbol().style = style;
    const QImage img = mView->draw();
    int dark = 0, light = 0;
    for (int x = 110; x < 190; ++x) {
        for (int y = 10; y < 90; ++y) {
            const QColor c = at(img, x, y);
            if (c == Black) ++dark;
            else if (c == White) ++light;
        }
    }
    QCOMPARE(dark + light, 80 * 80);          // pattern in the colour over the background
    const double share = double(dark) / (80 * 80);
    QVERIFY2(share >= minShare && share <= maxShare, qPrintable(QString::number(share)));
}

void TestRender::highlightOrder()
{
    // The found block is drawn in red after the blocks layer: over the blocks, under the roads.
    const Recordset found = mView->layers().item("blocks")->searchExpression("num = 3");
    QCOMPARE(found.count(), 1);
    QList<int> reported;
    mView->setAfterLayerDraw([&](int index) {
        reported.append(index);
        if (index == 0) {
            Symbol red;
            red.color = 255;
            mView->drawShape(found, red);
        }
    });
    QImage img = mView->draw();
    QCOMPARE(reported, (QList<int>{0, 1, 2}));
    QCOMPARE(at(img, 25, 225), Red);
    QCOMPARE(at(img, 175, 225), Red);
    QCOMPARE(at(img, 10, 10), Pale);
    // A highlight drawn after the roads lies over them.
    const Recordset main = mView->layers().item("blocks")->searchExpression("num = 1");
    mView->setAfterLayerDraw([&](int index) {
        if (index == 1) {
            Symbol red;
            red.color = 255;
            red.size = 3;
            mView->drawShape(mView->layers().item("roads")->searchExpression("name = 'Main'"), red);
        }
    });
    img = mView->draw();
    QCOMPARE(at(img, 50, 150), Red);
    Q_UNUSED(main);
}

void TestRender::redrawReusesPictures()
{
    // Redraws that change only the highlight, or a layer, give the same picture as a fresh draw.
    MapLayer *blocks = mView->layers().item("blocks");
    Recordset found = blocks->searchExpression("num = 1");
    mView->setAfterLayerDraw([&](int index) {
        if (index == 0) {
            Symbol red;
            red.color = 255;
            mView->drawShape(found, red);
        }
    });
    mView->draw();
    QCOMPARE(at(mView->picture(), 10, 10), Red);
    found = blocks->searchExpression("num = 2");
    QImage img = mView->draw();
    QCOMPARE(at(img, 10, 10), Pale);
    QCOMPARE(at(img, 150, 50), Red);
    QCOMPARE(at(img, 50, 150), Black);        // the roads above are still there
    found = blocks->searchExpression("num = 99");
    img = mView->draw();
    QCOMPARE(at(img, 150, 50), Pale);
    blocks->symbol().color = 0x00808080;      // a symbol changed in place is seen
    img = mView->draw();
    QCOMPARE(at(img, 150, 50), QColor(128, 128, 128));
    mView->layers().item("roads")->setVisible(false);
    QCOMPARE(at(mView->draw(), 50, 150), White);
    mView->setExtent(Rectangle(100, 0, 400, 300));  // a new view
    QCOMPARE(at(mView->draw(), 50, 50), QColor(128, 128, 128));
    // A layer taken out of the map is gone at the next draw; one put back shows again.
    mView->setExtent(Rectangle(0, 0, 300, 300));
    mView->layers().item("roads")->setVisible(true);
    QCOMPARE(at(mView->draw(), 50, 150), Black);
    QVERIFY(mView->layers().remove(1));
    QCOMPARE(at(mView->draw(), 50, 150), White);
    QCOMPARE(at(mView->picture(), 150, 50), QColor(128, 128, 128));
    QVERIFY(mView->layers().add(layer("roads.shp")));
    QVERIFY(at(mView->draw(), 50, 150).red() < 160);   // 1 px wide now, on a pixel edge
}

void TestRender::switchesGiveFreshPictures_data()
{
    // Layers switched on and off in turn (0 blocks, 1 roads, 2 poles), each followed by a redraw
    // from the kept pictures of the others.
    QTest::addColumn<QList<int>>("switches");
    QTest::addColumn<bool>("highlight");
    QTest::newRow("top layer off and on") << QList<int>{2, 2, 2} << false;
    QTest::newRow("middle layer, top one kept") << QList<int>{1, 1, 2, 1, 2, 1} << false;
    QTest::newRow("bottom layer") << QList<int>{0, 1, 0, 1, 0, 2, 0} << false;
    QTest::newRow("all off, then on from the top") << QList<int>{0, 1, 2, 2, 1, 0} << false;
    QTest::newRow("with a highlight over the blocks") << QList<int>{2, 1, 2, 0, 1, 0} << true;
}

void TestRender::switchesGiveFreshPictures()
{
    QFETCH(QList<int>, switches);
    QFETCH(bool, highlight);
    Recordset found = mView->layers().item("blocks")->searchExpression("num = 1");
    if (highlight) {
        mView->setAfterLayerDraw([&](int index) {
            if (index == 0) {
                Symbol red;
                red.color = 255;
                mView->drawShape(found, red);
            }
        });
    }
    mView->draw();
    for (int i : switches) {
        MapLayer *l = mView->layers().item(i);
        l->setVisible(!l->visible());
        const QImage kept = mView->draw().copy();
        mView->invalidate();
        QCOMPARE(kept, mView->draw());
    }
}

void TestRender::valueRenderer()
{
    auto vr = std::make_unique<ValueRenderer>();
    vr->setField("per_map");
    QVERIFY(vr->setValueCount(2));
    vr->setValue(0, "301");
    vr->setValue(1, "300");
    MapLayer *blocks = mView->layers().item("blocks");
    blocks->setRenderer(std::move(vr));
    QImage img = mView->draw();
    QCOMPARE(at(img, 10, 10), colorFromBgr(ValueRenderer::paletteColor(1)));   // per_map 300
    QCOMPARE(at(img, 150, 50), colorFromBgr(ValueRenderer::paletteColor(0)));  // per_map 301
    QCOMPARE(at(img, 25, 225), colorFromBgr(ValueRenderer::paletteColor(1)));
    // A value of no class: the layer's symbol. Changing the renderer is seen at the next draw.
    auto *attached = static_cast<ValueRenderer *>(blocks->renderer());
    attached->setValue(0, "999");
    img = mView->draw();
    QCOMPARE(at(img, 150, 50), Pale);
    blocks->removeRenderer();
    QVERIFY(!blocks->renderer());
    QCOMPARE(at(mView->draw(), 10, 10), Pale);
}

void TestRender::valueRendererEmptyMatchesZero()
{
    ValueRenderer vr;
    QVERIFY(vr.setValueCount(3));
    vr.setValue(0, "A");
    vr.setValue(1, "0");      // the class entered for the empty text
    vr.setValue(2, "0");      // a real "0" also entered as "0": the first class wins
    QCOMPARE(vr.classOf("A"), 0);
    QCOMPARE(vr.classOf(""), 1);
    QCOMPARE(vr.classOf(QString()), 1);
    QCOMPARE(vr.classOf("0"), 1);
    QCOMPARE(vr.classOf("B"), -1);
    // Drawn: the block whose zone is null takes the class "0".
    auto r = std::make_unique<ValueRenderer>();
    r->setField("zone");
    r->setValueCount(2);
    r->setValue(0, "A");
    r->setValue(1, "0");
    mView->layers().item("blocks")->setRenderer(std::move(r));
    const QImage img = mView->draw();
    QCOMPARE(at(img, 25, 225), colorFromBgr(ValueRenderer::paletteColor(1)));
    QCOMPARE(at(img, 150, 50), Pale);         // zone B: no class
}

void TestRender::valueRendererCounts()
{
    ValueRenderer vr;
    QCOMPARE(vr.valueCount(), 0);
    QVERIFY(vr.setValueCount(32767));
    QCOMPARE(vr.valueCount(), 32767);
    QVERIFY(!vr.setValueCount(32768));
    QVERIFY(!vr.setValueCount(-1));
    QCOMPARE(vr.valueCount(), 32767);
    QVERIFY(!vr.setValue(32767, "x"));
    QCOMPARE(vr.value(40000), QString());
    // The palette is fixed: neighbours differ, and the same index gives the same colour.
    QCOMPARE(ValueRenderer::paletteColor(0), bgr(141, 211, 199));
    for (int i = 0; i < 100; ++i) {
        QVERIFY(ValueRenderer::paletteColor(i) != ValueRenderer::paletteColor(i + 1));
        QCOMPARE(vr.symbol(i).color, ValueRenderer::paletteColor(i));
    }
}

// A number field whose values are not numbers (NaN, "nan" in the .dbf of a damaged or odd plan):
// NaN equals nothing, not even itself, so a table of classes keyed by value would take every
// such record as new, and the zone map of 300,000 of them would take minutes to draw.
void TestRender::valueRendererOnNotANumber()
{
    constexpr int Records = 300000;
    std::vector<fixtures::Feature> features;
    features.reserve(Records);
    features.push_back({"POLYGON ((0 0,100 0,100 100,0 100,0 0))", {QByteArray("       1.5")}});
    for (int i = 1; i < Records; ++i)
        features.push_back({"POLYGON ((150 150,250 150,250 250,150 250,150 150))", {QByteArray("       nan")}});
    const QString file = fixtures::writeShapefile(mDir.path(), "notnumbers", wkbPolygon,
                                                  {{"v", fixtures::FieldDef::Real, 10}}, features);
    QVERIFY(!file.isEmpty());
    auto zones = std::make_unique<MapLayer>();
    QVERIFY(zones->setFile(file));
    const mapkit::Column &v = zones->store()->columns[size_t(zones->store()->columnIndex("v"))];
    QVERIFY(v.type != mapkit::Column::Type::String && std::isnan(v.numbers[1]));
    auto vr = std::make_unique<ValueRenderer>();
    vr->setField("v");
    QVERIFY(vr->setValueCount(2));
    vr->setValue(0, "1.5");
    vr->setValue(1, v.text(1));     // the text the field shows for NaN
    zones->setRenderer(std::move(vr));
    MapView view;
    view.setSize(QSize(300, 300));
    QVERIFY(view.layers().add(std::move(zones)));
    view.setExtent(Rectangle(0, 0, 300, 300));
    const testsupport::Watchdog watchdog(std::chrono::seconds(60), "a zone map of NaN values is still drawing");
    const QImage img = view.draw();
    QCOMPARE(at(img, 50, 50), colorFromBgr(ValueRenderer::paletteColor(0)));
    QCOMPARE(at(img, 200, 200), colorFromBgr(ValueRenderer::paletteColor(1)));
}

namespace {
// CIE L*a*b* of an sRGB colour (D65): distances in it follow what the eye tells apart.
std::array<double, 3> lab(const QColor &c)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = linear(c.redF()), g = linear(c.greenF()), b = linear(c.blueF());
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
} // namespace

// Found features are drawn in red: no class of a value renderer comes near it, so that a found
// block stands out on every zone map (a colour difference of 60 is far more than a glance needs;
// the palette's nearest, an orange, is at 68).
void TestRender::paletteNeverNearRed()
{
    const std::array<double, 3> red = lab(QColor(255, 0, 0));
    double nearest = 1e9;
    int nearestIndex = -1;
    for (int i = 0; i < ValueRenderer::MaxValueCount; ++i) {
        const std::array<double, 3> c = lab(colorFromBgr(ValueRenderer::paletteColor(i)));
        const double d = std::hypot(c[0] - red[0], c[1] - red[1], c[2] - red[2]);
        if (d < nearest) {
            nearest = d;
            nearestIndex = i;
        }
    }
    QVERIFY2(nearest >= 60, qPrintable(QStringLiteral("class %1 is %2 from red").arg(nearestIndex).arg(nearest)));
}

void TestRender::crowdedLabels_data()
{
    QTest::addColumn<Rectangle>("extent");   // shown in 300 x 300 pixels
    QTest::addColumn<QPointF>("second");     // where the second label's point lies
    QTest::addColumn<bool>("bothShown");
    const Rectangle whole(0, 0, 300, 300);
    QTest::newRow("apart") << whole << QPointF(170, 150) << true;
    QTest::newRow("covering the first, sideways") << whole << QPointF(112, 150) << false;
    QTest::newRow("covering the first, above") << whole << QPointF(100, 156) << false;
    QTest::newRow("at the same point") << whole << QPointF(100, 150) << false;
    QTest::newRow("the crowded pair zoomed in") << Rectangle(90, 140, 130, 180) << QPointF(112, 150) << true;
    QTest::newRow("the pair above zoomed in") << Rectangle(80, 130, 120, 170) << QPointF(100, 156) << true;
}

// Labels are placed in order and one that would cover a placed one is left out: a crowded view
// shows the first label alone; zoomed in, where they have room, both show.
void TestRender::crowdedLabels()
{
    QFETCH(Rectangle, extent);
    QFETCH(QPointF, second);
    QFETCH(bool, bothShown);
    QTemporaryDir dir;
    const auto write = [&dir](const char *name, const std::vector<fixtures::Feature> &features) {
        return !fixtures::writeShapefile(dir.path(), name, 1 /* wkbPoint */, {{"otno", fixtures::FieldDef::Text, 10}},
                                         features)
                    .isEmpty();
    };
    const fixtures::Feature first{"POINT (100 150)", {QVariant("1234")}};
    const fixtures::Feature other{QStringLiteral("POINT (%1 %2)").arg(second.x()).arg(second.y()).toLatin1(),
                                  {QVariant("5678")}};
    QVERIFY(write("one", {first}));
    QVERIFY(write("two", {first, other}));
    const auto draw = [&](const char *file) {
        MapView view;
        view.setSize(QSize(300, 300));
        auto l = std::make_unique<MapLayer>();
        l->setFile(QDir(dir.path()).filePath(QLatin1String(file)));
        auto lr = std::make_unique<LabelRenderer>();
        lr->setField("otno");
        lr->setDrawBackground(false);
        lr->textSymbol(0).font.name = "DejaVu Sans";
        lr->textSymbol(0).font.size = 10;
        l->setRenderer(std::move(lr));
        view.layers().add(std::move(l));
        view.setExtent(extent);
        return view.draw().copy();
    };
    const QImage alone = draw("one.shp");
    const QImage both = draw("two.shp");
    QVERIFY(alone != QImage());
    int inked = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            inked += QColor(alone.pixel(x, y)) != White;
    QVERIFY(inked > 20);                      // the first label is drawn
    QCOMPARE(both != alone, bothShown);       // and the second beside it, or not at all
}

void TestRender::labelsOnly()
{
    auto lr = std::make_unique<LabelRenderer>();
    lr->setField("otno");
    lr->setDrawBackground(false);
    lr->textSymbol(0).font.name = "DejaVu Sans";
    lr->textSymbol(0).font.size = 14;
    lr->textSymbol(0).color = 0x000000FF;
    MapLayer *blocks = mView->layers().item("blocks");
    blocks->setRenderer(std::move(lr));
    mView->layers().item("roads")->setVisible(false);
    mView->layers().item("poles")->setVisible(false);
    const QImage img = mView->draw();
    // No block fill anywhere, only red text.
    auto redNear = [&](double x, double y, int r) {
        int n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const QColor c = at(img, x + dx, y + dy);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    ++n;
            }
        return n;
    };
    int pale = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            pale += QColor(img.pixel(x, y)) == Pale;
    QCOMPARE(pale, 0);
    QVERIFY(redNear(150, 50, 15) > 10);      // block 2, at its centre
    QVERIFY(redNear(15, 50, 14) > 10);       // block 1: inside the ring, not in the hole
    QCOMPARE(redNear(50, 50, 12), 0);
    QCOMPARE(redNear(100, 225, 20), 0);      // block 3: on one of its parts, not between
    QVERIFY(redNear(25, 225, 24) + redNear(175, 225, 24) > 10);
}

void TestRender::labelsAlongLines()
{
    // The label of a vertical road runs up the road; that of the horizontal one along it.
    auto lr = std::make_unique<LabelRenderer>();
    lr->setField("name");
    lr->setDrawBackground(false);
    lr->textSymbol(0).font.name = "DejaVu Sans";
    lr->textSymbol(0).font.size = 16;
    lr->textSymbol(0).color = 0x000000FF;
    mView->layers().item("roads")->setRenderer(std::move(lr));
    mView->layers().item("blocks")->setVisible(false);
    mView->layers().item("poles")->setVisible(false);
    const QImage img = mView->draw();
    auto spread = [&](int x0, int y0, int x1, int y1) {
        QRect box;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const QColor c(img.pixel(x, y));
                if (c.red() > 200 && c.green() < 80)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    };
    const QRect side = spread(220, 50, 280, 300);   // around x = 250
    const QRect main = spread(0, 120, 210, 180);    // around y = 150 (pixel row 150)
    QVERIFY(side.isValid() && main.isValid());
    QVERIFY2(side.height() > 2 * side.width(), qPrintable(QString("%1x%2").arg(side.width()).arg(side.height())));
    QVERIFY2(main.width() > 2 * main.height(), qPrintable(QString("%1x%2").arg(main.width()).arg(main.height())));
    QVERIFY(qAbs(side.center().x() - 250) <= 3);
    QVERIFY(qAbs(main.center().y() - 150) <= 3);
    // The road lines themselves are not drawn.
    QCOMPARE(at(img, 20, 150), White);
}

void TestRender::tinyBlocks()
{
    // Far out, a block covers about a pixel: drawn as a rectangle in its outline colour, while a
    // highlight of it keeps its own colour so that a found block shows at any scale.
    mView->layers().item("roads")->setVisible(false);
    mView->layers().item("poles")->setVisible(false);
    mView->setExtent(Rectangle(0, 0, 30000, 30000));    // 100 map units per pixel
    QImage img = mView->draw();
    const QPointF pf = mView->toPixel(Point(150, 50));
    const QPoint p(int(pf.x()), int(pf.y()));
    QCOMPARE(QColor(img.pixel(p)), Black);
    const Recordset found = mView->layers().item("blocks")->searchExpression("num = 2");
    mView->setAfterLayerDraw([&](int index) {
        if (index == 0) {
            Symbol red;
            red.color = 255;
            mView->drawShape(found, red);
        }
    });
    img = mView->draw();
    QCOMPARE(QColor(img.pixel(p)), Red);
    const QPointF other = mView->toPixel(Point(3000, 3000));
    QCOMPARE(QColor(img.pixel(int(other.x()), int(other.y()))), White);   // nothing there
}

void TestRender::widgetSignalsVisibleLayers()
{
    MapWidget map;
    map.resize(300, 300);
    auto a = layer("blocks.shp");
    a->setVisible(false);
    QVERIFY(map.layers().add(std::move(a)));
    QVERIFY(map.layers().add(layer("roads.shp")));
    QVERIFY(map.layers().add(layer("poles.shp")));
    QSignalSpy spy(&map, &MapWidget::afterLayerDraw);
    map.setExtent(map.fullExtent());
    QCOMPARE(spy.count(), 2);                 // the hidden layer is neither drawn nor reported
    QCOMPARE(spy.at(0).at(0).toInt(), 1);
    QCOMPARE(spy.at(1).at(0).toInt(), 2);
    map.refresh();
    QCOMPARE(spy.count(), 4);
    map.layers().item(0)->setVisible(true);
    map.refresh();
    QCOMPARE(spy.count(), 7);
    QCOMPARE(spy.at(4).at(0).toInt(), 0);
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
