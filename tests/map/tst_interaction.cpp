// Working the map with the mouse: rubber-band rectangle, pan, mouse signals in twips, pointers.
#include "fixtures.h"

#include "map/mapwidget.h"

#include <QSignalSpy>
#include <QtTest>

using namespace mapkit;

class TestInteraction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mouseSignalsInTwips_data();
    void mouseSignalsInTwips();
    void trackRectangle_data();
    void trackRectangle();
    void trackRectangleOutsidePress();
    void trackRectangleEscape();
    void pan_data();
    void pan();
    void secondButtonDuringPan();
    void pointers_data();
    void pointers();

private:
    QTemporaryDir mDir;
    std::unique_ptr<MapWidget> mMap;
    double mTpp = 15.0;
};

void TestInteraction::initTestCase()
{
    QVERIFY(fixtures::writePlan(mDir.path()));
}

void TestInteraction::init()
{
    mMap = std::make_unique<MapWidget>();
    mMap->setObjectName("Map1");
    mMap->resize(300, 300);
    auto l = std::make_unique<MapLayer>();
    QVERIFY(l->setFile(mDir.filePath("blocks.shp")));
    QVERIFY(mMap->layers().add(std::move(l)));
    mMap->show();
    QVERIFY(QTest::qWaitForWindowExposed(mMap.get()));
    mMap->setExtent(Rectangle(0, 0, 300, 300));
    mTpp = twipsPerPixel(mMap->logicalDpiX());
}

void TestInteraction::cleanup()
{
    mMap.reset();
}

void TestInteraction::mouseSignalsInTwips_data()
{
    QTest::addColumn<int>("qtButton");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shift");
    QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << 1 << 0;
    QTest::newRow("right with shift") << int(Qt::RightButton) << int(Qt::ShiftModifier) << 2 << 1;
    QTest::newRow("middle with ctrl+alt") << int(Qt::MiddleButton) << int(Qt::ControlModifier | Qt::AltModifier) << 4 << 6;
}

void TestInteraction::mouseSignalsInTwips()
{
    QFETCH(int, qtButton);
    QFETCH(int, modifiers);
    QFETCH(int, button);
    QFETCH(int, shift);
    QSignalSpy down(mMap.get(), &MapWidget::mouseDown);
    QTest::mousePress(mMap.get(), Qt::MouseButton(qtButton), Qt::KeyboardModifiers(modifiers), QPoint(40, 60));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.at(0).at(0).toInt(), button);
    QCOMPARE(down.at(0).at(1).toInt(), shift);
    QCOMPARE(down.at(0).at(2).toFloat(), float(40 * mTpp));
    QCOMPARE(down.at(0).at(3).toFloat(), float(60 * mTpp));
    // The twips come back to the map point under the pixel.
    const Point p = mMap->toMapPoint(down.at(0).at(2).toFloat(), down.at(0).at(3).toFloat());
    QCOMPARE(p.x, 40.0);
    QCOMPARE(p.y, 240.0);
    QSignalSpy move(mMap.get(), &MapWidget::mouseMove);
    QTest::mouseMove(mMap.get(), QPoint(50, 70));
    QVERIFY(move.count() >= 1);
    QCOMPARE(move.last().at(2).toFloat(), float(50 * mTpp));
    QCOMPARE(move.last().at(3).toFloat(), float(70 * mTpp));
    QTest::mouseRelease(mMap.get(), Qt::MouseButton(qtButton), Qt::KeyboardModifiers(modifiers), QPoint(50, 70));
}

void TestInteraction::trackRectangle_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Rectangle>("expected");
    QTest::newRow("down right") << QPoint(50, 100) << QPoint(150, 200) << Rectangle(50, 100, 150, 200);
    QTest::newRow("up left") << QPoint(150, 200) << QPoint(50, 100) << Rectangle(50, 100, 150, 200);
    QTest::newRow("no drag") << QPoint(80, 80) << QPoint(80, 80) << Rectangle(80, 220, 80, 220);
}

void TestInteraction::trackRectangle()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Rectangle, expected);
    int calls = 0;
    Rectangle got;
    connect(mMap.get(), &MapWidget::mouseDown, this, [&](int, int, float, float) {
        mMap->trackRectangle([&](const Rectangle &r) { ++calls; got = r; });
    });
    QTest::mousePress(mMap.get(), Qt::LeftButton, {}, from);
    QVERIFY(mMap->isTracking());
    QCOMPARE(calls, 0);                       // returns at once; the result comes on release
    QTest::mouseMove(mMap.get(), (from + to) / 2);
    QTest::mouseMove(mMap.get(), to);
    QCOMPARE(calls, 0);
    QTest::mouseRelease(mMap.get(), Qt::LeftButton, {}, to);
    QCOMPARE(calls, 1);
    QVERIFY(!mMap->isTracking());
    QCOMPARE(got.left(), expected.left());
    QCOMPARE(got.right(), expected.right());
    QCOMPARE(got.bottom(), expected.bottom());
    QCOMPARE(got.top(), expected.top());
    // The caller zooms to it: the whole rectangle is shown.
    if (got.width() > 0) {
        mMap->setExtent(got);
        QCOMPARE(mMap->extent(), got);
    }
    disconnect(mMap.get(), &MapWidget::mouseDown, this, nullptr);
}

