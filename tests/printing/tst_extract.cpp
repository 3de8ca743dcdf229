// The plan extract: the printed map page with its header and footer, naming the found block and
// marking it (red in colour, a heavy black outline over a hatch in black and white), as
// urbix-render --page --block writes it and as the main window prints, previews and saves it.
#include "../mapdata/layerfixture.h"
#define URBIX_PRINTTEST_JET
#include "printtest.h"

#include "map/mapwidget.h"
#include "mapdata/regions.h"
#include "navigation/findtool.h"
#include "navigation/maptools.h"
#include "printing/blockextract.h"
#include "printing/pagefurniture.h"
#include "printing/printdialogs.h"
#include "scripteddialogs.h"
#include "printing/printseam.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"

#include <QAction>
#include <QPointer>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

namespace {


// Pixels of img whose red, green and blue are not all alike: colour on the page.
int colouredPixels(const QImage &img)
{
    // A pixel counts when its largest and smallest channel differ by more than 24: (200, 190, 180)
    // differs by 20 and still passes for grey, (255, 0, 0) differs by 255 and counts.
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24)
                ++n;
        }
    }
    return n;
}

// Of the pixels of rect of img: the share that is dark, and the share that is red.
void shares(const QImage &img, const QRect &rect, double *dark, double *red)
{
    // The edges of a QRect are inclusive, so a 20 x 20 square gives exactly 400 pixels. Pure red
    // is never dark, as its red channel is over 100, and pixels between the two bounds count only
    // in the total. With no pixels at all both shares are 0, not a division by zero.
    int d = 0, r = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            ++all;
            if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                ++d;
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++r;
        }
    }
    *dark = all ? double(d) / all : 0;
    *red = all ? double(r) / all : 0;
}

// The picture of the first page lies beside the PDF as <pdf>-page.png. When pdftoppm writes
// nothing the image is null, which a caller can only tell by isNull(). At 50 dpi an A4 page on its
// side is about 585 pixels wide.
QImage rendered(const QString &pdf, int dpi = 50)
{
    // pdftoppm adds .png to this base itself; -singlefile keeps it from adding a page number too,
    // so the name loaded below is known beforehand.
    const QString base = pdf + QStringLiteral("-page");
    printtest::run("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

// Line breaks and runs of blanks become single blanks, so a phrase is found even where the page
// breaks it over two lines.
QString words(const QString &pdf)
{
    return printtest::run("pdftotext", {pdf, "-"}).simplified();
}

// The locale is named outright, so the expected date keeps its Greek short form, such as 7/1/25,
// whatever the default locale is.
QString today()
{
    return QLocale(QLocale::Greek, QLocale::Greece).toString(QDate::currentDate(), QLocale::ShortFormat);
}

// The index is used as it comes, so 300 has to be a region that planningRegionIndex knows.
QString regionOf300()
{
    return planningRegions()[size_t(planningRegionIndex(300))].displayName();
}

} // namespace

// The plan folder is written once and shared by the tests, while a window is made by the test that
// needs one and deleted in cleanup(). Files of different tests lie side by side in mDir, so a new
// test needs file names of its own.
class TestExtract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after each test and after each data row, also after a failed one.
    void cleanup();

    void subject();
    void extractTool_data();
    void extractTool();
    void extractOfUnknownBlock();
    void extractOnZoneMap();
    void extractWithoutWindows();
    void printedFromWindow_data();
    void printedFromWindow();
    void previewAndPdf();
    void pdfCancelledOrRefused();
    void pageOfEmptyPlan();

private:
    void open();
    void findBlock812();

    // Lives as long as the test object, so that files written by one test are still there in the
    // next.
    QTemporaryDir mDir;
    QString mPlan;
    // Each window is given this object by reference; it outlives them, since cleanup() deletes the
    // window after each test.
    ScriptedMessages mMessages;
    testsupport::ScriptedDialogs mDialogs;
    // The global print seam is set to the bare pointer, so it must be unset before this object is
    // replaced or destroyed.
    std::unique_ptr<PdfFolderSeam> mSeam;
    // Does not own the window. It turns null when the window is deleted elsewhere, so cleanup()
    // cannot delete it twice.
    QPointer<MainWindow> mWindow;
};

