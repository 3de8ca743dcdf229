// The layer stack and the map tools in the main window: its load step and its toolbar and map
// events, on a small plan.
#include "../mapdata/layerfixture.h"

#include "jetwriter.h"
#include "map/mapwidget.h"
#include "mapdata/layerstack.h"
#include "mapdata/planningdb.h"
#include "navigation/currentblock.h"
#include "navigation/selectedblocks.h"
#include "shell/maintoolbar.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

namespace {

// The date is stored as a count of days from 30 December 1899, so 15 March 2024 becomes 45366. The
// chain stops at the first step that fails and returns false, and the file reaches the disk only
// through the save at its end.
bool writeDatabase(const QString &folder, const QDate &date)
{
    jet::Database db(jet::Format::Jet4);
    return db.addTable("datadate", {{"Date", jet::Type::DateTime}})
        && db.addRow("datadate", {jet::DateTime{double(QDate(1899, 12, 30).daysTo(date))}})
        && db.save(QDir(folder).filePath("urbixdb.mdb").toStdString());
}

} // namespace

class TestMainWindowTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadStep();
    void loadWithoutDatabase();
    void toolbarAndMouse();
    void findThenView();
    void fullExtentKeepsTool();

private:
    mapkit::MapWidget *map() const { return qobject_cast<mapkit::MapWidget *>(mWindow->map()); }
    // fromMapPoint answers in twips, 15 to a pixel. The result holds only for the extent shown at
    // the moment of the call.
    QPoint pixel(double x, double y) const
    {
        return (map()->fromMapPoint(mapkit::Point(x, y)) / 15.0).toPoint();
    }
    void open(const QString &folder);

    QTemporaryDir mDir;
    QString mPlan;
    ScriptedMessages mMessages;
    // Turns null by itself when the window is deleted, so cleanup can tell whether a test left one
    // open.
    QPointer<MainWindow> mWindow;
};

void TestMainWindowTools::initTestCase()
{
    // Set before any window exists, so that the texts compared below do not depend on the
    // machine's own locale.
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    QVERIFY(mDir.isValid());
    mPlan = mDir.filePath("plan");
    QVERIFY(QDir().mkpath(mPlan));
    QVERIFY(fixture::writePlan(mPlan));
    QVERIFY(writeDatabase(mPlan, QDate(2024, 3, 15)));
}

// The scripted messages and the current block id outlive a window. Without this reset, one test's
// block 812 would still be current when findThenView expects an empty id.
void TestMainWindowTools::init()
{
    mMessages.clear();
    setCurrentBlockId(QString());
}

// Loads before showing, then waits until the window is exposed, because the tests go on to send it
// mouse events and read the drawn picture.
void TestMainWindowTools::open(const QString &folder)
{
    mWindow = new MainWindow(folder, mMessages);
    mWindow->load();
    mWindow->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
}

void TestMainWindowTools::cleanup()
{
    if (mWindow)
        delete mWindow.data();
}

void TestMainWindowTools::loadStep()
{
    open(mPlan);
    QVERIFY(map());
    QCOMPARE(map()->objectName(), QStringLiteral("Map1"));
    // The full plan gives 13 layers; checking both ends, 0 and 12, also pins the order of the
    // stack.
    QCOMPARE(map()->layers().count(), 13);
    QCOMPARE(map()->layers().item(0)->name(), QStringLiteral("akto"));
    QCOMPARE(map()->layers().item(12)->name(), QStringLiteral("per"));
    QCOMPARE(mWindow->regionsLayer(), map()->layers().item("per"));
    QVERIFY(mMessages.shown().isEmpty());

    QCOMPARE(mWindow->toolBar()->dateBox()->text(), QStringLiteral("Ενημέρωση:15/3/2024"));
    QComboBox *chooser = mWindow->toolBar()->regionCombo();
    QCOMPARE(chooser->count(), 28);
    // The prompt is shown while no row is chosen, so it must not be counted among the 28 regions.
    QCOMPARE(chooser->currentIndex(), -1);
    QCOMPARE(chooser->currentText(), QStringLiteral("Επιλέξτε Περιοχή"));
    QCOMPARE(mWindow->regionCodes()->count(), 28);
    QCOMPARE(mWindow->regionCodes()->item(0)->text(), QStringLiteral("300"));
    // Row 27 holds 331, not 327: the codes have gaps, so a code has to be read from this list and
    // cannot be worked out from the row.
    QCOMPARE(mWindow->regionCodes()->item(27)->text(), QStringLiteral("331"));

    // The whole plan, fitted to the map's shape.
    const mapkit::Rectangle shown = map()->extent();
    // Fitting to the window's shape may widen one side but keeps the centre, so the 0..1000 plan
    // stays centred on 500, 500 with neither side under 1000.
    QCOMPARE(shown.center().x, 500.0);
    QCOMPARE(shown.center().y, 500.0);
    QVERIFY(shown.width() >= 1000.0 && shown.height() >= 1000.0);
    QVERIFY(!mWindow->selectedBlocks().exists());
}

