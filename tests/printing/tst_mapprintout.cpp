// "Εκτύπωση Χάρτη" in the main window: its two questions, the black-and-white colours, what is
// printed, and the return to the plain drawing whatever happened.
#include "../mapdata/layerfixture.h"
#define URBIX_PRINTTEST_JET
#include "printtest.h"

#include "map/mapwidget.h"
#include "map/renderers.h"
#include "printing/mapprintout.h"
#include "printing/printcolours.h"
#include "printing/printseam.h"
#include "shell/mainwindow.h"
#include "thematic/zonemaps.h"
#include "ui/messages.h"

#include <QAction>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

namespace {

// What the map looked like when a question was asked.
struct Seen
{
    // The wording of the box; WatchingMessages::show() fills it in itself, the other fields come
    // from look.
    QString text;
    // Red sits in the lowest byte, then green, then blue: 0x02C6FFFF shows on screen as (255, 255,
    // 198), C6 being 198.
    quint32 otColor = 0;
    quint32 aktoColor = 0;
    bool otHasRenderer = false;
    QColor blockPixel;      // the picture on screen, inside block 812
    // Drawing passes since open() or showZoneMap() last set the counter to zero, so opening the
    // window and choosing a zone map are not counted.
    int redraws = 0;
};

// Answers the questions as scripted and notes what the map showed at each.
class WatchingMessages : public ScriptedMessages
{
public:
    // open() sets this for the window it makes. While it is empty, a box is noted with its text
    // and the default values of Seen.
    std::function<Seen()> look;
    QList<Seen> seen;

    QMessageBox::StandardButton show(const MessageRequest &request) override
    {
        // The state is taken before the base class hands out the answer, so seen[1] shows what the
        // first answer did and nothing of what the second will do. Error messages pass through
        // here too and add an entry of their own.
        Seen s = look ? look() : Seen();
        s.text = request.text;
        seen.append(s);
        return ScriptedMessages::show(request);
    }
};

// Gives every job a file that cannot be written: the print fails.
class BrokenSeam : public PdfFolderSeam
{
public:
    BrokenSeam() : PdfFolderSeam(QStringLiteral("/nonexistent-folder/for-sure")) {}
};

// After a printout verifyPlain() wants all of these unchecked and thematicnone checked.
const QStringList kZoneEntries = {"perview", "farview", "artiovew", "icosview",
                                  "kalview", "pyknoview", "luview"};

} // namespace

// Each test opens a window on a fixture plan, chooses the state of the map, scripts the two
// answers and triggers the print command. It then compares what the map showed at each question,
// the PDF files the seam collected, or the number of drawing passes, and checks that the map is
// back in its plain colours.
class TestMapPrintout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void questions();
    void noToBoth();
    void blackAndWhiteThenNo();
    void blackAndWhiteDropsZoneMap();
    void colourKeepsZoneMapOnPaper();
    void referenceLayersKeepTheirColours();
    void failedPrint();
    void noPrinterAtAll();
    void layersMissing();

private:
    mapkit::MapWidget *map() const { return mWindow->mapWidget(); }
    // Gives null for a layer the plan lacks, as layersMissing() checks for kx, so the other
    // callers name layers known to be there.
    mapkit::MapLayer *layer(const QString &name) const { return map()->layers().item(name); }
    void open(const QString &folder);
    // The zone map of "Περιοχές Ενταξης" chosen from the menu; the fill of its first class.
    quint32 showZoneMap();
    void printWith(QMessageBox::StandardButton first, QMessageBox::StandardButton second);
    void verifyPlain();
    // The rendered page of the last job, at 50 dpi, and its text.
    QImage page() const;
    QString pageText() const;
    static int pixelsNear(const QImage &img, const QColor &c, int tolerance = 12);

    QTemporaryDir mDir;
    QString mPlan;
    WatchingMessages mMessages;
    std::unique_ptr<PdfFolderSeam> mSeam;
    // Becomes null when the window is deleted, so cleanup() can also run after a test that was
    // skipped before open().
    QPointer<MainWindow> mWindow;
    int mRedraws = 0;
};

void TestMapPrintout::initTestCase()
{
    // A skip here, in initTestCase(), skips every test of the class.
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("poppler-utils (pdftoppm) are needed");
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    mPlan = mDir.filePath("plan");
    QVERIFY(QDir().mkpath(mPlan));
    QVERIFY(fixture::writePlan(mPlan));
    // This date must come back on the printed page as 15/3/2024.
    QVERIFY(printtest::writeUpdateDate(mPlan, QDate(2024, 3, 15)));
}