void TestInteraction::trackRectangleOutsidePress()
{
    // Called without a pressed button: the continuation runs at once with a rectangle of no size.
    int calls = 0;
    mMap->trackRectangle([&](const Rectangle &r) { ++calls; QCOMPARE(r.width(), 0.0); });
    QCOMPARE(calls, 1);
    QVERIFY(!mMap->isTracking());
}

void TestInteraction::trackRectangleEscape()
{
    int calls = 0;
    Rectangle got;
    connect(mMap.get(), &MapWidget::mouseDown, this, [&](int, int, float, float) {
        mMap->trackRectangle([&](const Rectangle &r) { ++calls; got = r; });
    });
    QTest::mousePress(mMap.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(mMap.get(), QPoint(20, 30));
    QTest::keyClick(mMap.get(), Qt::Key_Escape);
    QCOMPARE(calls, 1);
    QCOMPARE(got, Rectangle(10, 270, 20, 290));
    QTest::mouseRelease(mMap.get(), Qt::LeftButton, {}, QPoint(20, 30));
    QCOMPARE(calls, 1);                       // exactly once
    // Hiding the map in the middle of a drag ends it too.
    QTest::mousePress(mMap.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(mMap.get(), QPoint(40, 50));
    mMap->hide();
    QCOMPARE(calls, 2);
    QCOMPARE(got, Rectangle(10, 250, 40, 290));
    QVERIFY(!mMap->isTracking());
    disconnect(mMap.get(), &MapWidget::mouseDown, this, nullptr);
}

void TestInteraction::pan_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Rectangle>("expected");
    // Dragging right shows what lay to the left; dragging down shows what lay above.
    QTest::newRow("right") << QPoint(100, 100) << QPoint(130, 100) << Rectangle(-30, 0, 270, 300);
    QTest::newRow("down left") << QPoint(100, 100) << QPoint(90, 150) << Rectangle(10, 50, 310, 350);
    QTest::newRow("no move") << QPoint(100, 100) << QPoint(100, 100) << Rectangle(0, 0, 300, 300);
}

void TestInteraction::pan()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Rectangle, expected);
    int done = 0;
    QSignalSpy drawn(mMap.get(), &MapWidget::afterLayerDraw);
    connect(mMap.get(), &MapWidget::mouseDown, this, [&](int, int, float, float) {
        mMap->setMousePointer(PointerPanning);
        mMap->pan([&] { ++done; mMap->setMousePointer(PointerDefault); });
    });
    QTest::mousePress(mMap.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(mMap.get(), (from + to) / 2);
    QTest::mouseMove(mMap.get(), to);
    QCOMPARE(mMap->extent(), Rectangle(0, 0, 300, 300));  // moves on release
    QCOMPARE(done, 0);
    // While dragging the picture follows the mouse.
    if (from != to) {
        const QImage shown = mMap->grab().toImage();
        for (const QPoint p : {QPoint(40, 40), QPoint(120, 180), QPoint(60, 120)})
            QCOMPARE(QColor(shown.pixel(p + to - from)), QColor(mMap->picture().pixel(p)));
    }
    QTest::mouseRelease(mMap.get(), Qt::LeftButton, {}, to);
    QCOMPARE(done, 1);
    QCOMPARE(mMap->mousePointer(), 0);
    QCOMPARE(mMap->extent(), expected);
    QCOMPARE(drawn.count(), from == to ? 0 : 1);
    disconnect(mMap.get(), &MapWidget::mouseDown, this, nullptr);
}

void TestInteraction::secondButtonDuringPan()
{
    // A second button pressed while dragging neither restarts the tool nor moves the drag's start.
    int downs = 0;
    int done = 0;
    connect(mMap.get(), &MapWidget::mouseDown, this, [&](int, int, float, float) {
        ++downs;
        mMap->pan([&] { ++done; });
    });
    QTest::mousePress(mMap.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(mMap.get(), QPoint(130, 100));
    QTest::mousePress(mMap.get(), Qt::RightButton, {}, QPoint(130, 100));
    QTest::mouseMove(mMap.get(), QPoint(160, 100));
    QTest::mouseRelease(mMap.get(), Qt::LeftButton, {}, QPoint(160, 100));
    QCOMPARE(downs, 1);
    QCOMPARE(done, 1);
    QCOMPARE(mMap->extent(), Rectangle(-60, 0, 240, 300));
    disconnect(mMap.get(), &MapWidget::mouseDown, this, nullptr);
}

void TestInteraction::pointers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("drawn");          // a cursor of our own drawing
    QTest::addColumn<int>("shape");
    QTest::newRow("default") << 0 << false << int(Qt::ArrowCursor);
    QTest::newRow("busy") << 11 << false << int(Qt::WaitCursor);
    QTest::newRow("zoom in") << 51 << true << int(Qt::BitmapCursor);
    QTest::newRow("zoom out") << 52 << true << int(Qt::BitmapCursor);
    QTest::newRow("pan") << 53 << true << int(Qt::BitmapCursor);
    QTest::newRow("panning") << 54 << true << int(Qt::BitmapCursor);
    QTest::newRow("unknown") << 7 << false << int(Qt::ArrowCursor);
}

void TestInteraction::pointers()
{
    QFETCH(int, code);
    QFETCH(bool, drawn);
    QFETCH(int, shape);
    mMap->setMousePointer(code);
    QCOMPARE(mMap->mousePointer(), code);
    QCOMPARE(int(mMap->cursor().shape()), shape);
    QCOMPARE(!mMap->cursor().pixmap().isNull(), drawn);
}

QTEST_MAIN(TestInteraction)
#include "tst_interaction.moc"
