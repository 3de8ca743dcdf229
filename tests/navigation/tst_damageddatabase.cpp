// The main window on a planning database that its reader cannot read: the update date at load, a
// region zoom and a View each give their message, and the window goes on working.
#include "../mapdata/layerfixture.h"

#include "jetwriter.h"
#include "map/mapwidget.h"
#include "mapdata/layerstack.h"
#include "mapdata/planningreader.h"
#include "navigation/currentblock.h"
#include "navigation/regionzoom.h"
#include "report/reportwindows.h"
#include "report/termsdialog.h"
#include "shell/maintoolbar.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

namespace {

// Name of the empty file that turns the crashes on. readerStopsOnEveryRead() creates it in the
// plan folder and removes it again for its second half.
const QString kCrashMarker = QStringLiteral("urbix-test-crash");

// Writes the three tables these tests need: the update date, the extent of region 300 and the
// terms of block 812. The && chain stops at the first failure, and each table has to be added
// before its rows.
bool writeDatabase(const QString &folder)
{
    jet::Database db(jet::Format::Jet4);
    // DateTime takes days since 30/12/1899, so 15/3/2024 is stored as 45366.
    return db.addTable("datadate", {{"Date", jet::Type::DateTime}})
        && db.addRow("datadate", {jet::DateTime{double(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 15)))}})
        && db.addTable("PERIOXES", {{"PER_ID", jet::Type::Long}, {"X1", jet::Type::Double}, {"Y1", jet::Type::Double},
                                    {"X2", jet::Type::Double}, {"Y2", jet::Type::Double}})
        && db.addRow("PERIOXES", {std::int32_t(300), 100.0, 100.0, 300.0, 300.0})
        && db.addTable("ottotal", {{"otcn_id", jet::Type::Long}, {"otno", jet::Type::Text, 50}})
        && db.addRow("ottotal", {std::int32_t(812), std::string("145")})
        && db.save(QDir(folder).filePath("urbixdb.mdb").toStdString());
}

} // namespace

// Runs the main window against two kinds of unreadable database and checks the exact messages
// shown. initTestCase prepares one good plan and points the planning reader at a test worker
// program. The first test makes that worker crash, then lets it recover within the same window;
// the second damages a database of its own. Both expect all 13 map layers to load regardless. Each
// test clears or reads mMessages around a step, so a comparison covers that step alone.
class TestDamagedDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readerStopsOnEveryRead();
    void definitionDamageAtLoad();

private:
    mapkit::MapWidget *map() const { return qobject_cast<mapkit::MapWidget *>(mWindow->map()); }
    // Turns map coordinates into a widget position for mouse clicks. It depends on the extent
    // shown at that moment, so it must be called afresh after a zoom.
    QPoint pixel(double x, double y) const { return (map()->fromMapPoint(mapkit::Point(x, y)) / 15.0).toPoint(); }
    void view812();

    QTemporaryDir mDir;
    QString mPlan;
    ScriptedMessages mMessages;
    QPointer<MainWindow> mWindow;
    // Not owned: the object is moved into the window, so this pointer must not be used once the
    // window is deleted.
    ReportWindows *mReports = nullptr;
};

void TestDamagedDatabase::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    mPlan = mDir.filePath("plan");
    QVERIFY(QDir().mkpath(mPlan));
    QVERIFY(fixture::writePlan(mPlan));
    QVERIFY(writeDatabase(mPlan));
    // The test build of the reader crashes on every read of a folder that holds the marker file.
    PlanningReaderSettings settings;
    settings.workerPath = QStringLiteral(URBIX_TEST_BIN_DIR "/urbix-dbworker-test");
    setPlanningReaderSettings(settings);
}

void TestDamagedDatabase::cleanupTestCase()
{
    // The reader settings outlast this object's tests unless they are put back, because they are
    // set through a free function.
    setPlanningReaderSettings(PlanningReaderSettings());
}

// Selects block 812 by a click inside it and asks for its terms. A failed QCOMPARE here returns
// only from this helper; the calling test carries on.
void TestDamagedDatabase::view812()
{
    mWindow->toolAction("Find")->trigger();
    QTest::mouseClick(map(), Qt::LeftButton, {}, pixel(130, 130));
    mWindow->toolAction("View")->trigger();
    QCOMPARE(currentBlockId(), QStringLiteral("812"));
}