void TestMapPrintout::init()
{
    mMessages.clear();
    // The base class knows nothing of seen, so clearing the messages does not empty it.
    mMessages.seen.clear();
    // A folder named after the test function keeps the PDF files of one test apart from those of
    // another.
    mSeam = std::make_unique<PdfFolderSeam>(mDir.filePath(QString::fromLatin1(QTest::currentTestFunction())));
    QVERIFY(QDir().mkpath(mDir.filePath(QString::fromLatin1(QTest::currentTestFunction()))));
    setPrintSeam(mSeam.get());
}

void TestMapPrintout::cleanup()
{
    // The seam is handed over as a bare pointer, and the next init() destroys the object behind
    // it, so it is taken off first.
    setPrintSeam(nullptr);
    if (mWindow)
        delete mWindow.data();
}

void TestMapPrintout::open(const QString &folder)
{
    // A failed check in this helper returns from the helper alone; the calling test goes on,
    // though it is already marked as failed.
    mWindow = new MainWindow(folder, mMessages);
    mWindow->load();
    mWindow->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    // Set to zero once the window is exposed and before the counter is connected, so the drawing
    // at start is left out.
    mRedraws = 0;
    // Each redraw and each printout draws the coast first.
    connect(map(), &mapkit::MapWidget::afterLayerDraw, this, [this](int index) {
        if (index == 0)
            ++mRedraws;
    });
    mMessages.look = [this] {
        Seen s;
        s.otColor = layer("ot")->symbol().color;
        s.aktoColor = layer("akto")->symbol().color;
        s.otHasRenderer = layer("ot")->renderer() != nullptr;
        // The result of fromMapPoint() is divided by 15 to give a pixel of picture();
        // verifyPlain() reads the same spot.
        s.blockPixel = map()->picture().pixelColor(
            (map()->fromMapPoint(mapkit::Point(120, 180)) / 15.0).toPoint());
        s.redraws = mRedraws;
        return s;
    };
}

// Returns 0 when the zone map did not come up or the menu marks are wrong, which callers can test
// because a shown class must have a colour other than 0.
quint32 TestMapPrintout::showZoneMap()
{
    mWindow->menuAction("perview")->trigger();
    const ZoneRenderer *zones = shownZoneMap(map()->layers());
    if (!zones || !mWindow->menuAction("perview")->isChecked() || mWindow->menuAction("thematicnone")->isChecked())
        return 0;
    // The redraw made by choosing the zone map must not count towards those of the printout.
    mRedraws = 0;
    return zones->symbol(0).color;
}

void TestMapPrintout::printWith(QMessageBox::StandardButton first, QMessageBox::StandardButton second)
{
    // Both answers are queued before the trigger, because the command runs through its questions
    // before trigger() returns. A later error box finds no scripted answer.
    mMessages.script(first);
    mMessages.script(second);
    mWindow->menuAction("PrintMap")->trigger();
}

// The state the map must return to after any outcome: cancelled, printed or failed. It reads
// layers without a null check, so the plan has to contain all those named here.
void TestMapPrintout::verifyPlain()
{
    QVERIFY(mWindow->menuAction("thematicnone")->isChecked());
    for (const QString &entry : kZoneEntries)
        QVERIFY2(!mWindow->menuAction(entry)->isChecked(), qPrintable(entry));
    QVERIFY(!layer("ot")->renderer());
    QVERIFY(!shownZoneMap(map()->layers()));
    QCOMPARE(layer("ot")->symbol().color, 0x02C6FFFFu);
    QCOMPARE(layer("akto")->symbol().color, 0x02FFFF80u);
    QCOMPARE(layer("land")->symbol().color, 0x02AACACCu);
    QCOMPARE(layer("sea")->symbol().color, 0x02FFFF80u);
    QCOMPARE(layer("oikodom")->symbol().color, 0x020000FFu);
    QCOMPARE(layer("kx")->symbol().color, 0x00808080u);
    // Black-and-white printing gives kx a pattern, so style 0 shows that the pattern is gone as
    // well as the colour.
    QCOMPARE(layer("kx")->symbol().style, 0);
    // And the screen shows it.
    QCOMPARE(map()->picture().pixelColor((map()->fromMapPoint(mapkit::Point(120, 180)) / 15.0).toPoint()),
             QColor(255, 255, 198));
}

