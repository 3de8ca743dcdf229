// Going to a place by name or number: the region chooser zooms to a region's extent from the
// planning database, the search button finds a block by region and number and shows it in red.
// Driven through the main window's controls, on a small plan with its own blocks and regions.
#include "../mapdata/layerfixture.h"

#include "jetwriter.h"
#include "map/mapwidget.h"
#include "mapdata/planningrow.h"
#include "navigation/blocksearch.h"
#include "navigation/currentblock.h"
#include "navigation/regionzoom.h"
#include "navigation/selectedblocks.h"
#include "report/reportwindows.h"
#include "report/termsdialog.h"
#include "shell/maintoolbar.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using namespace urbix;

Q_DECLARE_METATYPE(urbix::PlanningValue)

namespace {

const QColor kRed(255, 0, 0);
const QString kCentre = QStringLiteral("ΚΕΝΤΡΟ");   // the first entry of the chooser, code 300

// Blocks: id, number, region, box. Block 12 exists in regions 300 and 301.
struct TestBlock
{
    int id;
    const char *otno;
    const char *perMap;
    fixture::Box box;
};
const std::vector<TestBlock> kBlocks = {
    {812, "12", "300", {100, 100, 200, 200}},
    {813, "13", "300", {220, 100, 280, 200}},
    {912, "12", "301", {600, 600, 700, 700}},
    {57, "O'Neil", "301", {400, 400, 500, 500}},
};

// ot.shp with the blocks above; numeric: otno and per_map as number fields, as some plans have.
bool writeBlocks(const QString &folder, bool numeric)
{
    std::vector<fixture::Box> boxes;
    for (const TestBlock &b : kBlocks)
        boxes.push_back(b.box);
    const OGRFieldType kind = numeric ? OFTInteger : OFTString;
    return fixture::writeBoxes(folder, "ot.shp", boxes,
                               {{"otcn_id", OFTInteger}, {"otno", kind}, {"per_map", kind}, {"area", OFTReal}},
                               [numeric](OGRFeature &f, int i) {
                                   const TestBlock &b = kBlocks[size_t(i)];
                                   f.SetField("otcn_id", b.id);
                                   if (numeric)
                                       f.SetField("otno", std::atoi(b.otno));
                                   else
                                       f.SetField("otno", b.otno);
                                   f.SetField("per_map", b.perMap);
                                   f.SetField("area", 1000.0);
                               });
}

// PERIOXES: 300 the blocks of the centre, 301 the upper right, 302 a null X1, 303 no width,
// 304 reversed sides; 305 has no row.
bool writeDatabase(const QString &folder)
{
    using jet::Type;
    jet::Database db(jet::Format::Jet4);
    const jet::Value null;
    bool ok = db.addTable("datadate", {{"Date", Type::DateTime}})
        && db.addRow("datadate", {jet::DateTime{45000}})
        && db.addTable("PERIOXES", {{"PER_ID", Type::Long}, {"X1", Type::Double}, {"Y1", Type::Double},
                                     {"X2", Type::Double}, {"Y2", Type::Double}});
    const std::vector<std::vector<jet::Value>> rows = {
        {std::int32_t(300), 100.0, 100.0, 300.0, 200.0},
        {std::int32_t(301), 550.0, 550.0, 750.0, 750.0},
        {std::int32_t(302), null, 0.0, 10.0, 10.0},
        {std::int32_t(303), 50.0, 0.0, 50.0, 10.0},
        {std::int32_t(304), 750.0, 750.0, 550.0, 550.0},
    };
    for (const auto &row : rows)
        ok = ok && db.addRow("PERIOXES", row);
    // The terms of the two blocks numbered 12, as far as these tests read them.
    ok = ok && db.addTable("ottotal", {{"otcn_id", Type::Long}, {"otno", Type::Text}, {"region_name", Type::Text}})
        && db.addRow("ottotal", {std::int32_t(812), std::string("12"), std::string("ΚΕΝΤΡΟ")})
        && db.addRow("ottotal", {std::int32_t(912), std::string("12"), std::string("ΛΙΜΑΝΙ")});
    return ok && db.save(QDir(folder).filePath("urbixdb.mdb").toStdString());
}

bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6 * std::max(1.0, std::abs(b));
}

} // namespace

