// The map tools: driven in map coordinates and by mouse events on the map widget, on a small
// plan whose blocks the fixture describes.
#include "../mapdata/layerfixture.h"

#include "map/mapwidget.h"
#include "mapdata/layerstack.h"
#include "map/value.h"
#include "navigation/currentblock.h"
#include "navigation/maptools.h"
#include "navigation/selectedblocks.h"
#include "navigation/toolkeys.h"
#include "ui/messages.h"

#include <QAction>
#include <QActionGroup>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace urbix;

// Lets a Value travel through the test data table of blockIdText. The macro has to stand at global
// scope and before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(mapkit::Value)

namespace {

const QColor kRed(255, 0, 0);

// A map of 400 x 400 pixels on the plan (0..1000 square: 2.5 map units to a pixel), with the
// tool group of a toolbar and the tools wired as the main window wires them.
struct Harness
{
    mapkit::MapWidget map;
    QActionGroup group{nullptr};
    QHash<QString, QAction *> actions;
    SelectedBlocks selection;
    QStringList viewed;          // ids handed to the report, one per report run
    int reportPointer = -1;      // the pointer while the report ran
    int reportOverride = -1;     // the application's override cursor then (-1: none)

    std::unique_ptr<MapTools> tools;

    explicit Harness(const QString &plan)
    {
        ScriptedMessages messages;
        buildLayers(map.layers(), plan, messages);
        map.resize(400, 400);
        map.show();
        map.setExtent(map.fullExtent());
        group.setExclusive(true);
        for (const QString &key : {maptoolkey::ZoomIn, maptoolkey::ZoomOut, maptoolkey::Pan,
                                   maptoolkey::Find}) {
            auto *a = new QAction(key, &group);
            a->setCheckable(true);
            actions.insert(key, a);
        }
        MapToolContext context;
        context.isPressed = [this](const QString &key) {
            return actions.contains(key) && actions.value(key)->isChecked();
        };
        context.selection = &selection;
        context.setCurrentBlockId = [this](const QString &id) { viewed << id; };
        context.showBlockTerms = [this] {
            reportPointer = map.mousePointer();
            const QCursor *cursor = QGuiApplication::overrideCursor();
            reportOverride = cursor ? int(cursor->shape()) : -1;
        };
        tools = std::make_unique<MapTools>(&map, context);
    }

    // Checks the action before telling the tools, so that isPressed already answers for the new
    // tool; the exclusive group unchecks the previous one. The key must be one of the four with an
    // action.
    void press(const QString &key)
    {
        actions.value(key)->setChecked(true);
        tools->buttonClicked(key);
    }

    // Depends on the current extent. On the full plan the point 130, 130 is pixel 52, 348, because
    // map y runs upwards and pixel y downwards: (1000 - 130) / 2.5 = 348.
    QPoint pixel(double x, double y) const
    {
        return (map.fromMapPoint(mapkit::Point(x, y)) / 15.0).toPoint();
    }
    QColor colorAt(double x, double y) const { return map.picture().pixelColor(pixel(x, y)); }

    void click(Qt::MouseButton button, double x, double y)
    {
        QTest::mouseClick(&map, button, {}, pixel(x, y));
    }

    // Gives the ids in the order the search found them. The list is empty both before any search
    // and after one that found nothing; tests that must tell these apart ask exists() and
    // hasBlock().
    QList<int> selectedIds() const
    {
        QList<int> ids;
        if (!selection.exists())
            return ids;
        mapkit::Recordset r = *selection.records();
        for (r.moveFirst(); !r.eof(); r.moveNext())
            ids << int(r.field("otcn_id").toDouble());
        return ids;
    }
};

// The tolerance is a millionth of the expected value b, but never less than a millionth of a unit,
// so an expected 0 can still be matched. A NaN on either side compares as not near.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6 * std::max(1.0, std::abs(b));
}

} // namespace

class TestMapTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pointerAfterButton_data();
    void pointerAfterButton();
    void pressGoesToFirstPressedTool_data();
    void pressGoesToFirstPressedTool();
    void zoomOutTwice();
    void zoomInByDrag();
    void zoomInDragSize_data();
    void zoomInDragSize();
    void escapeGivesUpDrag_data();
    void escapeGivesUpDrag();
    void panMovesByDrag();
    void pressDuringDragIgnored_data();
    void pressDuringDragIgnored();
    void findLeftClickHighlightsOnly();
    void findRightClickZoomsToSquare_data();
    void findRightClickZoomsToSquare();
    void findWithoutAreaDoesNotZoom();
    void findOutsideClearsHighlight();
    void severalBlocksAllRed();
    void highlightReadsAtAnyDensity();
    void highlightUnderLaterLayers();
    void findWithoutBlockLayer();
    void toolsOnEmptyMap_data();
    void toolsOnEmptyMap();
    void fullExtentKeepsTool();
    void viewReportsFirstBlock();
    void viewAfterSearchWithoutClick();
    void viewRealIdentifier_data();
    void viewRealIdentifier();
    void blockIdText_data();
    void blockIdText();
    void zoomSide_data();
    void zoomSide();

private:
    QTemporaryDir mDir;
};

void TestMapTools::initTestCase()
{
    QVERIFY(mDir.isValid());
    QVERIFY(fixture::writePlan(mDir.path()));
}

void TestMapTools::pointerAfterButton_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("pointer");
    QTest::newRow("ZoomIn") << "ZoomIn" << 51;
    QTest::newRow("ZoomOut") << "ZoomOut" << 52;
    QTest::newRow("Pan") << "Pan" << 53;
    QTest::newRow("Find") << "Find" << 0;
    QTest::newRow("FullExtent") << "FullExtent" << 0;
    QTest::newRow("View") << "View" << 0;
}

void TestMapTools::pointerAfterButton()
{
    QFETCH(QString, key);
    QFETCH(int, pointer);
    Harness h(mDir.path());
    // Starting from 11, a value none of the rows expects, shows that the button really sets the
    // pointer, also in the rows that end at 0.
    h.map.setMousePointer(11);
    // No action is checked here: the pointer follows the key that was clicked, not the pressed
    // state.
    h.tools->buttonClicked(key);
    QCOMPARE(h.map.mousePointer(), pointer);
}

void TestMapTools::pressGoesToFirstPressedTool_data()
{
    QTest::addColumn<QStringList>("pressed");
    QTest::addColumn<QString>("acting");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("ZoomOut") << QStringList{"ZoomOut"} << "ZoomOut";
    // Lists the later tool first, so a tool picked by the order of this list would fail the row.
    QTest::newRow("ZoomOut before Find") << QStringList{"Find", "ZoomOut"} << "ZoomOut";
    QTest::newRow("ZoomIn before Pan") << QStringList{"Pan", "ZoomIn"} << "ZoomIn";
    QTest::newRow("Pan before Find") << QStringList{"Find", "Pan"} << "Pan";
}

// Builds a second MapTools on the harness's map, with an isPressed that answers from the data row
// and so can report two tools at once.
void TestMapTools::pressGoesToFirstPressedTool()
{
    QFETCH(QStringList, pressed);
    QFETCH(QString, acting);
    Harness h(mDir.path());
    // A toolbar never reports two pressed tools, but the order must still decide.
    MapToolContext context;
    context.isPressed = [&](const QString &key) { return pressed.contains(key); };
    context.selection = &h.selection;
    MapTools tools(&h.map, context);
    // With no tool pressed activeTool() is null, which the row writes as an empty key.
    QCOMPARE(tools.activeTool() ? tools.activeTool()->key() : QString(), acting);

    h.tools.reset();   // only the tools under test hear the press
    const mapkit::Rectangle before = h.map.extent();
    QTest::mouseClick(&h.map, Qt::LeftButton, {}, h.pixel(150, 150));
    // Only the empty row and the ZoomOut rows have an outcome of the click to check; the ZoomIn
    // and Pan rows rest on activeTool() above.
    if (acting.isEmpty()) {
        QCOMPARE(h.map.extent(), before);
        QVERIFY(!h.selection.exists());
    } else if (acting == "ZoomOut") {
        QVERIFY(near(h.map.extent().width(), 2 * before.width()));
        QVERIFY(!h.selection.exists());
    }
}

void TestMapTools::zoomOutTwice()
{
    Harness h(mDir.path());
    // 200 by 200 units, already the shape of the window. Two clicks, with either button, double it
    // to 400 and then 800 around the unmoved centre 200, 300.
    h.map.setExtent(mapkit::Rectangle(100, 200, 300, 400));
    const mapkit::Rectangle first = h.map.extent();
    h.press(maptoolkey::ZoomOut);
    h.click(Qt::LeftButton, 120, 390);   // where the click falls plays no part
    h.click(Qt::RightButton, 290, 210);
    const mapkit::Rectangle now = h.map.extent();
    QVERIFY(near(now.width(), 4 * first.width()));
    QVERIFY(near(now.height(), 4 * first.height()));
    QVERIFY(near(now.center().x, first.center().x));
    QVERIFY(near(now.center().y, first.center().y));
}