void TestDamagedDatabase::readerStopsOnEveryRead()
{
    QFile marker(QDir(mPlan).filePath(kCrashMarker));
    // Opening for writing is enough to create the file. It must exist before load(), which already
    // reads the update date.
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();

    auto reports = std::make_unique<ReportWindows>(mPlan, mMessages);
    // The raw pointer is taken first, since the move below leaves reports empty.
    mReports = reports.get();
    mWindow = new MainWindow(mPlan, mMessages, std::move(reports));
    mWindow->load();
    mWindow->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    const QString damaged = updateDateFailedMessage(PlanningFailure(PlanningFailure::Reason::FileDamaged, QString()), mPlan);
    // The expected text comes from the program's own function, so its ending is checked literally
    // as well.
    QVERIFY(damaged.endsWith(QStringLiteral("το αρχείο είναι κατεστραμμένο.")));
    QCOMPARE(mMessages.texts(), QStringList{damaged});
    QCOMPARE(mWindow->toolBar()->dateBox()->text(), QStringLiteral("Ενημέρωση : "));
    QCOMPARE(map()->layers().count(), 13);

    QComboBox *chooser = mWindow->toolBar()->regionCombo();
    const mapkit::Rectangle whole = map()->extent();
    mMessages.clear();
    // Sends the signal of a pick directly, without changing the chooser's current entry.
    emit chooser->activated(0);
    QCOMPARE(mMessages.texts(), QStringList{regionExtentMissingMessage(chooser->itemText(0))});
    QCOMPARE(map()->extent().width(), whole.width());

    mMessages.clear();
    view812();
    // view812() has still found its block id, which comes from the map; only the terms need the
    // database.
    QCOMPARE(mMessages.texts(),
             QStringList{QStringLiteral("Η βάση δεδομένων του σχεδίου (urbixdb.mdb) δεν μπορεί να διαβαστεί· "
                                        "οι όροι δόμησης δεν μπορούν να εμφανιστούν.")});
    QVERIFY(!mReports->dialog()->isVisible());

    // The same window, the file readable again: every read works on a fresh reader.
    QVERIFY(QFile::remove(marker.fileName()));
    mMessages.clear();
    emit chooser->activated(0);
    QVERIFY(mMessages.texts().isEmpty());
    // Region 300 is 200 units wide in the database, so a successful zoom must narrow the view.
    QVERIFY(map()->extent().width() < whole.width());
    view812();
    QVERIFY(mMessages.texts().isEmpty());
    QVERIFY(mReports->dialog()->isVisible());
    delete mWindow.data();
}

// Damage found before the library reads (the catalog's map names a row that does not exist) gives
// the same message at load, without a reader to lose.
void TestDamagedDatabase::definitionDamageAtLoad()
{
    // A separate folder, because the damage is permanent and mPlan must stay readable.
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path()));
    QVERIFY(writeDatabase(dir.path()));
    QFile db(QDir(dir.path()).filePath("urbixdb.mdb"));
    QVERIFY(db.open(QIODevice::ReadWrite));
    // Jet4 pages are 4096 bytes long, so this is byte 55 of page 2, at 8247 in the file.
    QVERIFY(db.seek(2 * 4096 + 55));
    QVERIFY(db.write("\x81", 1) == 1);
    // QFile buffers writes, so closing makes sure the changed byte is on disk before the window
    // reads the database.
    db.close();
    mMessages.clear();
    mWindow = new MainWindow(dir.path(), mMessages);
    mWindow->load();
    // This folder has no marker file, so the message comes from the damage itself and not from a
    // crashing worker.
    QCOMPARE(mMessages.texts(),
             QStringList{updateDateFailedMessage(PlanningFailure(PlanningFailure::Reason::FileDamaged, QString()), dir.path())});
    QCOMPARE(map()->layers().count(), 13);
    delete mWindow.data();
}

QTEST_MAIN(TestDamagedDatabase)
#include "tst_damageddatabase.moc"
