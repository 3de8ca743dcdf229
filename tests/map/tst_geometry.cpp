// Rectangles, extent fitting, window <-> map conversions, colour codes and the string collection.
#include "map/mapview.h"
#include "map/mapwidget.h"
#include "map/strings.h"
#include "map/units.h"
#include "map/value.h"

#include <QtTest>

using namespace mapkit;

// Qt Test runs each test slot once per row of the slot whose name adds _data, so the two names
// must stay paired. QFETCH looks a column up by the same name and type that addColumn gave it.
class TestGeometry : public QObject
{
    Q_OBJECT

private slots:
    void scaleRectangle_data();
    void scaleRectangle();
    void fitExtent_data();
    void fitExtent();
    void pointExtentKeepsScale();
    void twipsRoundTrip_data();
    void twipsRoundTrip();
    void colorFromBgr_data();
    void colorFromBgr();
    void strings_data();
    void strings();
    void valueText_data();
    void valueText();
};

void TestGeometry::scaleRectangle_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<Rectangle>("expected");
    // The arguments run left, bottom, right, top. Scaling works about the centre (50, 40): 100 by
    // 40 doubled is 200 by 80, so the sides land on -50 and 150, bottom and top on 0 and 80.
    QTest::newRow("double") << 2.0 << Rectangle(-50, 0, 150, 80);
    QTest::newRow("half") << 0.5 << Rectangle(25, 30, 75, 50);
    QTest::newRow("same") << 1.0 << Rectangle(0, 20, 100, 60);
}

void TestGeometry::scaleRectangle()
{
    QFETCH(double, factor);
    QFETCH(Rectangle, expected);
    Rectangle r(0, 20, 100, 60);
    r.scaleRectangle(factor);
    QCOMPARE(r.left(), expected.left());
    QCOMPARE(r.right(), expected.right());
    QCOMPARE(r.top(), expected.top());
    QCOMPARE(r.bottom(), expected.bottom());
    QCOMPARE(r.center().x, 50.0);
    QCOMPARE(r.center().y, 40.0);
}

void TestGeometry::fitExtent_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Rectangle>("asked");
    QTest::addColumn<Rectangle>("shown");
    // A wide window widens a square; a tall one heightens it; the centre stays.
    QTest::newRow("wide") << QSize(400, 200) << Rectangle(0, 0, 100, 100) << Rectangle(-50, 0, 150, 100);
    QTest::newRow("tall") << QSize(200, 400) << Rectangle(0, 0, 100, 100) << Rectangle(0, -50, 100, 150);
    // 40 by 20 is already two to one like the window, so fitting must leave it untouched.
    QTest::newRow("same aspect") << QSize(300, 150) << Rectangle(10, 10, 50, 30) << Rectangle(10, 10, 50, 30);
    // No height at all: the width of 100 sets the scale, and a window of two to one then needs a
    // height of 50, spread evenly about y = 5.
    QTest::newRow("flat line") << QSize(200, 100) << Rectangle(0, 5, 100, 5) << Rectangle(0, -20, 100, 30);
    // Swapped corners are put in order, so left stays below right and bottom below top.
    QTest::newRow("upside down") << QSize(100, 100) << Rectangle(100, 100, 0, 0) << Rectangle(0, 0, 100, 100);
}

void TestGeometry::fitExtent()
{
    QFETCH(QSize, size);
    QFETCH(Rectangle, asked);
    QFETCH(Rectangle, shown);
    MapView view;
    // The size goes in before the extent, because the expected rectangles depend on the window's
    // aspect ratio.
    view.setSize(size);
    view.setExtent(asked);
    const Rectangle r = view.extent();
    QCOMPARE(r.left(), shown.left());
    QCOMPARE(r.right(), shown.right());
    QCOMPARE(r.bottom(), shown.bottom());
    QCOMPARE(r.top(), shown.top());
    // The picture's aspect ratio is kept exactly.
    QCOMPARE(r.width() / r.height(), double(size.width()) / size.height());
}

void TestGeometry::pointExtentKeepsScale()
{
    MapView view;
    view.setSize(QSize(200, 100));
    view.setExtent(Rectangle(0, 0, 200, 100));
    // A rectangle without width or height gives no scale to fit, so the old one of one unit per
    // pixel stays and only the centre moves, which leaves 400 to 600 across.
    view.setExtent(Rectangle(500, 500, 500, 500));
    QCOMPARE(view.extent().width(), 200.0);
    QCOMPARE(view.extent().center().x, 500.0);
    QCOMPARE(view.extent().center().y, 500.0);
    // A null rectangle changes nothing.
    view.setExtent(Rectangle());
    QCOMPARE(view.extent().center().x, 500.0);
}

void TestGeometry::twipsRoundTrip_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::newRow("origin") << 0.0f << 0.0f;
    QTest::newRow("inside") << 1500.0f << 750.0f;
    QTest::newRow("corner") << 6000.0f << 3000.0f;
    // Points beyond the window convert by the same formula. At 15 twips per pixel this is pixel
    // (-10, 600), hence map point (990, 1600).
    QTest::newRow("outside") << -150.0f << 9000.0f;
}