void TestMapTools::zoomInByDrag()
{
    Harness h(mDir.path());
    h.press(maptoolkey::ZoomIn);
    QCOMPARE(h.map.mousePointer(), 51);
    // Pixels (40, 40) to (120, 100): map x 100..300, y 750..900.
    QTest::mousePress(&h.map, Qt::LeftButton, {}, QPoint(40, 40));
    // Tracking lasts from the press to the release; the view changes by the drag as a whole, not
    // by the moves in between.
    QVERIFY(h.map.isTracking());
    QTest::mouseMove(&h.map, QPoint(80, 70));
    QTest::mouseMove(&h.map, QPoint(120, 100));
    QTest::mouseRelease(&h.map, Qt::LeftButton, {}, QPoint(120, 100));
    QVERIFY(!h.map.isTracking());
    const mapkit::Rectangle r = h.map.extent();
    // The dragged area, fitted to the square map around its centre.
    QVERIFY(near(r.center().x, 200));
    QVERIFY(near(r.center().y, 825));
    // The drag spans 200 by 150 units. The longer side decides, so the square view is 200 each way
    // and nothing dragged over is cut off.
    QVERIFY(near(r.width(), 200));
    QVERIFY(near(r.height(), 200));
    QCOMPARE(h.map.mousePointer(), 51);
}

void TestMapTools::zoomInDragSize_data()
{
    QTest::addColumn<QPoint>("drag");      // pixels from the press at 40, 40
    QTest::addColumn<double>("side");      // of the square view after it (0: unchanged)
    // Under two pixels both ways is a click: the view stays.
    QTest::newRow("click") << QPoint(0, 0) << 0.0;
    QTest::newRow("slipped click") << QPoint(1, 1) << 0.0;
    QTest::newRow("slipped back") << QPoint(-1, 1) << 0.0;
    // Two pixels or more in either direction zoom to what the drag spans, fitted to the window.
    QTest::newRow("two across") << QPoint(2, 0) << 2 * 2.5;
    // The larger distance counts: one pixel across and two down give 2 x 2.5 = 5 units.
    QTest::newRow("two down") << QPoint(1, 2) << 2 * 2.5;
    // A drag without any height is still a zoom: the flat span of 250 units is fitted to a square
    // of 250.
    QTest::newRow("along x") << QPoint(100, 0) << 100 * 2.5;
    QTest::newRow("along y") << QPoint(0, 101) << 101 * 2.5;
    QTest::newRow("small box") << QPoint(3, 3) << 3 * 2.5;
    // The direction of the drag plays no part; 30 pixels to the left and 20 up give 30 x 2.5 = 75
    // units.
    QTest::newRow("up and left") << QPoint(-30, -20) << 30 * 2.5;
}

void TestMapTools::zoomInDragSize()
{
    QFETCH(QPoint, drag);
    QFETCH(double, side);
    Harness h(mDir.path());
    const mapkit::Rectangle before = h.map.extent();
    h.press(maptoolkey::ZoomIn);
    const QPoint start(40, 40);
    const QPoint end = start + drag;
    // Both ends are turned into map points before the drag, since the same pixels mean other
    // points once the view has changed. For the small box, 40, 40 is 100, 900 and 43, 43 is 107.5,
    // 892.5, so the new centre is 103.75, 896.25.
    const mapkit::Point a = h.map.toMapPoint(start.x() * 15.f, start.y() * 15.f);
    const mapkit::Point b = h.map.toMapPoint(end.x() * 15.f, end.y() * 15.f);
    QTest::mousePress(&h.map, Qt::LeftButton, {}, start);
    QTest::mouseMove(&h.map, end);
    QTest::mouseRelease(&h.map, Qt::LeftButton, {}, end);
    if (side == 0) {
        // Compared exactly: after a mere click the extent must not even have been fitted anew.
        QCOMPARE(h.map.extent(), before);
        return;
    }
    const mapkit::Rectangle r = h.map.extent();
    QVERIFY2(near(r.width(), side) && near(r.height(), side), qPrintable(QString::number(r.width())));
    QVERIFY(near(r.center().x, (a.x + b.x) / 2));
    QVERIFY(near(r.center().y, (a.y + b.y) / 2));
    QCOMPARE(h.map.mousePointer(), 51);
}