QImage TestMapPrintout::page() const
{
    // Without a job the image is null, as it is when pdftoppm fails to write its file.
    // pixelsNear() counts 0 in a null image, so a test that expects 0 must first check isNull().
    if (mSeam->files().isEmpty())
        return {};
    const QString base = mSeam->files().last() + QStringLiteral("-page");
    // With -singlefile no page number is added to the name, so the picture is exactly base plus
    // ".png".
    printtest::run("pdftoppm", {"-r", "50", "-png", "-singlefile", mSeam->files().last(), base});
    return QImage(base + QStringLiteral(".png"));
}

QString TestMapPrintout::pageText() const
{
    // simplified() turns line breaks and runs of blanks into single blanks, so a phrase can be
    // found even where the page breaks it.
    return mSeam->files().isEmpty() ? QString() : printtest::run("pdftotext", {mSeam->files().last(), "-"}).simplified();
}

int TestMapPrintout::pixelsNear(const QImage &img, const QColor &c, int tolerance)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // The tolerance holds for each channel by itself: with 12, a channel of 128 accepts
            // 116 to 140.
            if (std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance
                && std::abs(p.blue() - c.blue()) <= tolerance)
                ++n;
        }
    }
    return n;
}

void TestMapPrintout::questions()
{
    open(mPlan);
    // No to the first question means a colour print, not a cancel, so the second question must
    // still come.
    printWith(QMessageBox::No, QMessageBox::No);
    const QList<MessageRequest> &shown = mMessages.shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QStringLiteral("Θέλετε ασπρόμαυρη εκτύπωση?"));
    // A Latin O opens the confirmation; both end in the Latin question mark.
    QCOMPARE(shown[1].text, QStringLiteral("O Χάρτης θα εκτυπωθεί σε μορφή Landscape στον εκτυπωτή σας. "
                                           "Να γίνει η εκτύπωση?"));
    // The Greek capital omicron, U+039F, looks the same on screen but would fail here.
    QCOMPARE(shown[1].text.at(0), QChar(0x004F));
    for (const MessageRequest &r : shown) {
        QCOMPARE(r.title, QStringLiteral("urbix"));
        QCOMPARE(r.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(r.defaultButton, QMessageBox::Yes);
        QCOMPARE(r.text.back(), QChar(0x003F));
    }
}

void TestMapPrintout::noToBoth()
{
    open(mPlan);
    showZoneMap();
    mWindow->toolAction("Pan")->trigger();
    QCOMPARE(map()->mousePointer(), 53);
    printWith(QMessageBox::No, QMessageBox::No);
    QCOMPARE(map()->mousePointer(), 53);   // the command leaves the pointer alone
    QCOMPARE(mMessages.seen.size(), 2);
    // Nothing changed before the second question; nothing printed; one redraw at the end.
    QCOMPARE(mMessages.seen[1].redraws, 0);
    QVERIFY(mMessages.seen[1].otHasRenderer);
    QVERIFY(mSeam->files().isEmpty());
    QCOMPARE(mRedraws, 1);
    verifyPlain();
}

void TestMapPrintout::blackAndWhiteThenNo()
{
    open(mPlan);
    printWith(QMessageBox::Yes, QMessageBox::No);
    QCOMPARE(mMessages.seen.size(), 2);
    // While the second question is open the map is shown in black and white.
    const Seen &second = mMessages.seen[1];
    // The first Yes redraws the map at once; the second pass, counted below, is the return to the
    // plain colours.
    QCOMPARE(second.redraws, 1);
    QCOMPARE(second.otColor, 0x00FFFFFFu);
    QCOMPARE(second.aktoColor, 0x00000000u);
    QCOMPARE(second.blockPixel, QColor(255, 255, 255));
    QVERIFY(mSeam->files().isEmpty());
    QCOMPARE(mRedraws, 2);
    verifyPlain();
}

void TestMapPrintout::blackAndWhiteDropsZoneMap()
{
    open(mPlan);
    const quint32 zoneColor = showZoneMap();
    QVERIFY(zoneColor);
    printWith(QMessageBox::Yes, QMessageBox::Yes);
    QCOMPARE(mMessages.texts().size(), 2);   // no failure message
    QVERIFY(!mMessages.seen[1].otHasRenderer);
    QCOMPARE(mMessages.seen[1].blockPixel, QColor(255, 255, 255));
    QCOMPARE(mSeam->files().size(), 1);
    QCOMPARE(mRedraws, 3);   // black and white, the printout, the plain drawing
    verifyPlain();

    const QImage img = page();
    // Must come before the counts below, which would be 0 for a missing picture too.
    QVERIFY(!img.isNull());
    QVERIFY(img.width() > img.height());
    QCOMPARE(pixelsNear(img, mapkit::colorFromBgr(zoneColor)), 0);
    QCOMPARE(pixelsNear(img, QColor(255, 255, 198), 4), 0);
    QCOMPARE(pixelsNear(img, QColor(128, 255, 255)), 0);   // no sea colour either
    const QString words = pageText();
    QVERIFY2(words.contains(QStringLiteral("Απόσπασμα Ενημέρωση:15/3/2024")), qPrintable(words));
    QVERIFY2(!words.contains(QStringLiteral("Περιοχές Ενταξης")), qPrintable(words));   // no legend
}