class TestFindPlace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void expression_data();
    void expression();
    void regionExtentFromRow_data();
    void regionExtentFromRow();
    void regionThenNumber();
    void sameNumberOtherRegion();
    void searchFindsNothing_data();
    void searchFindsNothing();
    void emptyBoxDoesNothing();
    void enterSearches();
    void searchWithoutRegion();
    void numericFields_data();
    void numericFields();
    void regionPickWithZoomInTool();
    void regionPickByKeyboard();
    void typingInChooserDoesNothing();
    void typedOverPick_data();
    void typedOverPick();
    void planLacksForSearch_data();
    void planLacksForSearch();
    void regionWithoutExtent_data();
    void regionWithoutExtent();
    void regionWithoutDatabase();

private:
    mapkit::MapWidget *map() const { return mWindow->mapWidget(); }
    MainToolBar *bar() const { return mWindow->toolBar(); }
    QPoint pixel(double x, double y) const
    {
        return (map()->fromMapPoint(mapkit::Point(x, y)) / 15.0).toPoint();
    }
    QColor colorAt(double x, double y) const { return map()->picture().pixelColor(pixel(x, y)); }
    void open(const QString &folder);
    // Picks entry index of the chooser as a click in its list does.
    void pick(int index);
    void search(const QString &text);
    QList<int> found() const;

    QTemporaryDir mDir;
    QString mPlan;
    ScriptedMessages mMessages;
    QPointer<MainWindow> mWindow;
};

void TestFindPlace::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    QVERIFY(mDir.isValid());
    mPlan = mDir.filePath("plan");
    QVERIFY(QDir().mkpath(mPlan));
    QVERIFY(fixture::writePlan(mPlan, {"ot.shp"}));
    QVERIFY(writeBlocks(mPlan, false));
    QVERIFY(writeDatabase(mPlan));
}

void TestFindPlace::init()
{
    mMessages.clear();
    setCurrentBlockId(QString());
}

void TestFindPlace::cleanup()
{
    if (mWindow)
        delete mWindow.data();
}

void TestFindPlace::open(const QString &folder)
{
    mWindow = new MainWindow(folder, mMessages, std::make_unique<ReportWindows>(folder, mMessages));
    mWindow->load();
    mWindow->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    mMessages.clear();
}

void TestFindPlace::pick(int index)
{
    QComboBox *chooser = bar()->regionCombo();
    chooser->setCurrentIndex(index);
    emit chooser->activated(index);   // what a click on the entry in the open list sends
}

void TestFindPlace::search(const QString &text)
{
    bar()->blockNumber()->setText(text);
    QTest::mouseClick(bar()->searchButton(), Qt::LeftButton);
}

QList<int> TestFindPlace::found() const
{
    QList<int> ids;
    if (!mWindow->selectedBlocks().exists())
        return ids;
    mapkit::Recordset r = *mWindow->selectedBlocks().records();
    for (r.moveFirst(); !r.eof(); r.moveNext())
        ids << int(r.field("otcn_id").toDouble());
    return ids;
}

void TestFindPlace::expression_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "12" << "300" << "otno = '12' AND per_map = '300'";
    QTest::newRow("blank kept") << "12 " << "300" << "otno = '12 ' AND per_map = '300'";
    QTest::newRow("quote doubled") << "1'2" << "301" << "otno = '1''2' AND per_map = '301'";
    QTest::newRow("injection stays text") << "1' OR '1'='1" << "300"
                                          << "otno = '1'' OR ''1''=''1' AND per_map = '300'";
    QTest::newRow("no region") << "12" << "" << "otno = '12' AND per_map = ''";
}

void TestFindPlace::expression()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QCOMPARE(blockSearchExpression(text, code), expected);
}

