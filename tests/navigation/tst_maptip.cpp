// The map tip: the region's name beside the resting mouse, driven by mouse moves and timer
// ticks as the main window feeds them, on a small plan with its own regions.
#include "../mapdata/layerfixture.h"

#include "map/maplayer.h"
#include "map/mapwidget.h"
#include "navigation/maptip.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"
#include "ui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace urbix;

namespace {

const QString kShort = QStringLiteral("ΚΕΝΤΡΟ");
const QString kLong = QStringLiteral("ΑΓΙΟΣ ΝΙΚΟΛΑΟΣ ΚΑΙ ΠΑΡΑΛΙΑ ΤΟΥ ΠΑΛΙΟΥ ΛΙΜΑΝΙΟΥ");

// Two regions side by side in the lower half of the plan; nothing in the upper half.
bool writeRegions(const QString &folder)
{
    return fixture::writeBoxes(folder, "per.shp", {{0, 0, 500, 500}, {500, 0, 1000, 500}},
                               {{"PER_ID", OFTInteger}, {"Region_nam", OFTString}},
                               [](OGRFeature &f, int i) {
                                   f.SetField("PER_ID", 300 + i);
                                   f.SetField("Region_nam", (i == 0 ? kShort : kLong).toUtf8().constData());
                               });
}

} // namespace

class TestMapTip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void boundAtLoad();
    void restShowsNameOnce();
    void movingCostsNoSearch();
    void outsideEveryRegion();
    void longerNameWiderBox();
    void secondMoveHides();
    void regionsLayerHidden_data();
    void regionsLayerHidden();
    void regionsLayerMissing();
    void byRealEvents();

private:
    mapkit::MapWidget *map() const { return mWindow->mapWidget(); }
    MapTip &tip() const { return mWindow->regionTip(); }
    QWidget *box() const { return mWindow->tipBox(); }
    // Twips of the map point x, y.
    QPointF twips(double x, double y) const { return map()->fromMapPoint(mapkit::Point(x, y)); }
    void open(const QString &folder);
    // A mouse move to map point x, y, then ticks of the timer.
    void moveTo(double x, double y);
    void ticks(int n);

    QTemporaryDir mDir;
    QString mPlan;
    ScriptedMessages mMessages;
    QPointer<MainWindow> mWindow;
};

void TestMapTip::initTestCase()
{
    QVERIFY(mDir.isValid());
    mPlan = mDir.filePath("plan");
    QVERIFY(QDir().mkpath(mPlan));
    QVERIFY(fixture::writePlan(mPlan, {"per.shp"}));
    QVERIFY(writeRegions(mPlan));
}

void TestMapTip::cleanup()
{
    if (mWindow)
        delete mWindow.data();
}

void TestMapTip::open(const QString &folder)
{
    mWindow = new MainWindow(folder, mMessages);
    mWindow->load();
    mWindow->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    mMessages.clear();   // the plan has no database: the update date's message
}

void TestMapTip::moveTo(double x, double y)
{
    const QPointF t = twips(x, y);
    tip().mouseMove(float(t.x()), float(t.y()));
}

void TestMapTip::ticks(int n)
{
    for (int i = 0; i < n; ++i)
        tip().timer();
}

void TestMapTip::boundAtLoad()
{
    open(mPlan);
    QTimer *timer = mWindow->tipTimer();
    QCOMPARE(timer->objectName(), QStringLiteral("tmrToolTip"));
    QCOMPARE(timer->interval(), 0);
    QVERIFY(!timer->isActive());
    QVERIFY(!box()->isVisible());
    // The system's tooltip colours; the label shows the box's colour through.
    QCOMPARE(box()->palette().color(QPalette::Window), QApplication::palette().color(QPalette::ToolTipBase));
    QVERIFY(box()->autoFillBackground());
    QCOMPARE(mWindow->tipLabel()->palette().color(QPalette::WindowText),
             QApplication::palette().color(QPalette::ToolTipText));
    QVERIFY(!mWindow->tipLabel()->autoFillBackground());
    // A first move starts the watch.
    moveTo(250, 250);
    QCOMPARE(timer->interval(), MapTip::kWatchInterval);
    QVERIFY(timer->isActive());
    QVERIFY(!box()->isVisible());
}

void TestMapTip::restShowsNameOnce()
{
    open(mPlan);
    moveTo(250, 250);
    ticks(1);                                 // the first look: the mouse is where it was
    QCOMPARE(tip().searchCount(), 1);
    QCOMPARE(mWindow->tipTimer()->interval(), 0);
    QVERIFY(!mWindow->tipTimer()->isActive());
    QVERIFY(box()->isVisible());
    QCOMPARE(mWindow->tipLabel()->text(), kShort);
    ticks(30);                                // resting on: no more searches
    QCOMPARE(tip().searchCount(), 1);

    // Placed 290 twips below the mouse, the label at 50, 0, the box 100 twips wider than it.
    const QPointF t = twips(250, 250);
    const QLabel *label = mWindow->tipLabel();
    QCOMPARE(label->pos(), twipsToPixelPoint(50, 0));
    QCOMPARE(box()->x(), twipsToPixels(pixelsToTwips(map()->x()) + float(t.x())));
    QCOMPARE(box()->y(), twipsToPixels(pixelsToTwips(map()->y()) + float(t.y()) + 290));
    QCOMPARE(box()->width(), twipsToPixels(pixelsToTwips(label->width()) + 100));
    QCOMPARE(box()->height(), twipsToPixels(285));
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(kShort));
    QVERIFY(box()->geometry().intersects(map()->geometry()));
    // Over the map.
    QVERIFY(box()->parentWidget()->children().indexOf(box())
            > box()->parentWidget()->children().indexOf(map()));
}

