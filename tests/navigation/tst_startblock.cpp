// --block: the main window opened at a block by its otcn_id, found, zoomed and reported as Find and
// View do; an unknown block gives the block search's message.
#include "../mapdata/layerfixture.h"

#include "jetwriter.h"
#include "map/mapwidget.h"
#include "report/reportwindows.h"
#include "report/termsdialog.h"
#include "navigation/currentblock.h"
#include "navigation/selectedblocks.h"
#include "shell/mainwindow.h"
#include "shell/startblock.h"
#include "ui/messages.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace urbix;

namespace {

// Compared with QCOMPARE, so a pixel must be exactly this colour; a blended or covered one fails.
const QColor kRed(255, 0, 0);

// The tolerance is relative above 1 and absolute below it: for b = 450 it is 0.00045, for b = 0 it
// is 0.000001.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6 * std::max(1.0, std::abs(b));
}

} // namespace

// Opens a plan window at a block id and checks the selection, the current block id, the map
// extent, the drawn colour and the messages. The plan folder is written once, while init and
// cleanup give each test function and each data row its own window. The terms test builds a second
// window on a separate folder, because it needs a database and report windows.
class TestStartBlock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void found_data();
    void found();
    void foundWithoutArea();
    void termsShownAsView();
    void unknownBlock_data();
    void unknownBlock();

private:
    mapkit::MapWidget *map() const { return mWindow->mapWidget(); }
    QList<int> selectedIds() const;

    QTemporaryDir mDir;
    ScriptedMessages mMessages;
    // Becomes null by itself if the window is destroyed, so the delete in cleanup never meets a
    // dangling pointer.
    QPointer<MainWindow> mWindow;
};

void TestStartBlock::initTestCase()
{
    QVERIFY(mDir.isValid());
    QVERIFY(fixture::writePlan(mDir.path()));
}

void TestStartBlock::init()
{
    // The current block id lives outside the window and outlasts it. Without this reset,
    // unknownBlock could read the "90" left by foundWithoutArea instead of an empty string.
    setCurrentBlockId(QString());
    mWindow = new MainWindow(mDir.path(), mMessages);
    mWindow->load();
    mWindow->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    mMessages.clear();   // the load step's own (no database here)
}

void TestStartBlock::cleanup()
{
    delete mWindow.data();
}

// With no recordset the list is empty, so a caller's comparison fails instead of the walk
// crashing.
QList<int> TestStartBlock::selectedIds() const
{
    QList<int> ids;
    const mapkit::Recordset *r = mWindow->selectedBlocks().records();
    if (!r)
        return ids;
    // The walk moves the current record, which the pointer to const does not allow, so it runs on
    // a copy.
    mapkit::Recordset copy = *r;
    for (copy.moveFirst(); !copy.eof(); copy.moveNext())
        ids << copy.field(QStringLiteral("otcn_id")).toString().toInt();
    return ids;
}

void TestStartBlock::found_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("block");
    QTest::addColumn<double>("centreX");
    QTest::addColumn<double>("centreY");
    QTest::addColumn<double>("side");
    QTest::addColumn<QPointF>("probe");   // a point of the block that nothing above it covers
    // Int(√(12 × area)), centred on the block's box, as a right click of Find zooms.
    QTest::newRow("812, area 1000") << "812" << 812 << 150.0 << 150.0 << 109.0 << QPointF(120, 120);
    // Int(√(12 × 2500)) = Int(173.2) = 173. The probe lies 30 units from the centre on both axes,
    // clear of the overlap.
    QTest::newRow("57, area 2500, overlapped") << "57" << 57 << 450.0 << 450.0 << 173.0 << QPointF(420, 420);
    // The id is matched as a number: "0058" must select 58 and leave "58", without zeros, as the
    // current block id.
    QTest::newRow("leading zeros") << "0058" << 58 << 500.0 << 500.0 << 109.0 << QPointF(530, 530);
}