void TestFindPlace::regionExtentFromRow_data()
{
    QTest::addColumn<QList<PlanningValue>>("values");   // X1, Y1, X2, Y2
    QTest::addColumn<bool>("valid");
    using V = PlanningValue;
    const V n;
    QTest::newRow("numbers") << QList<V>{V::real(10), V::real(20), V::real(30), V::real(60)} << true;
    QTest::newRow("whole numbers") << QList<V>{V::integer(10, "long"), V::integer(20, "long"), V::integer(30, "long"), V::integer(60, "long")} << true;
    QTest::newRow("singles") << QList<V>{V::single(10), V::single(20), V::single(30), V::single(60)} << true;
    QTest::newRow("text numbers") << QList<V>{V::text("10"), V::text("20"), V::text("30"), V::text("60")} << true;
    QTest::newRow("null X1") << QList<V>{n, V::real(20), V::real(30), V::real(60)} << false;
    QTest::newRow("null Y2") << QList<V>{V::real(10), V::real(20), V::real(30), n} << false;
    QTest::newRow("text") << QList<V>{V::real(10), V::text("abc"), V::real(30), V::real(60)} << false;
    QTest::newRow("date") << QList<V>{V::real(10), V::real(20), V::dateTime(30), V::real(60)} << false;
    QTest::newRow("not a number") << QList<V>{V::real(10), V::real(20), V::real(qQNaN()), V::real(60)} << false;
    QTest::newRow("infinite") << QList<V>{V::real(10), V::real(20), V::real(qInf()), V::real(60)} << false;
    QTest::newRow("no width") << QList<V>{V::real(10), V::real(20), V::real(10), V::real(60)} << false;
    QTest::newRow("no height") << QList<V>{V::real(10), V::real(20), V::real(30), V::real(20)} << false;
}

// Bottom = Y1, Left = X1, Top = Y2, Right = X2; a value that is no usable number gives none.
void TestFindPlace::regionExtentFromRow()
{
    QFETCH(QList<PlanningValue>, values);
    QFETCH(bool, valid);
    PlanningRow row;
    row.append("PER_ID", PlanningValue::integer(300, "long"));
    const char *names[] = {"X1", "Y1", "X2", "Y2"};
    for (int i = 0; i < 4; ++i)
        row.append(names[i], values[i]);
    const auto r = regionExtent(row, mapkit::Rectangle(-5, -5, 5, 5));
    QCOMPARE(r.has_value(), valid);
    if (valid)
        QCOMPARE(*r, mapkit::Rectangle(10, 20, 30, 60));
    // A row without one of the four fields gives none.
    PlanningRow partial;
    partial.append("X1", PlanningValue::real(10));
    partial.append("Y1", PlanningValue::real(20));
    partial.append("X2", PlanningValue::real(30));
    QVERIFY(!regionExtent(partial, mapkit::Rectangle(-5, -5, 5, 5)));
}

void TestFindPlace::regionThenNumber()
{
    open(mPlan);
    pick(0);
    QVERIFY(mMessages.shown().isEmpty());
    // The region's view: the extent of its PERIOXES row, fitted to the map's shape.
    const mapkit::Rectangle shown = map()->extent();
    QVERIFY(near(shown.center().x, 200) && near(shown.center().y, 150));
    QVERIFY(shown.width() >= 200 - 1e-6 && shown.height() >= 100 - 1e-6);
    QVERIFY(near(shown.width(), 200) || near(shown.height(), 100));

    QSignalSpy drawn(map(), &mapkit::MapWidget::afterLayerDraw);
    search("12");
    QVERIFY(mMessages.shown().isEmpty());
    QCOMPARE(found(), QList<int>{812});
    QVERIFY(drawn.count() > 0);
    QCOMPARE(map()->extent(), shown);                // the search does not move the map
    QCOMPARE(colorAt(120, 120), kRed);
    QVERIFY(colorAt(250, 120) != kRed);              // block 13 of the same region stays

    // View reports the found block without any click on the map.
    mWindow->toolAction("View")->trigger();
    QCOMPARE(currentBlockId(), QStringLiteral("812"));
    QCOMPARE(map()->mousePointer(), 0);
    const TermsDialog *dialog = mWindow->reports()->dialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->valueLabel("otno")->text(), QStringLiteral("12"));
    QCOMPARE(dialog->valueLabel("region_name")->text(), QStringLiteral("ΚΕΝΤΡΟ"));
    QVERIFY(mMessages.shown().isEmpty());
}