void TestMapPrintout::colourKeepsZoneMapOnPaper()
{
    open(mPlan);
    const quint32 zoneColor = showZoneMap();
    QVERIFY(zoneColor);
    printWith(QMessageBox::No, QMessageBox::Yes);
    QCOMPARE(mSeam->files().size(), 1);
    // One pass fewer than in black and white, since the map on screen is not recoloured before the
    // second question.
    QCOMPARE(mRedraws, 2);   // the printout, the plain drawing
    verifyPlain();

    const QImage img = page();
    QVERIFY(pixelsNear(img, mapkit::colorFromBgr(zoneColor)) > 50);
    QVERIFY(pixelsNear(img, QColor(128, 255, 255)) > 50);   // the sea in its colour
    // The legend of the zone map is on the page, with its caption and values.
    const QString words = pageText();
    QVERIFY2(words.contains(QStringLiteral("Περιοχές Ενταξης")), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("301")), qPrintable(words));
}

void TestMapPrintout::referenceLayersKeepTheirColours()
{
    open(mPlan);
    // The fault-zone limits (red, 4 px) and the railway (black) switched on.
    layer("rigmal")->setVisible(true);
    layer("train")->setVisible(true);
    map()->refresh();
    printWith(QMessageBox::Yes, QMessageBox::Yes);
    const QImage img = page();
    // The wide tolerance takes in lines blended with their surroundings at 50 dpi: red from 215,
    // green and blue up to 40.
    QVERIFY(pixelsNear(img, QColor(255, 0, 0), 40) > 20);
    QVERIFY(layer("rigmal")->visible());
    QCOMPARE(layer("rigmal")->symbol().color, 0x020000FFu);
    verifyPlain();
}

void TestMapPrintout::failedPrint()
{
    open(mPlan);
    showZoneMap();
    BrokenSeam broken;
    setPrintSeam(&broken);
    printWith(QMessageBox::Yes, QMessageBox::Yes);
    // Done before the first check, since a failing check leaves the function and broken, a local
    // object, would be gone while still in use as the seam.
    setPrintSeam(mSeam.get());
    QCOMPARE(mMessages.texts().size(), 3);
    QCOMPARE(mMessages.texts().last(), printerFailedMessage());
    QCOMPARE(mMessages.shown().last().buttons, QMessageBox::Ok);
    verifyPlain();
}

void TestMapPrintout::noPrinterAtAll()
{
    // Decided before anything is triggered: with a queue present the second Yes would send a real
    // job.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("a printer is set up here; the test needs none");
    open(mPlan);
    setPrintSeam(nullptr);   // the default printer
    printWith(QMessageBox::No, QMessageBox::Yes);
    QCOMPARE(mMessages.texts().size(), 3);
    QCOMPARE(mMessages.texts().last(), noPrinterMessage());
    verifyPlain();
}

void TestMapPrintout::layersMissing()
{
    QTemporaryDir dir;
    // The names listed are the layers left out of the plan, as the missing kx below shows.
    QVERIFY(fixture::writePlan(dir.path(), {"kx.shp", "oikodom.shp", "sea.shp"}));
    QVERIFY(printtest::writeUpdateDate(dir.path(), QDate(2024, 3, 15)));
    open(dir.path());
    printWith(QMessageBox::Yes, QMessageBox::No);
    // The recolouring must pass over the absent layers and still reach ot. verifyPlain() cannot be
    // used here, since it reads kx, sea and oikodom.
    QCOMPARE(mMessages.seen[1].otColor, 0x00FFFFFFu);
    QCOMPARE(layer("ot")->symbol().color, 0x02C6FFFFu);
    QCOMPARE(layer("land")->symbol().color, 0x02AACACCu);
    QVERIFY(!layer("kx"));
}

QTEST_MAIN(TestMapPrintout)
#include "tst_mapprintout.moc"