void TestStartBlock::found()
{
    QFETCH(QString, id);
    QFETCH(int, block);
    QFETCH(double, centreX);
    QFETCH(double, centreY);
    QFETCH(double, side);
    QFETCH(QPointF, probe);
    QVERIFY(openAtBlock(*mWindow, id));

    QCOMPARE(selectedIds(), QList<int>{block});
    QCOMPARE(currentBlockId(), QString::number(block));
    QVERIFY(mMessages.shown().isEmpty());
    // The square fitted to the map's shape: centred on the block, its shorter side the square's.
    const mapkit::Rectangle r = map()->extent();
    QVERIFY2(near(r.center().x, centreX), qPrintable(QString::number(r.center().x)));
    QVERIFY(near(r.center().y, centreY));
    // Fitting only widens one side: on a 4:3 map a square of 109 gives a height of 109 and a width
    // of about 145.3.
    QVERIFY2(near(std::min(r.width(), r.height()), side), qPrintable(QString::number(r.width())));
    // Drawn in red.
    const QPoint at = (map()->fromMapPoint(mapkit::Point(probe.x(), probe.y())) / 15.0).toPoint();
    QCOMPARE(map()->picture().pixelColor(at), kRed);
}

void TestStartBlock::foundWithoutArea()
{
    const mapkit::Rectangle before = map()->extent();
    // The call still succeeds, selects and paints the block; only the extent stays as it was.
    QVERIFY(openAtBlock(*mWindow, QStringLiteral("90")));   // area 0: Find makes no zoom either
    QCOMPARE(selectedIds(), QList<int>{90});
    QCOMPARE(map()->extent(), before);
    QCOMPARE(currentBlockId(), QStringLiteral("90"));
    // fromMapPoint's result is divided by 15 to reach a pixel of picture().
    const QPoint at = (map()->fromMapPoint(mapkit::Point(750, 150)) / 15.0).toPoint();
    QCOMPARE(map()->picture().pixelColor(at), kRed);
}

// With the report windows and a database, the block's terms come up in the terms dialog.
void TestStartBlock::termsShownAsView()
{
    // A folder of its own keeps the database out of mDir, which the other tests load without one.
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path()));
    jet::Database db(jet::Format::Jet4);
    QVERIFY(db.addTable("ottotal", {{"otcn_id", jet::Type::Long}, {"otno", jet::Type::Text}}));
    // Block 57 goes in first, so showing the first row instead of looking up 812 would give "3",
    // not "12".
    QVERIFY(db.addRow("ottotal", {std::int32_t(57), std::string("3")}));
    QVERIFY(db.addRow("ottotal", {std::int32_t(812), std::string("12")}));
    QVERIFY(db.save(QDir(dir.path()).filePath("urbixdb.mdb").toStdString()));

    ScriptedMessages messages;
    auto reports = std::make_unique<ReportWindows>(dir.path(), messages);
    // The window takes over the report windows; the local pointer is null from here on, so they
    // are reached through window->reports().
    QPointer<MainWindow> window = new MainWindow(dir.path(), messages, std::move(reports));
    window->load();
    window->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    messages.clear();

    QVERIFY(openAtBlock(*window, QStringLiteral("812")));
    QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('\n')));
    TermsDialog *dialog = window->reports()->dialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->valueLabel(QStringLiteral("otno"))->text(), QStringLiteral("12"));
    // QPointer does not own the window, so it is deleted here, while messages and dir still exist.
    delete window.data();
}

void TestStartBlock::unknownBlock_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("no such block") << "999";
    QTest::newRow("zero") << "0";
}

void TestStartBlock::unknownBlock()
{
    QFETCH(QString, id);
    const mapkit::Rectangle before = map()->extent();
    QVERIFY(!openAtBlock(*mWindow, id));
    // Comparing the whole list also proves there is exactly one message, so first() below has an
    // element to return.
    QCOMPARE(mMessages.texts(), QStringList{QStringLiteral("Δεν βρέθηκε Οικοδομικό Τετράγωνο με τα κριτήρια που δώσατε")});
    const MessageRequest &m = mMessages.shown().first();
    QCOMPARE(m.title, QStringLiteral("urbix"));
    QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // A failed search still leaves a selection object, but one without a block.
    QVERIFY(mWindow->selectedBlocks().exists());
    QVERIFY(!mWindow->selectedBlocks().hasBlock());
    QCOMPARE(map()->extent(), before);
    QCOMPARE(currentBlockId(), QString());   // nothing handed to the report
}

QTEST_MAIN(TestStartBlock)
#include "tst_startblock.moc"