void TestFindPlace::sameNumberOtherRegion()
{
    open(mPlan);
    pick(0);
    search("12");
    QCOMPARE(found(), QList<int>{812});
    pick(1);
    QTest::mouseClick(bar()->searchButton(), Qt::LeftButton);
    QCOMPARE(found(), QList<int>{912});
    QVERIFY(mMessages.shown().isEmpty());
    QCOMPARE(colorAt(650, 650), kRed);
    QVERIFY(colorAt(120, 120) != kRed);              // the first region's block is no longer found
    mWindow->toolAction("View")->trigger();
    QCOMPARE(currentBlockId(), QStringLiteral("912"));
    QCOMPARE(mWindow->reports()->dialog()->valueLabel("region_name")->text(), QStringLiteral("ΛΙΜΑΝΙ"));
}

void TestFindPlace::searchFindsNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("trailing blank") << "12 ";
    QTest::newRow("leading blank") << " 12";
    QTest::newRow("single quote") << "1'2";
    QTest::newRow("quote that would widen the search") << "12' OR '1'='1";
    QTest::newRow("other region's number") << "O'Neil";
    QTest::newRow("no such number") << "99";
}

// Nothing found: the message, an empty found set (the earlier highlight goes), a redraw.
void TestFindPlace::searchFindsNothing()
{
    QFETCH(QString, text);
    open(mPlan);
    pick(0);
    search("12");
    QCOMPARE(colorAt(120, 120), kRed);
    QSignalSpy drawn(map(), &mapkit::MapWidget::afterLayerDraw);
    search(text);
    QCOMPARE(mMessages.texts(), QStringList{blockNotFoundMessage()});
    const MessageRequest &box = mMessages.shown().first();
    QCOMPARE(box.title, QStringLiteral("urbix"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.text, QStringLiteral("Δεν βρέθηκε Οικοδομικό Τετράγωνο με τα κριτήρια που δώσατε"));
    QVERIFY(mWindow->selectedBlocks().exists());
    QCOMPARE(found(), QList<int>{});
    QVERIFY(drawn.count() > 0);
    QVERIFY(colorAt(120, 120) != kRed);
    mWindow->toolAction("View")->trigger();
    QCOMPARE(currentBlockId(), QString());
}

void TestFindPlace::emptyBoxDoesNothing()
{
    open(mPlan);
    pick(0);
    search("12");
    const mapkit::Rectangle shown = map()->extent();
    QSignalSpy drawn(map(), &mapkit::MapWidget::afterLayerDraw);
    search(QString());
    QVERIFY(mMessages.shown().isEmpty());
    QCOMPARE(drawn.count(), 0);
    QCOMPARE(found(), QList<int>{812});              // the last search's block stays found
    QCOMPARE(map()->extent(), shown);
}

void TestFindPlace::enterSearches()
{
    open(mPlan);
    pick(1);
    bar()->blockNumber()->setFocus();
    bar()->blockNumber()->setText("12");
    QTest::keyClick(bar()->blockNumber(), Qt::Key_Return);
    QCOMPARE(found(), QList<int>{912});
    QVERIFY(mMessages.shown().isEmpty());
}

void TestFindPlace::searchWithoutRegion()
{
    // No entry chosen: the region code is empty and no block has an empty region.
    open(mPlan);
    QCOMPARE(bar()->regionCombo()->currentIndex(), -1);
    search("12");
    QCOMPARE(mMessages.texts(), QStringList{blockNotFoundMessage()});
    QCOMPARE(found(), QList<int>{});
}

void TestFindPlace::numericFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("number") << "12" << QList<int>{812};
    QTest::newRow("trailing blank") << "12 " << QList<int>{};
    QTest::newRow("single quote") << "1'2" << QList<int>{};
    QTest::newRow("letters") << "abc" << QList<int>{};
    QTest::newRow("number then letters") << "12a" << QList<int>{};
    QTest::newRow("decimal comma") << "12,0" << QList<int>{};
}

// A plan whose block numbers and regions are number fields: a text that spells the number
// finds the block; anything else finds nothing, with the same message and no other.
void TestFindPlace::numericFields()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path(), {"ot.shp"}));
    QVERIFY(writeBlocks(dir.path(), true));
    QVERIFY(writeDatabase(dir.path()));
    open(dir.path());
    pick(0);
    search(text);
    QCOMPARE(found(), expected);
    QCOMPARE(mMessages.texts(), expected.isEmpty() ? QStringList{blockNotFoundMessage()} : QStringList{});
    QCOMPARE(colorAt(120, 120) == kRed, !expected.isEmpty());
}

