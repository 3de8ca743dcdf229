// Working the map with the mouse: rubber-band rectangle, pan, mouse signals in twips, pointers.
#include "fixtures.h"

#include "map/mapwidget.h"
#include "map/viewsteps.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace mapkit;

// Every row starts on a new map, 300 by 300 pixels showing 300 by 300 units, so pixel (x, y) is
// map point (x, 300 - y). The expected rectangles rest on that. The drag tests start their tool
// from a mouseDown handler, then send moves and a release and look at the continuation's calls and
// the extent.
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
    void dragCancelled_data();
    void dragCancelled();
    void otherButtonReleased_data();
    void otherButtonReleased();
    void rubberBandVisible();
    void wheelZoom_data();
    void wheelZoom();
    void keys_data();
    void keys();
    void pan_data();
    void pan();
    void secondButtonDuringPan();
    void pointers_data();
    void pointers();

private:
    // Holds the written plan for the whole run; the directory is removed together with the test
    // object.
    QTemporaryDir mDir;
    std::unique_ptr<MapWidget> mMap;
    // Twips per pixel at the map's real resolution, set anew in init(); 15 is the value for 96 dpi
    // (1440 / 96).
    double mTpp = 15.0;
};

void TestInteraction::initTestCase()
{
    // Written once for all tests. If it fails, Qt Test runs none of them, since init() needs the
    // layer file.
    QVERIFY(fixtures::writePlan(mDir.path()));
}

// Runs before each data row, not just before each test function, so no extent, pointer or drag
// carries over from one row to the next.
void TestInteraction::init()
{
    mMap = std::make_unique<MapWidget>();
    mMap->setObjectName("Map1");
    mMap->resize(300, 300);
    auto l = std::make_unique<MapLayer>();
    QVERIFY(l->setFile(mDir.filePath("blocks.shp")));
    QVERIFY(mMap->layers().add(std::move(l)));
    mMap->show();
    // The tests grab the widget, count its paints and send it input, so the window has to be on
    // the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(mMap.get()));
    // A square extent in a square window is fitted without change, which gives exactly one unit
    // per pixel.
    mMap->setExtent(Rectangle(0, 0, 300, 300));
    mTpp = twipsPerPixel(mMap->logicalDpiX());
}

void TestInteraction::cleanup()
{
    // Destroying the map also drops the connections made to its signals, even when a test stopped
    // early at a failed check.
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
    // Buttons are coded 1, 2 and 4, so the middle one is 4 and not 3. Modifiers add up as bits:
    // shift is 1, ctrl and alt together 6.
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
    // The signal carries button, shift, x and y in that order. At 15 twips per pixel, pixel 40
    // arrives as 600.
    QCOMPARE(down.at(0).at(2).toFloat(), float(40 * mTpp));
    QCOMPARE(down.at(0).at(3).toFloat(), float(60 * mTpp));
    // The twips come back to the map point under the pixel.
    const Point p = mMap->toMapPoint(down.at(0).at(2).toFloat(), down.at(0).at(3).toFloat());
    QCOMPARE(p.x, 40.0);
    // Map y counts from the bottom: 300 - 60 = 240.
    QCOMPARE(p.y, 240.0);
    QSignalSpy move(mMap.get(), &MapWidget::mouseMove);
    QTest::mouseMove(mMap.get(), QPoint(50, 70));
    // The platform may add moves of its own, so the count is a lower bound and the last signal is
    // the one checked.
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
    // Pixel rows 100 and 200 become map y 200 and 100, so the numbers look unchanged although top
    // and bottom have traded places.
    QTest::newRow("down right") << QPoint(50, 100) << QPoint(150, 200) << Rectangle(50, 100, 150, 200);
    // The same band dragged backwards must give the same rectangle, with its sides in order.
    QTest::newRow("up left") << QPoint(150, 200) << QPoint(50, 100) << Rectangle(50, 100, 150, 200);
    // A plain click still yields a rectangle, of no size but at the clicked point: y is 300 - 80 =
    // 220.
    QTest::newRow("no drag") << QPoint(80, 80) << QPoint(80, 80) << Rectangle(80, 220, 80, 220);
}

void TestInteraction::trackRectangle()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Rectangle, expected);
    int calls = 0;
    Rectangle got;
    // trackRectangle() is called from within the press, because it takes the button that is down
    // as the start of its drag.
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
        // The dragged band is 100 by 100, square like the window, so fitting does not widen it and
        // the extent equals it exactly.
        mMap->setExtent(got);
        QCOMPARE(mMap->extent(), got);
    }
    // The handler refers to local variables of this function, so it is cut off before they go.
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