void TestExtract::initTestCase()
{
    // A skip here skips all tests of the class, as each page is read back through these programs.
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils are needed");
    // Holds for this process only; urbix-render runs as a process of its own and does not take it
    // over.
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    mPlan = mDir.filePath("plan");
    QVERIFY(QDir().mkpath(mPlan));
    QVERIFY(fixture::writePlan(mPlan));
    // Pages of this plan must carry this date as "Ενημέρωση:15/3/2024". In the database it is the
    // day count from 30 December 1899, here 45366.
    QVERIFY(printtest::writeUpdateDate(mPlan, QDate(2024, 3, 15)));
}

void TestExtract::cleanup()
{
    // The global hooks go first, so nothing that happens while the window closes can reach a seam
    // or dialogs of the finished test.
    setPrintSeam(nullptr);
    setPrintDialogs(nullptr);
    if (mWindow)
        delete mWindow.data();
    // The tests compare the collected texts and captions as a whole, for instance exactly two
    // texts in printedFromWindow(), so none may be left from the test before.
    mMessages.clear();
    mDialogs.captions.clear();
}

// Opens the window on the shared plan, loading before showing, and waits until it is on screen.
// Hooks a test needs are set before this call.
void TestExtract::open()
{
    mWindow = new MainWindow(mPlan, mMessages);
    mWindow->load();
    mWindow->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
}

void TestExtract::findBlock812()
{
    // Calls the find tool directly with a map point instead of a mouse event. Block 812 is 100
    // wide around (150, 150), so (120, 120) lies inside it, off the centre.
    mWindow->mapTools()->find().find(mapkit::ButtonLeft, mapkit::Point(120, 120), 0.1);
    QVERIFY(mWindow->selectedBlocks().hasBlock());
}

// Works on layers alone, without a window: the text and the view of an extract follow from the
// records found.
void TestExtract::subject()
{
    mapkit::MapView view;
    ScriptedMessages messages;
    buildLayers(view.layers(), mPlan, messages);
    QCOMPARE(extractSubject(blocksWithId(view.layers(), "812")),
             QStringLiteral("Ο.Τ. 12 · %1 · κωδ. 812").arg(regionOf300()));
    // Leading zeros do not matter: "0057" finds block 57, which is Ο.Τ. 3.
    QVERIFY(extractSubject(blocksWithId(view.layers(), "0057")).startsWith(QStringLiteral("Ο.Τ. 3 · ")));
    // An unknown number and a text that is no number both give an empty set, and an empty set
    // gives an empty subject without stray separators.
    QVERIFY(blocksWithId(view.layers(), "813").records().empty());
    QVERIFY(blocksWithId(view.layers(), "not a number").records().empty());
    QCOMPARE(extractSubject(mapkit::Recordset()), QString());
    // Centred on the block, as large as Find's zoom makes it (109 for an area of 1000) but never
    // tighter than the block and a tenth; a block without an area still gets a view around it.
    const mapkit::Rectangle around = extractExtent(blocksWithId(view.layers(), "812"));
    QCOMPARE(around.center().x, 150.0);
    QCOMPARE(around.center().y, 150.0);
    // √(12 × 1000) cut to a whole number is 109, but the block is 100 wide and with a tenth more
    // needs 110, so the larger value wins.
    QCOMPARE(around.width(), 110.0);
    const mapkit::Rectangle wide = extractExtent(blocksWithId(view.layers(), "57"));
    QCOMPARE(wide.width(), 173.0);   // Int(√(12 × 2500))
    const mapkit::Rectangle noArea = extractExtent(blocksWithId(view.layers(), "90"));
    QCOMPARE(noArea.center().x, 750.0);
    QVERIFY(noArea.width() > 100);
}

// The sizes are the paper on its side in points of 1/72 inch: A4 is 297 mm wide, which is 842
// points, and A3 is 420 mm, which is 1191.
void TestExtract::extractTool_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("colours");
    QTest::addColumn<QString>("size");
    QTest::newRow("A4 colour") << "A4" << "colour" << "842 x 595";
    QTest::newRow("A4 bw") << "A4" << "bw" << "842 x 595";
    QTest::newRow("A3 colour") << "A3" << "colour" << "1191 x 842";
    QTest::newRow("A3 bw") << "A3" << "bw" << "1191 x 842";
}