void TestGeometry::twipsRoundTrip()
{
    QFETCH(float, x);
    QFETCH(float, y);
    MapWidget map;
    map.resize(400, 200);
    // 400 by 200 units on 400 by 200 pixels: the extent is taken as it is and one pixel equals one
    // unit, which the sums below rely on.
    map.setExtent(Rectangle(1000, 2000, 1400, 2200));
    const double tpp = twipsPerPixel(map.logicalDpiX());
    // The top-left corner of the window is the extent's top-left corner.
    const Point origin = map.toMapPoint(0, 0);
    QCOMPARE(origin.x, 1000.0);
    QCOMPARE(origin.y, 2200.0);
    const Point p = map.toMapPoint(x, y);
    QCOMPARE(p.x, 1000.0 + x / tpp * 1.0);
    // Window y grows downwards and map y upwards, hence the minus. At 15 twips per pixel, 750
    // twips are 50 pixels, so y is 2150.
    QCOMPARE(p.y, 2200.0 - y / tpp * 1.0);
    const QPointF back = map.fromMapPoint(p);
    // An absolute tolerance, because a relative comparison is too strict around zero, which the
    // origin row asks for.
    QVERIFY(qAbs(back.x() - x) < 1e-3);
    QVERIFY(qAbs(back.y() - y) < 1e-3);
    // One map unit per pixel here, so a distance of n pixels in twips is n map units.
    QCOMPARE(map.toMapDistance(float(tpp * 7)), 7.0);
    QCOMPARE(map.toMapDistance(0), 0.0);
}

void TestGeometry::colorFromBgr_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("red") << quint32(0x000000FF) << QColor(255, 0, 0);
    // The lowest byte is red, then green, then blue: FF, FF and C6 give 255, 255, 198. The top
    // byte 02 has no part in the colour.
    QTest::newRow("pale yellow with flag") << quint32(0x02C6FFFF) << QColor(255, 255, 198);
    QTest::newRow("land") << quint32(0x02AACACC) << QColor(204, 202, 170);
    QTest::newRow("cyan-ish") << quint32(0x02FFFF80) << QColor(128, 255, 255);
    QTest::newRow("grey") << quint32(0x00808080) << QColor(128, 128, 128);
    QTest::newRow("yellow") << quint32(0x00FFFF00) << QColor(0, 255, 255);
}

void TestGeometry::colorFromBgr()
{
    QFETCH(quint32, value);
    QFETCH(QColor, color);
    QCOMPARE(mapkit::colorFromBgr(value), color);
    // The colour does not carry the top byte, so the way back is compared on the lower 24 bits
    // only.
    QCOMPARE(bgrFromColor(color), value & 0xffffffu);
}

void TestGeometry::strings_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("held");
    QTest::newRow("keeps order") << QStringList{"b", "a", "c"} << QStringList{"b", "a", "c"};
    // A repeated string keeps its first place, and an empty string counts as an entry like the
    // others.
    QTest::newRow("once each") << QStringList{"300", "301", "300", "", "301", ""} << QStringList{"300", "301", ""};
    QTest::newRow("case matters") << QStringList{"A", "a"} << QStringList{"A", "a"};
    QTest::newRow("greek") << QStringList{"Ζώνη", "ζώνη", "Ζώνη"} << QStringList{"Ζώνη", "ζώνη"};
    QTest::newRow("empty") << QStringList{} << QStringList{};
}

void TestGeometry::strings()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, held);
    Strings s;
    for (const QString &t : added)
        s.add(t);
    QCOMPARE(s.count(), held.size());
    for (int i = 0; i < held.size(); ++i)
        QCOMPARE(s.item(i), held.at(i));
    // An index just below or just past the valid range gives an empty string.
    QCOMPARE(s.item(-1), QString());
    QCOMPARE(s.item(held.size()), QString());
    // Adding a string already held returns false. In the empty row the second condition alone
    // decides, whatever add returns.
    QVERIFY(!s.add(held.isEmpty() ? QStringLiteral("x") : held.first()) || held.isEmpty());
}


void TestGeometry::valueText_data()
{
    QTest::addColumn<double>("real");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 300.0 << "300";
    QTest::newRow("fraction") << 12.5 << "12.5";
    QTest::newRow("1e5") << 100000.0 << "100000";
    QTest::newRow("1e6") << 1000000.0 << "1000000";
    // Large and small numbers are written out in full, without an exponent: 17 digits here, and
    // 0.00001 instead of 1e-05 in the next row.
    QTest::newRow("1e16") << 1e16 << "10000000000000000";
    QTest::newRow("small") << 0.00001 << "0.00001";
    QTest::newRow("negative") << -7.25 << "-7.25";
    // The sign of a negative zero is dropped.
    QTest::newRow("negative zero") << -0.0 << "0";
}

void TestGeometry::valueText()
{
    QFETCH(double, real);
    QFETCH(QString, text);
    QCOMPARE(mapkit::Value::fromReal(real).toString(), text);
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