void TestInteraction::dragCancelled_data()
{
    QTest::addColumn<bool>("rectangle");   // a rubber band, else a pan
    QTest::addColumn<QString>("how");
    // Two kinds of drag times three ways to give it up make six rows, from "band, escape" to "pan,
    // deactivated".
    for (const bool rectangle : {true, false}) {
        const char *kind = rectangle ? "band" : "pan";
        for (const char *how : {"escape", "hidden", "deactivated"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind, how))) << rectangle << QString(how);
    }
}

// Escape, hiding the map or its window losing the focus in the middle of a drag give the drag
// up: the view stays as it was, the continuation runs once (a null rectangle for a band), and
// the release that follows does nothing more.
void TestInteraction::dragCancelled()
{
    QFETCH(bool, rectangle);
    QFETCH(QString, how);
    QWidget other;   // a window to take the focus
    mMap->activateWindow();
    int calls = 0;
    // Starts as a real rectangle, so the null check further down can pass only if the continuation
    // has assigned a new one.
    Rectangle got(1, 1, 2, 2);
    connect(mMap.get(), &MapWidget::mouseDown, this, [&](int, int, float, float) {
        if (rectangle)
            mMap->trackRectangle([&](const Rectangle &r) { ++calls; got = r; });
        else
            mMap->pan([&] { ++calls; });
    });
    // The drawn picture before the drag, to be compared with what the widget shows after it is
    // given up.
    const QImage before = mMap->picture();
    QSignalSpy drawn(mMap.get(), &MapWidget::afterLayerDraw);
    QTest::mousePress(mMap.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(mMap.get(), QPoint(60, 80));
    QVERIFY(mMap->isTracking());
    if (how == "escape") {
        QTest::keyClick(mMap.get(), Qt::Key_Escape);
    } else if (how == "hidden") {
        mMap->hide();
    } else {
        // The event is sent by hand instead of waiting for the platform to deliver it. Should the
        // platform deliver one as well, the continuation must still run just once. The row only
        // makes sense when the map's window has really stopped being active, so it is skipped
        // otherwise.
        QEvent deactivate(QEvent::ActivationChange);
        other.show();
        other.activateWindow();
        QApplication::setActiveWindow(&other);
        if (mMap->isActiveWindow())
            QSKIP("the platform keeps the map's window active");
        QCoreApplication::sendEvent(mMap.get(), &deactivate);
    }
    QCOMPARE(calls, 1);
    QVERIFY(!mMap->isTracking());
    if (rectangle)
        QVERIFY(got.isNull());
    // The button is still down after the drag was given up; its release must find nothing left to
    // finish.
    QTest::mouseRelease(mMap.get(), Qt::LeftButton, {}, QPoint(60, 80));
    QCOMPARE(calls, 1);                       // exactly once
    QCOMPARE(mMap->extent(), Rectangle(0, 0, 300, 300));
    QCOMPARE(drawn.count(), 0);               // nothing drawn anew
    // Checked for escape only, where the map stays visible and active. Images of different formats
    // compare unequal, hence the conversion.
    if (how == "escape") {
        // What shows is the picture as it was, without the band or the pan's offset.
        QCOMPARE(mMap->grab().toImage().convertToFormat(before.format()), before);
    }
    disconnect(mMap.get(), &MapWidget::mouseDown, this, nullptr);
}

// Only the release of the button that started the drag ends it.
void TestInteraction::otherButtonReleased_data()
{
    QTest::addColumn<bool>("rectangle");
    QTest::newRow("band") << true;
    QTest::newRow("pan") << false;
}

void TestInteraction::otherButtonReleased()
{
    QFETCH(bool, rectangle);
    int calls = 0;
    Rectangle got;
    connect(mMap.get(), &MapWidget::mouseDown, this, [&](int, int, float, float) {
        if (rectangle)
            mMap->trackRectangle([&](const Rectangle &r) { ++calls; got = r; });
        else
            mMap->pan([&] { ++calls; });
    });
    QTest::mousePress(mMap.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(mMap.get(), QPoint(30, 30));
    QTest::mousePress(mMap.get(), Qt::RightButton, {}, QPoint(30, 30));
    QTest::mouseRelease(mMap.get(), Qt::RightButton, {}, QPoint(30, 30));
    // A release without a press of the same button before it, which must not end the drag either.
    QTest::mouseRelease(mMap.get(), Qt::MiddleButton, {}, QPoint(30, 30));
    QVERIFY(mMap->isTracking());
    QCOMPARE(calls, 0);
    QTest::mouseMove(mMap.get(), QPoint(50, 40));
    QTest::mouseRelease(mMap.get(), Qt::LeftButton, {}, QPoint(50, 40));
    QCOMPARE(calls, 1);
    QVERIFY(!mMap->isTracking());
    // Both results run from the first press at (10, 10) to the last release at (50, 40). The band
    // covers y from 300 - 40 = 260 to 290; the pan of 40 right and 30 down moves the view 40 to
    // the left and 30 up.
    if (rectangle)
        QCOMPARE(got, Rectangle(10, 260, 50, 290));
    else
        QCOMPARE(mMap->extent(), Rectangle(-40, 30, 260, 330));
    disconnect(mMap.get(), &MapWidget::mouseDown, this, nullptr);
}

// The band's lines are opaque and two-toned, light and dark, so they show over any picture, the
// densest part of a plan too: the same pixels over black, white, grey and a pattern of one-pixel
// lines.
void TestInteraction::rubberBandVisible()
{
    const QRect band(QPoint(20, 20), QPoint(220, 180));
    QList<QImage> backs;
    for (const QColor c : {QColor(Qt::black), QColor(Qt::white), QColor(128, 128, 128)}) {
        QImage img(300, 300, QImage::Format_RGB32);
        img.fill(c);
        backs << img;
    }
    // Every third row and column is black on pale yellow, so hardly a spot of the band has an even
    // ground beneath it.
    QImage dense(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            dense.setPixelColor(x, y, (x % 3 == 0 || y % 3 == 0) ? Qt::black : QColor(255, 255, 190));
    backs << dense;

    // The pixels of the band's sides, three wide, corners left out.
    const int left = band.left(), top = band.top();
    // QPainter puts the outline of a QRect at left + width and top + height, one pixel beyond
    // right() and bottom(). Here the width is 201 and the height 161, so the far sides lie at 221
    // and 181.
    const int right = band.left() + band.width(), bottom = band.top() + band.height();
    QList<QPoint> line;
    // Starts two pixels in, because the strips of the upright sides already cover one pixel to
    // each side of the corner.
    for (int x = left + 2; x <= right - 2; ++x)
        for (int d = -1; d <= 1; ++d)
            line << QPoint(x, top + d) << QPoint(x, bottom + d);
    for (int y = top + 2; y <= bottom - 2; ++y)
        for (int d = -1; d <= 1; ++d)
            line << QPoint(left + d, y) << QPoint(right + d, y);

    // The band's pixels over the first background, black. The other backgrounds must give exactly
    // these, which a see-through or inverting line would not.
    QList<QRgb> first;
    for (const QImage &back : backs) {
        // Drawn on a copy, so the background itself stays clean.
        QImage shown = back.copy();
        QPainter p(&shown);
        drawRubberBand(p, band);
        p.end();
        QList<QRgb> pixels;
        for (const QPoint &pt : line)
            pixels << shown.pixel(pt);
        if (first.isEmpty())
            first = pixels;
        QCOMPARE(pixels, first);
    }
    // Light and dark both: one of them stands out of whatever lies under the band.
    int light = 0, dark = 0;
    for (const QRgb c : first) {
        // Each comparison adds 0 or 1; greys from 100 to 200 count as neither light nor dark.
        light += qGray(c) > 200;
        dark += qGray(c) < 100;
    }
    // The strips hold 198 * 6 + 158 * 6 = 2136 pixels, so more than 712 must be light and more
    // than 213 dark.
    QVERIFY(light > line.size() / 3);
    QVERIFY(dark > line.size() / 10);

    // The map draws that band while the drag goes on.
    connect(mMap.get(), &MapWidget::mouseDown, this, [&](int, int, float, float) {
        mMap->trackRectangle([](const Rectangle &) {});
    });
    QTest::mousePress(mMap.get(), Qt::LeftButton, {}, band.topLeft());
    QTest::mouseMove(mMap.get(), band.bottomRight());
    // The stored picture does not contain the band, so painting it on top with the same function
    // must give what the widget shows in mid-drag.
    QImage expected = mMap->picture().convertToFormat(QImage::Format_RGB32);
    QPainter p(&expected);
    drawRubberBand(p, band);
    p.end();
    QCOMPARE(mMap->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
    QTest::mouseRelease(mMap.get(), Qt::LeftButton, {}, band.bottomRight());
    disconnect(mMap.get(), &MapWidget::mouseDown, this, nullptr);
}

namespace {
// Sends one vertical wheel step straight to the widget, handled before this returns. A delta of
// 120 is one notch. The event reports no pressed button, so during a drag the map has to know from
// its own state that it is tracking.
void wheel(QWidget *w, QPoint at, int delta)
{
    QWheelEvent e(QPointF(at), w->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// Relative tolerance for large values, absolute below 1: 3e-7 is allowed at 300 and 1e-9 at 0.
// Zooming leaves rounding errors that a strict comparison with 0 would refuse.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9 * std::max(1.0, std::abs(b));
}
} // namespace

void TestInteraction::wheelZoom_data()
{
    QTest::addColumn<QList<int>>("deltas");   // wheel steps, in eighths of a degree
    QTest::addColumn<double>("factor");       // the view's width after them, divided into before
    QTest::newRow("one notch in") << QList<int>{120} << 1.25;
    // One notch is a factor of 1.25, so out is 1 / 1.25 = 0.8 and the width grows from 300 to 375.
    QTest::newRow("one notch out") << QList<int>{-120} << 0.8;
    QTest::newRow("two notches") << QList<int>{120, 120} << 1.5625;
    QTest::newRow("in and out") << QList<int>{120, -120} << 1.0;
    // Round brackets on purpose: ten steps of 12, together 120. Braces would make a list of the
    // two numbers 10 and 12.
    QTest::newRow("touchpad steps") << QList<int>(10, 12) << 1.25;
    // The factor is 1.25 to the power of delta / 120, so two half notches make exactly one whole.
    QTest::newRow("half a notch") << QList<int>{60} << std::sqrt(1.25);
}

// The wheel zooms about the point under the pointer, which keeps its place on the screen; the
// burst of steps is drawn once, and neither pointer nor mouse signals change.
void TestInteraction::wheelZoom()
{
    QFETCH(QList<int>, deltas);
    QFETCH(double, factor);
    // Any pointer other than the default will do; it must still be set after the zoom.
    mMap->setMousePointer(PointerZoomIn);
    QSignalSpy downs(mMap.get(), &MapWidget::mouseDown);
    QSignalSpy drawn(mMap.get(), &MapWidget::afterLayerDraw);
    const QPoint at(60, 210);
    // Pixel (60, 210) is map point (60, 90). After one notch in, a pixel is 0.8 units and the left
    // side is at 12, so 12 + 60 * 0.8 is 60 again.
    const Point under = mMap->toMapPoint(at.x() * mTpp, at.y() * mTpp);
    for (const int d : deltas)
        wheel(mMap.get(), at, d);
    QCOMPARE(drawn.count(), 0);               // drawn at the next paint, once
    QVERIFY(near(mMap->extent().width(), 300 / factor));
    QVERIFY(near(mMap->extent().height(), 300 / factor));
    const Point still = mMap->toMapPoint(at.x() * mTpp, at.y() * mTpp);
    QVERIFY(near(still.x, under.x) && near(still.y, under.y));
    // repaint() paints before it returns, so the count that follows covers the whole burst of
    // steps.
    mMap->repaint();
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(mMap->grab().toImage().convertToFormat(QImage::Format_RGB32),
             mMap->picture().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(mMap->mousePointer(), int(PointerZoomIn));
    QCOMPARE(downs.count(), 0);
}

void TestInteraction::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Rectangle>("expected");
    // Plus divides the width by 1.25: 240 units about the centre 150 run from 30 to 270. Minus
    // multiplies it: 375 units run from -37.5 to 337.5.
    QTest::newRow("plus") << int(Qt::Key_Plus) << Rectangle(30, 30, 270, 270);
    QTest::newRow("plus without shift") << int(Qt::Key_Equal) << Rectangle(30, 30, 270, 270);
    QTest::newRow("minus") << int(Qt::Key_Minus) << Rectangle(-37.5, -37.5, 337.5, 337.5);
    // A tenth of 300 is 30. The arrow names the way the view moves, not the picture.
    QTest::newRow("left") << int(Qt::Key_Left) << Rectangle(-30, 0, 270, 300);
    QTest::newRow("right") << int(Qt::Key_Right) << Rectangle(30, 0, 330, 300);
    QTest::newRow("up") << int(Qt::Key_Up) << Rectangle(0, 30, 300, 330);
    QTest::newRow("down") << int(Qt::Key_Down) << Rectangle(0, -30, 300, 270);
    QTest::newRow("other key") << int(Qt::Key_A) << Rectangle(0, 0, 300, 300);
}

// + and - zoom about the centre, the arrows move the view by a tenth; not during a drag.
void TestInteraction::keys()
{
    QFETCH(int, key);
    QFETCH(Rectangle, expected);
    mMap->setMousePointer(PointerPan);
    QTest::keyClick(mMap.get(), Qt::Key(key));
    const Rectangle r = mMap->extent();
    QVERIFY2(near(r.left(), expected.left()) && near(r.bottom(), expected.bottom())
                 && near(r.right(), expected.right()) && near(r.top(), expected.top()),
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.bottom()).arg(r.right()).arg(r.top())));
    QCOMPARE(mMap->mousePointer(), int(PointerPan));

    // During a drag keys and the wheel leave the view alone.
    mMap->setExtent(Rectangle(0, 0, 300, 300));
    connect(mMap.get(), &MapWidget::mouseDown, this, [&](int, int, float, float) {
        mMap->trackRectangle([](const Rectangle &) {});
    });
    QTest::mousePress(mMap.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(mMap.get(), QPoint(50, 50));
    QTest::keyClick(mMap.get(), Qt::Key(key));
    wheel(mMap.get(), QPoint(50, 50), 120);
    // Compared exactly, as no arithmetic may have touched the extent. The drag also goes on, since
    // of the keys tried here none gives it up the way escape does.
    QCOMPARE(mMap->extent(), Rectangle(0, 0, 300, 300));
    QVERIFY(mMap->isTracking());
    QTest::mouseRelease(mMap.get(), Qt::LeftButton, {}, QPoint(50, 50));
    disconnect(mMap.get(), &MapWidget::mouseDown, this, nullptr);
}

void TestInteraction::pan_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Rectangle>("expected");
    // Dragging right shows what lay to the left; dragging down shows what lay above.
    QTest::newRow("right") << QPoint(100, 100) << QPoint(130, 100) << Rectangle(-30, 0, 270, 300);
    // The mouse goes 10 left and 50 down, so the view moves 10 to the right and 50 up.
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
        // The continuation puts the pointer back, so the default pointer found after the release
        // shows that its body has run to the end.
        mMap->pan([&] { ++done; mMap->setMousePointer(PointerDefault); });
    });
    QTest::mousePress(mMap.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(mMap.get(), (from + to) / 2);
    QTest::mouseMove(mMap.get(), to);
    QCOMPARE(mMap->extent(), Rectangle(0, 0, 300, 300));  // moves on release
    QCOMPARE(done, 0);
    // While dragging the picture follows the mouse.
    if (from != to) {
        // A picture pixel p appears at p + to - from: for the drag by (-10, 50), pixel (40, 40)
        // shows at (30, 90). The sample points stay inside the window for each row's offset.
        const QImage shown = mMap->grab().toImage();
        for (const QPoint p : {QPoint(40, 40), QPoint(120, 180), QPoint(60, 120)})
            QCOMPARE(QColor(shown.pixel(p + to - from)), QColor(mMap->picture().pixel(p)));
    }
    QTest::mouseRelease(mMap.get(), Qt::LeftButton, {}, to);
    QCOMPARE(done, 1);
    QCOMPARE(mMap->mousePointer(), 0);
    QCOMPARE(mMap->extent(), expected);
    // A pan that ends where it began leaves the extent alone and needs no new drawing; a real one
    // is drawn once.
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
    // The right button's press sends no mouseDown at all while the left one drags.
    QCOMPARE(downs, 1);
    QCOMPARE(done, 1);
    // 160 - 100 = 60 units to the left. Had the second press set a new start at 130, the view
    // would have moved by 30 only.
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
    // Qt reports BitmapCursor as the shape of a cursor made from a picture.
    QTest::newRow("zoom in") << 51 << true << int(Qt::BitmapCursor);
    QTest::newRow("zoom out") << 52 << true << int(Qt::BitmapCursor);
    QTest::newRow("pan") << 53 << true << int(Qt::BitmapCursor);
    QTest::newRow("panning") << 54 << true << int(Qt::BitmapCursor);
    // A code without a cursor of its own shows the arrow, yet mousePointer() still returns the 7
    // that was set.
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
    // Standard shapes carry no pixmap, so a null one tells them from the drawn cursors.
    QCOMPARE(!mMap->cursor().pixmap().isNull(), drawn);
}

QTEST_MAIN(TestInteraction)
#include "tst_interaction.moc"