void TestFindPlace::regionPickWithZoomInTool()
{
    open(mPlan);
    mWindow->toolAction("ZoomIn")->trigger();
    QCOMPARE(map()->mousePointer(), 51);
    // Busy over every window while the region is read and drawn.
    QList<int> overrides;
    const QMetaObject::Connection drawing =
        connect(map(), &mapkit::MapWidget::afterLayerDraw, this, [&overrides](int) {
            const QCursor *c = QGuiApplication::overrideCursor();
            overrides << (c ? int(c->shape()) : -1);
        });
    pick(1);
    disconnect(drawing);
    QVERIFY(!overrides.isEmpty());
    QCOMPARE(overrides, QList<int>(overrides.size(), int(Qt::WaitCursor)));
    QVERIFY(!QGuiApplication::overrideCursor());
    const mapkit::Rectangle shown = map()->extent();
    QVERIFY(near(shown.center().x, 650) && near(shown.center().y, 650));
    QVERIFY(near(std::min(shown.width(), shown.height()), 200));
    QCOMPARE(map()->mousePointer(), 0);
    QVERIFY(mWindow->toolAction("ZoomIn")->isChecked());
    // The tool still works under the default pointer.
    QTest::mousePress(map(), Qt::LeftButton, {}, pixel(600, 700));
    QTest::mouseMove(map(), pixel(650, 650));
    QTest::mouseRelease(map(), Qt::LeftButton, {}, pixel(650, 650));
    QVERIFY(map()->extent().width() < shown.width() / 2);
}

void TestFindPlace::regionPickByKeyboard()
{
    // The arrow keys on the chooser choose the next entry, as a click on it would.
    open(mPlan);
    QComboBox *chooser = bar()->regionCombo();
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Down);
    QCOMPARE(chooser->currentIndex(), 0);
    QVERIFY(near(map()->extent().center().x, 200));
    QTest::keyClick(chooser, Qt::Key_Down);
    QCOMPARE(chooser->currentIndex(), 1);
    QVERIFY(near(map()->extent().center().x, 650));
    QVERIFY(mMessages.shown().isEmpty());
}

// Typing in the chooser's text field picks nothing: no zoom, no entry chosen.
void TestFindPlace::typingInChooserDoesNothing()
{
    open(mPlan);
    const mapkit::Rectangle full = map()->extent();
    QComboBox *chooser = bar()->regionCombo();
    chooser->setFocus();
    chooser->lineEdit()->selectAll();
    // Typed as the keyboard sends Greek letters: key events that carry the text.
    for (const QChar ch : QStringLiteral("ΚΕΝΤΡΟ")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(chooser->lineEdit(), &press);
        QCoreApplication::sendEvent(chooser->lineEdit(), &release);
    }
    QVERIFY(chooser->currentText().startsWith(QStringLiteral("ΚΕΝΤΡΟ")));
    QCOMPARE(chooser->currentIndex(), -1);
    QCOMPARE(map()->extent(), full);
    // Nor do leaving the field or Enter after typing an entry's whole name.
    bar()->blockNumber()->setFocus();
    QApplication::processEvents();
    chooser->setFocus();
    QTest::keyClick(chooser, Qt::Key_Return);
    QCOMPARE(chooser->currentIndex(), -1);
    QCOMPARE(map()->extent(), full);
    QVERIFY(mMessages.shown().isEmpty());
}

void TestFindPlace::typedOverPick_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("another region's name") << "ΛΙΜΑΝΙ";
    QTest::newRow("the picked name typed again") << "ΚΕΝΤΡΟ";
    QTest::newRow("a few letters") << "Κ";
}

// A region picked, then text typed over the chooser: no entry is selected any more, so the
// search matches nothing, says so, and the block of the earlier pick is not shown in red.
void TestFindPlace::typedOverPick()
{
    QFETCH(QString, typed);
    open(mPlan);
    pick(0);
    QComboBox *chooser = bar()->regionCombo();
    QCOMPARE(chooser->currentIndex(), 0);
    chooser->setFocus();
    chooser->lineEdit()->selectAll();
    for (const QChar ch : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(chooser->lineEdit(), &press);
        QCoreApplication::sendEvent(chooser->lineEdit(), &release);
    }
    QCOMPARE(chooser->currentText(), typed);     // what was typed stays in the field
    QCOMPARE(chooser->currentIndex(), -1);
    search("12");
    QCOMPARE(mMessages.texts(), QStringList{blockNotFoundMessage()});
    QCOMPARE(found(), QList<int>{});
    QVERIFY(colorAt(120, 120) != kRed);
    // View has no block to show.
    mWindow->toolAction("View")->trigger();
    QCOMPARE(currentBlockId(), QString());
    QVERIFY(!mWindow->reports()->dialog()->isVisible());

    // Picking an entry again chooses it.
    mMessages.clear();
    pick(0);
    search("12");
    QCOMPARE(found(), QList<int>{812});
    QVERIFY(mMessages.shown().isEmpty());
}