// The pointers are those a finished drag leaves: ZoomIn keeps 51, Pan falls back to 0.
void TestMapTools::escapeGivesUpDrag_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("pointer");   // after the drag was given up
    QTest::newRow("ZoomIn") << "ZoomIn" << 51;
    QTest::newRow("Pan") << "Pan" << 0;
}

// Escape in the middle of a rubber band or a pan: the view as before, the tool still pressed.
void TestMapTools::escapeGivesUpDrag()
{
    QFETCH(QString, tool);
    QFETCH(int, pointer);
    Harness h(mDir.path());
    const mapkit::Rectangle before = h.map.extent();
    h.press(tool);
    // Counts layer drawings from the press on. None may follow, so giving up a drag costs no
    // redraw of the map.
    QSignalSpy drawn(&h.map, &mapkit::MapWidget::afterLayerDraw);
    QTest::mousePress(&h.map, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&h.map, QPoint(200, 180));
    QTest::keyClick(&h.map, Qt::Key_Escape);
    QVERIFY(!h.map.isTracking());
    // The button is still down when Escape ends the drag; its late release must not complete the
    // zoom or the pan.
    QTest::mouseRelease(&h.map, Qt::LeftButton, {}, QPoint(200, 180));
    QCOMPARE(h.map.extent(), before);
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(h.map.mousePointer(), pointer);
    QVERIFY(h.actions.value(tool)->isChecked());
    // The next drag works as ever.
    QTest::mousePress(&h.map, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&h.map, QPoint(200, 180));
    QTest::mouseRelease(&h.map, Qt::LeftButton, {}, QPoint(200, 180));
    QVERIFY(h.map.extent() != before);
}

void TestMapTools::panMovesByDrag()
{
    Harness h(mDir.path());
    h.press(maptoolkey::Pan);
    QCOMPARE(h.map.mousePointer(), 53);
    const QPoint from(200, 200), to(240, 180);
    // Taken before the drag, while pixel 200, 200 still stands for 500, 500.
    const mapkit::Point grabbed = h.map.toMapPoint(from.x() * 15.0f, from.y() * 15.0f);
    const mapkit::Rectangle before = h.map.extent();
    QTest::mousePress(&h.map, Qt::LeftButton, {}, from);
    QCOMPARE(h.map.mousePointer(), 54);
    QTest::mouseMove(&h.map, to);
    QTest::mouseRelease(&h.map, Qt::LeftButton, {}, to);
    QCOMPARE(h.map.mousePointer(), 0);
    QVERIFY(h.tools->activeTool() == &h.tools->pan());   // the tool stays pressed

    const mapkit::Rectangle now = h.map.extent();
    // The pointer went 40 pixels right and 20 up. The map follows it, so the view moves the other
    // way: left falls by 100 units, from 0 to -100, and top by 50, from 1000 to 950.
    QVERIFY(near(now.left(), before.left() - 40 * 2.5));
    QVERIFY(near(now.top(), before.top() - 20 * 2.5));
    QVERIFY(near(now.width(), before.width()));
    // The point grabbed is under the pointer where it was let go.
    const mapkit::Point under = h.map.toMapPoint(to.x() * 15.0f, to.y() * 15.0f);
    QVERIFY(near(under.x, grabbed.x));
    QVERIFY(near(under.y, grabbed.y));
}

void TestMapTools::pressDuringDragIgnored_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("pointer");   // while the drag goes on
    QTest::newRow("Pan") << "Pan" << 54;
    QTest::newRow("ZoomIn") << "ZoomIn" << 51;
}

// A second button pressed while a drag goes on belongs to that drag, not to a new use of the tool.
void TestMapTools::pressDuringDragIgnored()
{
    QFETCH(QString, tool);
    QFETCH(int, pointer);
    Harness h(mDir.path());
    h.press(tool);
    // Counts the mouseDown signals, which is what the tools hear of a press.
    int presses = 0;
    connect(&h.map, &mapkit::MapWidget::mouseDown, &h.map, [&] { ++presses; });
    QTest::mousePress(&h.map, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&h.map, QPoint(130, 120));
    QVERIFY(h.map.isTracking());
    // For Pan a press that got through would start a second pan from here; pointer 54 below shows
    // that the first one goes on.
    QTest::mousePress(&h.map, Qt::RightButton, {}, QPoint(130, 120));
    QCOMPARE(presses, 1);   // the map keeps the second press to the drag
    QVERIFY(h.map.isTracking());
    QCOMPARE(h.map.mousePointer(), pointer);
    // The button that began the drag also ends it, although no release of the right button was
    // sent.
    QTest::mouseRelease(&h.map, Qt::LeftButton, {}, QPoint(160, 140));
    QVERIFY(!h.map.isTracking());
}