void TestExtract::extractTool()
{
    QFETCH(QString, paper);
    QFETCH(QString, colours);
    QFETCH(QString, size);
    // One file per row, as the rows share the folder; otherwise a row could read the PDF of the
    // row before.
    const QString out = mDir.filePath(QStringLiteral("extract-%1-%2.pdf").arg(paper, colours));
    QString err;
    // The view asked for is twice as wide as high, yet the page must follow --paper, which the
    // page size below proves.
    QCOMPARE(printtest::render({"--size", "1000x500", "--page", "--block", "812", "--paper", paper,
                                "--print-colours", colours, "--out", out, mPlan}, &err), 0);
    const QString info = printtest::run("pdfinfo", {out});
    // The word boundary keeps 10 or 12 pages from passing as 1.
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\b")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+" + size)), qPrintable(info));

    const QString text = words(out);
    for (const QString &expected : {planTitle(), QStringLiteral("Ημερομηνία έκδοσης: ") + today(),
                                    QStringLiteral("Ενημέρωση:15/3/2024"), QStringLiteral("Ο.Τ. 12"),
                                    regionOf300(), QStringLiteral("κωδ. 812"), QStringLiteral("Σελίδα 1 από 1"),
                                    informativeNotice(), QStringLiteral("Απόσπασμα")})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));

    // The page is centred on the block, which fills most of the map's height: the middle of the
    // map lies inside it.
    const QImage img = rendered(out);
    QVERIFY(!img.isNull());
    // Pixels per millimetre at the 50 dpi that rendered() uses by default, about 1.97. The two
    // must change together.
    const double mmPx = 50 / 25.4;
    // The map's top edge is at 10 + 13 = 23 mm. On A4, 210 mm high, the bottom edge is at 210 -
    // 29.5 = 180.5 mm, so the middle is at 101.75 mm, about pixel 200. It is not the middle of the
    // page, as header and footer differ in height.
    const double frameMiddle = (10 + 13 + (img.height() / mmPx - 10 - 9 - 10.5)) / 2 * mmPx;
    const QRect middle(img.width() / 2 - 10, int(frameMiddle) - 10, 20, 20);
    double dark = 0, red = 0;
    // The square of 400 pixels, about 10 mm wide, lies within the block, so it shows the block's
    // fill and not its surroundings.
    shares(img, middle, &dark, &red);
    if (colours == QLatin1String("bw")) {
        // Not one coloured pixel is allowed on the whole page, so the base map and the mark must
        // both be free of colour.
        QCOMPARE(colouredPixels(img), 0);
        // A hatch: dark lines with white between them.
        QVERIFY2(dark > 0.05 && dark < 0.6, qPrintable(QString::number(dark)));
    } else {
        // More than 320 of the 400 pixels must be red, so an outline alone around the block would
        // not do.
        QVERIFY2(red > 0.8, qPrintable(QString::number(red)));
    }
}

void TestExtract::extractOfUnknownBlock()
{
    const QString out = mDir.filePath("none.pdf");
    QString err;
    // An unknown block ends with status 2, names the block in the error text and leaves no file,
    // so a caller cannot take an empty page for an extract.
    QCOMPARE(printtest::render({"--page", "--block", "813", "--out", out, mPlan}, &err), 2);
    QVERIFY2(err.contains("813"), qPrintable(err));
    QVERIFY(!QFileInfo::exists(out));
    // --block wants the page.
    QCOMPARE(printtest::render({"--block", "812", "--out", out, mPlan}, &err), 2);
    QVERIFY2(err.contains("--page"), qPrintable(err));
}

void TestExtract::extractOnZoneMap()
{
    // On a zone map the extract keeps the map's legend: the colours mean nothing without it.
    const QString out = mDir.filePath("zones.pdf");
    QString err;
    // The data folder is URBIX_BIN_DIR and not the shared plan, so this test rests on the data
    // there, which must hold a block 812 and the zone map far_map.
    QCOMPARE(printtest::render({"--page", "--block", "812", "--zone", "far_map", "--out", out,
                                QStringLiteral(URBIX_BIN_DIR)}, &err), 0);
    const QString text = words(out);
    for (const QString &expected : {QStringLiteral("Ζωνες Συντελεστή Δόμησης"), QStringLiteral("χωρίς τιμή"),
                                    QStringLiteral("κωδ. 812")})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
}