void TestMapTip::movingCostsNoSearch()
{
    open(mPlan);
    moveTo(100, 250);
    for (int i = 1; i <= 20; ++i) {           // a move between every two ticks
        moveTo(100 + 10 * i, 250);
        ticks(1);
    }
    QCOMPARE(tip().searchCount(), 0);
    QVERIFY(mWindow->tipTimer()->isActive());
    ticks(1);                                 // the mouse stopped
    QCOMPARE(tip().searchCount(), 1);
    QCOMPARE(mWindow->tipLabel()->text(), kShort);
}

void TestMapTip::outsideEveryRegion()
{
    open(mPlan);
    moveTo(250, 750);
    ticks(5);
    QCOMPARE(tip().searchCount(), 1);
    QVERIFY(!box()->isVisible());
    QVERIFY(mMessages.shown().isEmpty());
    // After a tip over a region, resting outside hides it.
    moveTo(250, 250);
    ticks(1);
    QVERIFY(box()->isVisible());
    moveTo(250, 760);
    moveTo(250, 750);
    ticks(2);
    QCOMPARE(tip().searchCount(), 3);
    QVERIFY(!box()->isVisible());
}

void TestMapTip::longerNameWiderBox()
{
    open(mPlan);
    moveTo(250, 250);
    ticks(1);
    const int shortLabel = mWindow->tipLabel()->width();
    const int shortBox = box()->width();
    moveTo(750, 250);
    moveTo(760, 250);
    ticks(2);
    QCOMPARE(mWindow->tipLabel()->text(), kLong);
    QVERIFY(box()->isVisible());
    const int longLabel = mWindow->tipLabel()->width();
    QVERIFY(longLabel > shortLabel + 50);
    QVERIFY(box()->width() > shortBox + 50);
    QCOMPARE(box()->width(), twipsToPixels(pixelsToTwips(longLabel) + 100));
}

void TestMapTip::secondMoveHides()
{
    open(mPlan);
    moveTo(250, 250);
    ticks(1);
    QVERIFY(box()->isVisible());
    moveTo(255, 250);                         // restarts the watch only
    QVERIFY(box()->isVisible());
    QVERIFY(mWindow->tipTimer()->isActive());
    moveTo(260, 250);
    QVERIFY(!box()->isVisible());
    ticks(1);                                 // moved since the last look
    QVERIFY(!box()->isVisible());
    ticks(1);
    QVERIFY(box()->isVisible());
    QCOMPARE(tip().searchCount(), 2);
}

void TestMapTip::regionsLayerHidden_data()
{
    QTest::addColumn<bool>("visible");
    QTest::newRow("hidden, as at start") << false;
    QTest::newRow("shown") << true;
}

void TestMapTip::regionsLayerHidden()
{
    QFETCH(bool, visible);
    open(mPlan);
    mapkit::MapLayer *regions = mWindow->regionsLayer();
    QVERIFY(regions);
    QVERIFY(!regions->visible());             // the regions are not drawn on the map
    regions->setVisible(visible);
    map()->refresh();
    moveTo(750, 250);
    ticks(1);
    QVERIFY(box()->isVisible());
    QCOMPARE(mWindow->tipLabel()->text(), kLong);
}

void TestMapTip::regionsLayerMissing()
{
    // per.shp missing: the tip is bound to a layer that was never read; it never shows.
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path(), {"per.shp"}));
    open(dir.path());
    QVERIFY(mWindow->regionsLayer() && !mWindow->regionsLayer()->valid());
    moveTo(250, 250);
    ticks(3);
    QVERIFY(!box()->isVisible());
    QCOMPARE(mWindow->tipTimer()->interval(), 0);
    QVERIFY(mMessages.shown().isEmpty());
    // A broken file reads as nothing too.
    delete mWindow.data();
    QFile broken(QDir(dir.path()).filePath("per.shp"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a shapefile");
    broken.close();
    open(dir.path());
    moveTo(250, 250);
    ticks(2);
    QVERIFY(!box()->isVisible());
}

void TestMapTip::byRealEvents()
{
    // The map's mouse moves and the timer's ticks reach the tip.
    open(mPlan);
    mWindow->activateWindow();
    const QPoint at = (twips(250, 250) / 15.0).toPoint();
    QTest::mouseMove(map(), at);
    QTest::mouseMove(map(), at + QPoint(1, 0));
    QTRY_VERIFY_WITH_TIMEOUT(box()->isVisible(), 3000);
    QCOMPARE(mWindow->tipLabel()->text(), kShort);
    QCOMPARE(tip().searchCount(), 1);
    QTest::qWait(350);
    QCOMPARE(tip().searchCount(), 1);
}

QTEST_MAIN(TestMapTip)
#include "tst_maptip.moc"