void TestMapTools::findLeftClickHighlightsOnly()
{
    Harness h(mDir.path());
    const mapkit::Rectangle before = h.map.extent();
    // Makes sure the spot is not red to begin with, so the red below can only come from the click.
    QVERIFY(h.colorAt(130, 130) != kRed);
    h.press(maptoolkey::Find);
    h.click(Qt::LeftButton, 130, 130);
    QCOMPARE(h.selectedIds(), QList<int>{812});
    QCOMPARE(h.map.extent(), before);
    QCOMPARE(h.colorAt(130, 130), kRed);
    QCOMPARE(h.colorAt(420, 420), QColor(255, 255, 198));   // another block keeps its colour
}

// The side is the whole part of √(12 x area): 109² = 11881 is the last square not above 12000, and
// 173² = 29929 the last not above 30000. The middle button zooms like the right one.
void TestMapTools::findRightClickZoomsToSquare_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QList<int>>("blocks");
    QTest::addColumn<double>("side");
    // √(12 × 1000) ≈ 109.5 and √(12 × 2500) ≈ 173.2, rounded down.
    QTest::newRow("right, area 1000") << int(Qt::RightButton) << 130.0 << 120.0
                                      << QList<int>{812} << 109.0;
    QTest::newRow("middle, area 1000") << int(Qt::MiddleButton) << 530.0 << 540.0
                                       << QList<int>{58} << 109.0;
    QTest::newRow("right, area 2500") << int(Qt::RightButton) << 410.0 << 430.0
                                      << QList<int>{57} << 173.0;
    // Inside 57 (area 2500) and 58 (area 1000): the first found decides.
    QTest::newRow("right, two blocks") << int(Qt::RightButton) << 480.0 << 470.0
                                       << QList<int>{57, 58} << 173.0;
}

void TestMapTools::findRightClickZoomsToSquare()
{
    QFETCH(int, button);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QList<int>, blocks);
    QFETCH(double, side);
    Harness h(mDir.path());
    h.press(maptoolkey::Find);
    const QPoint at = h.pixel(x, y);
    // Worked back from the whole pixel that is clicked, so that rounding in pixel() cannot shift
    // the expected centre.
    const mapkit::Point clicked = h.map.toMapPoint(at.x() * 15.0f, at.y() * 15.0f);
    QTest::mouseClick(&h.map, Qt::MouseButton(button), {}, at);

    QCOMPARE(h.selectedIds(), blocks);
    const mapkit::Rectangle r = h.map.extent();
    QVERIFY2(near(r.width(), side), qPrintable(QString::number(r.width())));
    QVERIFY(near(r.height(), side));
    QVERIFY(near(r.center().x, clicked.x));   // centred on the click, not on the block
    QVERIFY(near(r.center().y, clicked.y));
    // Pixel 200, 200 is the middle of the window and therefore the clicked point, which lies in a
    // found block: the zoomed view must be drawn with the highlight.
    QCOMPARE(h.map.picture().pixelColor(200, 200), kRed);
}

void TestMapTools::findWithoutAreaDoesNotZoom()
{
    Harness h(mDir.path());
    const mapkit::Rectangle before = h.map.extent();
    h.press(maptoolkey::Find);
    // An area of 0 gives no side to zoom to. The block is still found, and the map has to be
    // redrawn although its extent stays the same.
    h.click(Qt::RightButton, 750, 150);   // block 90, area 0
    QCOMPARE(h.selectedIds(), QList<int>{90});
    QCOMPARE(h.map.extent(), before);
    QCOMPARE(h.colorAt(750, 150), kRed);   // redrawn with the highlight
}

void TestMapTools::findOutsideClearsHighlight()
{
    Harness h(mDir.path());
    h.press(maptoolkey::Find);
    h.click(Qt::LeftButton, 130, 130);
    QCOMPARE(h.colorAt(130, 130), kRed);

    const mapkit::Rectangle before = h.map.extent();
    h.click(Qt::RightButton, 300, 700);   // no block there: no zoom either
    // A search without a hit still leaves a result: exists() is true and only hasBlock() is false.
    // Code that needs a block has to ask the latter.
    QVERIFY(h.selection.exists());
    QVERIFY(!h.selection.hasBlock());
    QCOMPARE(h.map.extent(), before);
    // The old highlight goes although the view did not change, so an empty result needs a redraw
    // as well.
    QVERIFY(h.colorAt(130, 130) != kRed);

    // With no block found, View runs no report: no id is handed over, the report's pointer stays
    // at -1 and the map does not keep the busy pointer.
    h.tools->buttonClicked(maptoolkey::View);
    QVERIFY(h.viewed.isEmpty());
    QCOMPARE(h.reportPointer, -1);
    QCOMPARE(h.map.mousePointer(), 0);
}