void TestExtract::extractWithoutWindows()
{
    // As a server calls it: a data folder, a block, a file; no window, no view of its own.
    const QString out = mDir.filePath("served.pdf");
    ExtractOptions options;
    options.paper = QPageSize(QPageSize::A3);
    // A fixed date of issue makes the expected text, 7/1/25, independent of the day the test runs.
    options.issued = QDate(2025, 1, 7);
    // An empty string means success; on failure the string is the message, as the refusals below
    // show.
    QCOMPARE(writeBlockExtract(mPlan, "57", out, options), QString());
    const QString text = words(out);
    QVERIFY2(text.contains("Ημερομηνία έκδοσης: 7/1/25") && text.contains("Ο.Τ. 3"), qPrintable(text));
    QVERIFY(printtest::run("pdfinfo", {out}).contains("1191 x 842"));

    // Three refusals: a block that is not there, which the message must name, a missing data
    // folder, and a target folder that does not exist.
    QVERIFY(writeBlockExtract(mPlan, "4242", mDir.filePath("none.pdf")).contains("4242"));
    QVERIFY(!QFileInfo::exists(mDir.filePath("none.pdf")));
    QVERIFY(!writeBlockExtract(mDir.filePath("no-such-folder"), "812", mDir.filePath("none.pdf")).isEmpty());
    QVERIFY(!writeBlockExtract(mPlan, "812", "/nonexistent-folder/for-sure/x.pdf").isEmpty());
}

void TestExtract::printedFromWindow_data()
{
    QTest::addColumn<bool>("blackAndWhite");
    QTest::addColumn<double>("zoomOut");   // the view widened this many times before printing
    QTest::newRow("colour") << false << 1.0;
    QTest::newRow("black and white") << true << 1.0;
    // The block a few pixels wide: ringed, and the ring too must be black.
    QTest::newRow("black and white, ringed") << true << 40.0;
}