void TestFindPlace::planLacksForSearch_data()
{
    QTest::addColumn<QString>("without");   // a file left out, or a field of ot.shp
    QTest::addColumn<QString>("message");
    QTest::newRow("no ot.shp") << "ot.shp" << blockLayerMissingMessage();
    QTest::newRow("ot without otno") << "otno" << blockFieldMissingMessage("otno");
    QTest::newRow("ot without per_map") << "per_map" << blockFieldMissingMessage("per_map");
}

// A plan that cannot answer the search is told as such, not as the user's numbers missing.
void TestFindPlace::planLacksForSearch()
{
    QFETCH(QString, without);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path(), {"ot.shp"}));
    QVERIFY(writeDatabase(dir.path()));
    if (without != QLatin1String("ot.shp")) {
        std::vector<fixture::Field> fields;
        for (const char *f : {"otcn_id", "otno", "per_map"}) {
            if (without != QLatin1String(f))
                fields.push_back({f, std::strcmp(f, "otcn_id") == 0 ? OFTInteger : OFTString});
        }
        QVERIFY(fixture::writeBoxes(dir.path(), "ot.shp", {{100, 100, 200, 200}}, fields,
                                    [&without](OGRFeature &f, int) {
                                        f.SetField("otcn_id", 812);
                                        if (without != QLatin1String("otno"))
                                            f.SetField("otno", "12");
                                        if (without != QLatin1String("per_map"))
                                            f.SetField("per_map", "300");
                                    }));
    }
    open(dir.path());
    pick(0);
    mMessages.clear();
    search("12");
    QCOMPARE(mMessages.texts(), QStringList{message});
    QVERIFY(!message.contains(QStringLiteral("κριτήρια")));
    QVERIFY(message.contains(QStringLiteral("Οικοδομικά τετράγωνα (ot.shp)")));
    QCOMPARE(mMessages.shown().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(mWindow->selectedBlocks().exists());
    QCOMPARE(found(), QList<int>{});
}

void TestFindPlace::regionWithoutExtent_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("null value") << 302;
    QTest::newRow("no width") << 303;
    QTest::newRow("no row") << 305;
}

// No zoom, and the user is told which region has no extent; the pointer and the tool stay.
void TestFindPlace::regionWithoutExtent()
{
    QFETCH(int, code);
    open(mPlan);
    mWindow->toolAction("Pan")->trigger();
    const mapkit::Rectangle before = map()->extent();
    const int index = code - 300;
    const QString name = bar()->regionCombo()->itemText(index);
    QCOMPARE(mWindow->regionCodes()->item(index)->text(), QString::number(code));
    pick(index);
    QCOMPARE(map()->extent(), before);
    QCOMPARE(mMessages.texts(), QStringList{regionExtentMissingMessage(name)});
    QVERIFY(mMessages.texts().first().contains(name));
    QCOMPARE(mMessages.shown().first().title, QStringLiteral("urbix"));
    QCOMPARE(mMessages.shown().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(map()->mousePointer(), 53);
}

void TestFindPlace::regionWithoutDatabase()
{
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path()));
    open(dir.path());
    const mapkit::Rectangle before = map()->extent();
    pick(0);
    QCOMPARE(map()->extent(), before);
    QCOMPARE(mMessages.texts(), QStringList{regionExtentMissingMessage(kCentre)});
    // A reversed rectangle still names the area: its sides are put in order.
    delete mWindow.data();
    open(mPlan);
    pick(4);
    QVERIFY(near(map()->extent().center().x, 650));
    QVERIFY(mMessages.shown().isEmpty());
}

QTEST_MAIN(TestFindPlace)
#include "tst_findplace.moc"