// The found block is outlined in red over a white casing beyond its own edge; seen so small
// that its outline would be lost (a plan seen whole), a red ring around it marks it.
void TestMapTools::highlightReadsAtAnyDensity()
{
    Harness h(mDir.path());
    h.press(maptoolkey::Find);
    const auto isRed = [](const QColor &c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; };
    const auto isLight = [](const QColor &c) { return c.red() > 150 && c.green() > 150 && c.blue() > 150; };
    const QImage before = h.map.picture();
    h.click(Qt::LeftButton, 130, 130);
    QCOMPARE(h.selectedIds(), QList<int>{812});
    // Block 812 spans 100..200: 40 pixels. Its left edge at y = 130, and just outside it.
    const QPoint edge = h.pixel(100, 130);
    QVERIFY(isRed(h.map.picture().pixelColor(edge - QPoint(1, 0))));
    QVERIFY(isLight(h.map.picture().pixelColor(edge - QPoint(3, 0))));
    QVERIFY(before.pixelColor(edge - QPoint(3, 0)) != h.map.picture().pixelColor(edge - QPoint(3, 0)));

    // 50 map units to a pixel: the block is two pixels wide.
    h.map.setExtent(mapkit::Rectangle(150 - 10000, 150 - 10000, 150 + 10000, 150 + 10000));
    const QPoint centre = h.pixel(150, 150);
    const QImage far = h.map.picture();
    for (const QPoint &onRing : {QPoint(10, 0), QPoint(-10, 0), QPoint(0, 10), QPoint(0, -10)})
        QVERIFY(isRed(far.pixelColor(centre + onRing)));
    QVERIFY(!isRed(far.pixelColor(centre + QPoint(5, 0))));   // between the block and its ring
    QVERIFY(!isRed(far.pixelColor(centre + QPoint(15, 0))));

    // Nothing found: no outline and no ring.
    h.click(Qt::LeftButton, 5000, 5000);
    QCOMPARE(h.selectedIds(), QList<int>{});
    QVERIFY(!isRed(h.map.picture().pixelColor(centre + QPoint(10, 0))));
}

void TestMapTools::severalBlocksAllRed()
{
    Harness h(mDir.path());
    h.press(maptoolkey::Find);
    h.click(Qt::LeftButton, 475, 475);   // inside 57 and 58
    // The order matters here: View below takes the first record, 57.
    QCOMPARE(h.selectedIds(), QList<int>({57, 58}));
    QCOMPARE(h.colorAt(420, 420), kRed);   // 57 only
    QCOMPARE(h.colorAt(530, 530), kRed);   // 58 only
    h.tools->buttonClicked(maptoolkey::View);
    QCOMPARE(h.viewed, QStringList{"57"});   // the first decides
}

void TestMapTools::highlightUnderLaterLayers()
{
    Harness h(mDir.path());
    h.press(maptoolkey::Find);
    h.click(Qt::LeftButton, 120, 120);
    QCOMPARE(h.colorAt(120, 120), kRed);
    QCOMPARE(h.colorAt(175, 175), QColor(0, 0, 0));   // details lie over the highlight
    // The highlight is painted during each drawing of the map, from the selection, so a refresh
    // with no new search must show it again.
    h.map.refresh();
    QCOMPARE(h.colorAt(120, 120), kRed);   // and it comes back on every redraw
}

// With ot.shp left out there is nothing to search, yet Find still replaces the selection, with an
// empty result, just as a click outside the blocks does.
void TestMapTools::findWithoutBlockLayer()
{
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path(), {"ot.shp"}));
    Harness h(dir.path());
    h.press(maptoolkey::Find);
    h.click(Qt::RightButton, 130, 130);
    QVERIFY(h.selection.exists());
    QVERIFY(!h.selection.hasBlock());
}

void TestMapTools::toolsOnEmptyMap_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("ZoomIn") << "ZoomIn";
    QTest::newRow("ZoomOut") << "ZoomOut";
    QTest::newRow("Pan") << "Pan";
    QTest::newRow("Find") << "Find";
}