void TestExtract::printedFromWindow()
{
    QFETCH(bool, blackAndWhite);
    QFETCH(double, zoomOut);
    // The row's name becomes a folder name, with each run of blanks and commas as one hyphen:
    // "black and white, ringed" gives black-and-white-ringed. With a folder per row, the seam's
    // files do not mix.
    const QString folder = mDir.filePath(
        QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[ ,]+"), "-"));
    QVERIFY(QDir().mkpath(folder));
    // This destroys the seam of the row before, which cleanup() has already unset.
    mSeam = std::make_unique<PdfFolderSeam>(folder);
    setPrintSeam(mSeam.get());
    open();
    findBlock812();
    // Kept so that the view can be put back after printing; the check of the screen at the end
    // needs the block at its found size.
    const mapkit::Rectangle shown = mWindow->mapWidget()->extent();
    mapkit::Rectangle wide = shown;
    wide.scaleRectangle(zoomOut);
    mWindow->mapWidget()->setExtent(wide);
    // Both answers must be queued before the trigger, which runs the whole printout before it
    // returns. The first picks black and white or colour.
    mMessages.script(blackAndWhite ? QMessageBox::Yes : QMessageBox::No);
    mMessages.script(QMessageBox::Yes);
    mWindow->menuAction("PrintMap")->trigger();
    QCOMPARE(mMessages.texts().size(), 2);   // the two questions, nothing else
    QCOMPARE(mSeam->files().size(), 1);

    const QString text = words(mSeam->files().first());
    // Here the subject is compared as one phrase, so its order and separators count too, not just
    // its parts.
    for (const QString &expected : {planTitle(), QStringLiteral("Ημερομηνία έκδοσης: ") + today(),
                                    QStringLiteral("Ενημέρωση:15/3/2024"),
                                    QStringLiteral("Ο.Τ. 12 · %1 · κωδ. 812").arg(regionOf300()),
                                    QStringLiteral("Σελίδα 1 από 1"), informativeNotice()})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
    const QImage img = rendered(mSeam->files().first());
    if (blackAndWhite)
        QCOMPARE(colouredPixels(img), 0);
    else
        QVERIFY(colouredPixels(img) > 1000);
    // On screen the found block is red again.
    QVERIFY(!mWindow->mapTools()->highlight().blackAndWhite());
    // Back from the widened view, and drawn again before the picture is read; 40 times wider, the
    // block would be just a few pixels.
    mWindow->mapWidget()->setExtent(shown);
    mWindow->mapWidget()->refresh();
    // The point that found the block, turned into a pixel of the picture: fromMapPoint's result is
    // divided by 15 and rounded.
    const QPoint onScreen = (mWindow->mapWidget()->fromMapPoint(mapkit::Point(120, 120)) / 15.0).toPoint();
    QCOMPARE(mWindow->mapWidget()->picture().pixelColor(onScreen), QColor(255, 0, 0));
}

void TestExtract::previewAndPdf()
{
    // The scripted dialogs must be in place before an action is triggered, since a real dialog
    // would wait for a user.
    setPrintDialogs(&mDialogs);
    open();
    findBlock812();
    // Found by object name anywhere below the window; a renamed action gives null, which is caught
    // before its use.
    QAction *preview = mWindow->findChild<QAction *>("previewMap");
    QAction *save = mWindow->findChild<QAction *>("saveMapPdf");
    QVERIFY(preview && save);
    QCOMPARE(preview->shortcut(), QKeySequence("Ctrl+P"));
    QCOMPARE(save->shortcut(), QKeySequence("Ctrl+Shift+S"));

    mDialogs.previewFile = mDir.filePath("preview.pdf");
    preview->trigger();
    mDialogs.answer = mDir.filePath("saved.pdf");
    save->trigger();
    // The captions come in the order of the triggers, so this also shows that each action opened
    // its own dialog and only once.
    QCOMPARE(mDialogs.captions, QStringList({"Προεπισκόπηση εκτύπωσης", "Αποθήκευση σε PDF"}));
    QVERIFY(mMessages.texts().isEmpty());   // no question asked: neither is the menu's printout
    // No paper was chosen, so both files must come out as A4 on its side.
    for (const QString &pdf : {mDialogs.previewFile, mDialogs.answer}) {
        const QString info = printtest::run("pdfinfo", {pdf});
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+842 x 595")), qPrintable(pdf + ": " + info));
        const QString text = words(pdf);
        QVERIFY2(text.contains(planTitle()) && text.contains("Ο.Τ. 12") && text.contains("Σελίδα 1 από 1"),
                 qPrintable(text));
    }
    // The map keeps its colours: the found block is red on screen.
    const QPoint onScreen = (mWindow->mapWidget()->fromMapPoint(mapkit::Point(120, 120)) / 15.0).toPoint();
    QCOMPARE(mWindow->mapWidget()->picture().pixelColor(onScreen), QColor(255, 0, 0));
}

void TestExtract::pdfCancelledOrRefused()
{
    setPrintDialogs(&mDialogs);
    open();
    QAction *save = mWindow->findChild<QAction *>("saveMapPdf");
    // An empty file name stands for a cancelled dialog. It is cleared here because cleanup()
    // resets only the captions, and the answer of an earlier test would remain.
    mDialogs.answer.clear();   // cancelled
    save->trigger();
    QVERIFY(mMessages.texts().isEmpty());
    mDialogs.answer = QStringLiteral("/nonexistent-folder/for-sure/map.pdf");
    save->trigger();
    // The refusal must be the only text, so the cancelled attempt before it stayed silent.
    QCOMPARE(mMessages.texts(), QStringList{pdfFailedMessage(mDialogs.answer)});
}

// The main function made here needs only the class declaration above, so a slot defined further
// down is still run.
QTEST_MAIN(TestExtract)
// A plan folder with no layers: the saved page is still headed and footed, not a blank sheet.
void TestExtract::pageOfEmptyPlan()
{
    setPrintDialogs(&mDialogs);
    const QString empty = mDir.filePath("empty-plan");
    QVERIFY(QDir().mkpath(empty));
    // open() always takes the shared plan, so its steps are repeated here for the empty folder.
    mWindow = new MainWindow(empty, mMessages);
    mWindow->load();
    mWindow->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    mDialogs.answer = mDir.filePath("empty-plan.pdf");
    QAction *save = mWindow->findChild<QAction *>("saveMapPdf");
    QVERIFY(save);
    save->trigger();
    const QString text = words(mDialogs.answer);
    // Neither an update date nor a block is expected: the folder has no database to give the one,
    // and nothing was found to give the other.
    for (const QString &expected : {planTitle(), QStringLiteral("Ημερομηνία έκδοσης: ") + today(),
                                    informativeNotice(), QStringLiteral("Σελίδα 1 από 1")})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
}

#include "tst_extract.moc"