void TestMainWindowTools::loadWithoutDatabase()
{
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path(), {"notes.shp", "per.shp"}));
    open(dir.path());
    // Exactly one message is expected, the one for the database. The two shapefiles left out of
    // the plan add none; they only bring the layers from 13 down to 11.
    QCOMPARE(mMessages.texts(), QStringList{updateDateFailedMessage(
                                  PlanningFailure(PlanningFailure::Reason::FileMissing, {}), dir.path())});
    QCOMPARE(mWindow->toolBar()->dateBox()->text(), QStringLiteral("Ενημέρωση : "));
    QCOMPARE(map()->layers().count(), 11);
    // The regions layer object is kept for the map tips although its file is missing.
    QVERIFY(mWindow->regionsLayer());
    QVERIFY(!mWindow->regionsLayer()->valid());
    QCOMPARE(map()->layers().indexOf(mWindow->regionsLayer()), -1);
}

void TestMainWindowTools::toolbarAndMouse()
{
    open(mPlan);
    const mapkit::Rectangle first = map()->extent();
    mWindow->toolAction("ZoomOut")->trigger();
    QCOMPARE(map()->mousePointer(), 52);
    QTest::mouseClick(map(), Qt::LeftButton, {}, QPoint(30, 30));
    QVERIFY(qFuzzyCompare(map()->extent().width(), 2 * first.width()));

    mWindow->toolAction("Pan")->trigger();
    QCOMPARE(map()->mousePointer(), 53);
    const mapkit::Rectangle before = map()->extent();
    QTest::mousePress(map(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(map()->mousePointer(), 54);
    QTest::mouseMove(map(), QPoint(150, 100));
    QTest::mouseRelease(map(), Qt::LeftButton, {}, QPoint(150, 100));
    QCOMPARE(map()->mousePointer(), 0);
    // Dragging 50 pixels to the right brings in what lay to the left, so the left edge takes a
    // smaller x.
    QVERIFY(map()->extent().left() < before.left());
}

void TestMainWindowTools::findThenView()
{
    open(mPlan);
    mWindow->toolAction("View")->trigger();   // nothing found yet: nothing happens
    QCOMPARE(currentBlockId(), QString());

    mWindow->toolAction("Find")->trigger();
    QTest::mouseClick(map(), Qt::LeftButton, {}, pixel(130, 130));
    // The same pixel can be read after the click because a left click with Find leaves the view
    // alone.
    QCOMPARE(map()->picture().pixelColor(pixel(130, 130)), QColor(255, 0, 0));
    mWindow->toolAction("View")->trigger();
    QCOMPARE(currentBlockId(), QStringLiteral("812"));
    QCOMPARE(map()->mousePointer(), 0);
}

void TestMainWindowTools::fullExtentKeepsTool()
{
    open(mPlan);
    const mapkit::Rectangle full = map()->extent();
    mWindow->toolAction("ZoomIn")->trigger();
    QTest::mousePress(map(), Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(map(), QPoint(90, 80));
    QTest::mouseRelease(map(), Qt::LeftButton, {}, QPoint(90, 80));
    QVERIFY(map()->extent().width() < full.width() / 2);
    mWindow->toolAction("FullExtent")->trigger();
    QCOMPARE(map()->extent(), full);
    // The pointer goes back to 0 while ZoomIn stays checked: the two are separate states.
    QCOMPARE(map()->mousePointer(), 0);
    QVERIFY(mWindow->toolAction("ZoomIn")->isChecked());
}

QTEST_MAIN(TestMainWindowTools)
#include "tst_mainwindow.moc"