// A data folder without a single shapefile: every tool and button works on the empty map.
void TestMapTools::toolsOnEmptyMap()
{
    QFETCH(QString, tool);
    QTemporaryDir dir;
    // The folder is empty, so the harness itself already sets the full extent of a map without
    // layers.
    Harness h(dir.path());
    QCOMPARE(h.map.layers().count(), 0);
    h.press(tool);
    // Each button makes a whole press, move and release, so the dragging tools go through their
    // complete course and the clicking tools get their press.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mousePress(&h.map, button, {}, QPoint(100, 100));
        QTest::mouseMove(&h.map, QPoint(150, 140));
        QTest::mouseRelease(&h.map, button, {}, QPoint(150, 140));
    }
    h.tools->buttonClicked(maptoolkey::FullExtent);
    h.tools->buttonClicked(maptoolkey::View);
    QVERIFY(h.viewed.isEmpty());
    // FullExtent and View both end with pointer 0, whichever tool was pressed before.
    QCOMPARE(h.map.mousePointer(), 0);
    QVERIFY(!h.selection.hasBlock());
}

void TestMapTools::fullExtentKeepsTool()
{
    Harness h(mDir.path());
    const mapkit::Rectangle full = h.map.extent();
    h.press(maptoolkey::ZoomIn);
    // Leaves the full view without using the tool, so that only the FullExtent button can bring it
    // back.
    h.map.setExtent(mapkit::Rectangle(100, 100, 200, 200));
    h.tools->buttonClicked(maptoolkey::FullExtent);
    QCOMPARE(h.map.extent(), full);
    QCOMPARE(h.map.mousePointer(), 0);
    QVERIFY(h.actions.value(maptoolkey::ZoomIn)->isChecked());
    // The tool keeps working under the default pointer.
    QTest::mousePress(&h.map, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(&h.map, QPoint(80, 80));
    QTest::mouseRelease(&h.map, Qt::LeftButton, {}, QPoint(80, 80));
    // 40 pixels each way at 2.5 units: this number also confirms that the drag started from the
    // full view.
    QVERIFY(near(h.map.extent().width(), 100));
}

void TestMapTools::viewReportsFirstBlock()
{
    Harness h(mDir.path());
    h.tools->buttonClicked(maptoolkey::View);   // nothing found yet
    QVERIFY(h.viewed.isEmpty());

    h.press(maptoolkey::Find);
    h.click(Qt::LeftButton, 130, 130);
    // A posted event stands for the window system's queue: the busy pointer is handed over
    // before the report starts, so that it shows however long the report takes.
    bool handled = false;
    QTimer::singleShot(0, &h.map, [&handled] { handled = true; });
    h.tools->buttonClicked(maptoolkey::View);
    QCOMPARE(h.viewed, QStringList{"812"});
    QCOMPARE(h.reportPointer, 11);   // busy while the report runs
    QCOMPARE(h.reportOverride, int(Qt::WaitCursor));   // over every window, not only the map
    QVERIFY(handled);
    QCOMPARE(h.map.mousePointer(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(h.actions.value(maptoolkey::Find)->isChecked());
}

// No tool is pressed in this test. The highlight and View work from the shared selection, not from
// anything Find keeps, so any other search that fills it is served in the same way.
void TestMapTools::viewAfterSearchWithoutClick()
{
    Harness h(mDir.path());
    // A block search replaces the found blocks as a Find click does.
    h.selection.replace(h.map.layers().item("ot")->searchExpression("otno = '4'"));
    h.map.refresh();
    QCOMPARE(h.colorAt(530, 530), kRed);
    h.tools->view();
    QCOMPARE(h.viewed, QStringList{"58"});
}

void TestMapTools::viewRealIdentifier_data()
{
    QTest::addColumn<double>("id");
    QTest::addColumn<QString>("viewed");
    QTest::newRow("812") << 812.0 << "812";
    QTest::newRow("100000") << 100000.0 << "100000";
    // Qt's default text for a double has six significant digits and would turn this id into 1e+06.
    QTest::newRow("1000000") << 1000000.0 << "1000000";
}

// A plan whose otcn_id is a numeric field with decimals: View still hands on a plain integer.
void TestMapTools::viewRealIdentifier()
{
    QFETCH(double, id);
    QFETCH(QString, viewed);
    QTemporaryDir dir;
    // A plan of a single layer with one box; its middle, 150, 150, is clicked below.
    QVERIFY(fixture::writeBoxes(dir.path(), "ot.shp", {{100, 100, 200, 200}},
                                {{"otcn_id", OFTReal}, {"area", OFTReal}},
                                [id](OGRFeature &f, int) {
                                    f.SetField("otcn_id", id);
                                    f.SetField("area", 1000.0);
                                }));
    Harness h(dir.path());
    h.press(maptoolkey::Find);
    h.click(Qt::LeftButton, 150, 150);
    QVERIFY(h.selection.hasBlock());
    // Guards the test itself: if the field were read as an integer, the rows would pass without
    // trying the conversion from a real.
    QCOMPARE(h.selection.records()->field("otcn_id").type(), mapkit::Value::Type::Real);
    h.tools->view();
    QCOMPARE(h.viewed, QStringList{viewed});
}

void TestMapTools::blockIdText_data()
{
    using mapkit::Value;
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("text");   // empty: no identifier
    QTest::newRow("integer") << Value::fromInteger(812) << "812";
    // Above 2147483647, so the id must not pass through a 32-bit integer.
    QTest::newRow("big integer") << Value::fromInteger(4000000000LL) << "4000000000";
    QTest::newRow("real whole") << Value::fromReal(812.0) << "812";
    QTest::newRow("real 1e5") << Value::fromReal(1e5) << "100000";
    // Still below 2^53, up to which a double holds each whole number exactly, so all 16 digits are
    // reliable.
    QTest::newRow("real 1e15") << Value::fromReal(1e15) << "1000000000000000";
    QTest::newRow("real negative") << Value::fromReal(-57.0) << "-57";
    QTest::newRow("real fraction") << Value::fromReal(812.5) << "812.5";
    // Small fractions are written out in full too, never with an exponent.
    QTest::newRow("real small fraction") << Value::fromReal(0.00001) << "0.00001";
    QTest::newRow("numeric text") << Value::fromString(" 812 ") << "812";
    QTest::newRow("text 1e5") << Value::fromString("1e5") << "100000";
    // The text has to be a number as a whole; a leading 812 is not cut out of it.
    QTest::newRow("text not a number") << Value::fromString("812 OR 1=1") << "";
    QTest::newRow("text infinite") << Value::fromString("inf") << "";
    QTest::newRow("real infinite") << Value::fromReal(qInf()) << "";
    QTest::newRow("real nan") << Value::fromReal(qQNaN()) << "";
    QTest::newRow("null") << Value() << "";
    QTest::newRow("date") << Value::fromDate(QDate(2024, 3, 15)) << "";
}

void TestMapTools::blockIdText()
{
    QFETCH(mapkit::Value, value);
    QFETCH(QString, text);
    // The urbix:: is needed because the test method of the same name hides the free function. An
    // absent result becomes an empty string to match the rows without an identifier.
    QCOMPARE(urbix::blockIdText(value).value_or(QString()), text);
}

// The side is √(12 x area) rounded down: 12 gives √144 = 12 and 300 gives √3600 = 60, both
// unchanged by the rounding, while 0.05 gives about 0.77, which falls to 0 and means no zoom.
void TestMapTools::zoomSide_data()
{
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("side");   // 0: no zoom
    QTest::newRow("1000") << 1000.0 << 109.0;
    QTest::newRow("12") << 12.0 << 12.0;
    QTest::newRow("exact square") << 300.0 << 60.0;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("negative") << -50.0 << 0.0;
    QTest::newRow("too small for one unit") << 0.05 << 0.0;
    QTest::newRow("not a number") << qQNaN() << 0.0;
    QTest::newRow("infinite") << qInf() << 0.0;
}

void TestMapTools::zoomSide()
{
    QFETCH(double, area);
    QFETCH(double, side);
    const auto s = FindTool::zoomSide(area);
    QCOMPARE(s.value_or(0.0), side);
    // The same check runs with each row. A side of 109 reaches 54.5 each way from 10, 20: x from
    // -44.5 to 64.5 and y from -34.5 to 74.5. Halves are exact in a double, so plain equality is
    // enough.
    const mapkit::Rectangle sq = FindTool::zoomSquare(mapkit::Point(10, 20), 109);
    QCOMPARE(sq, mapkit::Rectangle(10 - 54.5, 20 + 54.5 - 109, 10 - 54.5 + 109, 20 + 54.5));
}

// Supplies main() with a GUI application, which the map widget needs. The moc output is included
// after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMapTools)
#include "tst_maptools.moc"
