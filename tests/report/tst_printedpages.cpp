// The printed pages of the building-terms report as a planning office hands them out: the header
// (plan title, date of issue, update date) and footer (informative notice, page number) on the
// terms page and on each page of the land-use document, outside the copy of the dialog; the
// document's table with its four rules on A4 and A3; the PDF and preview entries of the dialog and
// urbix-report --document-pdf.
#include "printing/pagefurniture.h"
#include "printing/printdialogs.h"
#include "scripteddialogs.h"
#include "printing/printseam.h"
#include "report/reportpdf.h"
#include "report/reportwindows.h"
#include "report/termsdialog.h"
#include "reportfixture.h"
#include "programrun.h"
#include "ui/messages.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace urbix;

namespace {

// Only the standard output comes back, so a program that fails shows up as an empty or short text
// in the checks that follow.
QString run(const QString &program, const QStringList &args)
{
    return testsupport::runProgram(program, args, {}, 20000).out;
}

// Pages count from 1. The same number as first and last page keeps the text of other pages out, so
// a header missing on one page is not hidden by the next.
QString pageText(const QString &pdf, int page)
{
    return run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"}).simplified();
}

// Built with the Greek locale by name, in the same short form the header uses, such as 7/1/25.
QString today()
{
    return QLocale(QLocale::Greek, QLocale::Greece).toString(QDate::currentDate(), QLocale::ShortFormat);
}

// A land-use document on paper of widthTwips x heightTwips with Word's margins: a table of five
// ruled rows that, as Word writes it, reaches 94 twips past the right margin (\trleft-108 and the
// last \cellx), then enough text for a second page.
QByteArray decreeRtf(int widthTwips, int heightTwips)
{
    // The measures are twips, 1/20 of a point. Between the two margins of 1800, A4 leaves 11906 -
    // 3600 = 8306 for the text.
    const int text = widthTwips - 3600;
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1253\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                     "\\paperw" + QByteArray::number(widthTwips) + "\\paperh" + QByteArray::number(heightTwips)
        + "\\margl1800\\margr1800\\margt1440\\margb1440\\f0\\fs24 "
          "\\pard Decree of the land uses\\par ";
    // A single line for one side of a cell. RTF wants the sides before the \cellx that ends the
    // cell they belong to, hence the order in the loop below.
    const QByteArray side = "\\brdrs\\brdrw10";
    QByteArray row = "\\trowd\\trgaph108\\trleft-108";
    // Right edges of the three cells, counted from the left margin. On A4 they are 2768, 5537 and
    // 8400, the last one 94 past the text width of 8306.
    for (int cellx : {text / 3, 2 * text / 3, text + 94})
        row += "\\clbrdrt" + side + "\\clbrdrl" + side + "\\clbrdrb" + side + "\\clbrdrr" + side
            + "\\cellx" + QByteArray::number(cellx);
    // The row definition is repeated for each row, and its three \cellx need exactly three \cell.
    for (int r = 0; r < 5; ++r)
        rtf += row + "\\pard\\intbl use " + QByteArray::number(r) + "\\cell 30%\\cell note\\cell\\row ";
    // Ends the table; without the reset the paragraphs below would still count as table text.
    rtf += "\\pard\\par ";
    // The paragraphs are numbered from 0 to 89 so that decree() can tell a lost or doubled one.
    for (int i = 0; i < 90; ++i)
        rtf += "Paragraph " + QByteArray::number(i) + " of the decree, long enough to fill a line of the page "
                                                      "and make the document run onto a second page.\\par ";
    return rtf + "}";
}

// The rules of the table on img (the header's and footer's rules left aside): whether a rule
// runs along each of its four sides. *why says what is missing.
bool fourBorders(const QImage &img, QString *why)
{
    // A pixel is part of a rule when its grey value is in the darker half, so smoothed line edges
    // may fall away.
    const auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    struct Rule { int y, left, right; };
    QList<Rule> rules;
    // Takes the longest unbroken dark run of each pixel row. Text has gaps between its letters and
    // gives short runs, a rule gives a long one.
    for (int y = 0; y < img.height(); ++y) {
        int best = 0, bestStart = 0, run = 0;
        for (int x = 0; x < img.width(); ++x) {
            run = dark(x, y) ? run + 1 : 0;
            if (run > best) {
                best = run;
                // With a run of 5 ending at x = 9, the start is 9 - 5 + 1 = 5.
                bestStart = x - run + 1;
            }
        }
        // A rule must cover more than three tenths of the width, 248 of 827 pixels on A4 at 100
        // dpi. The row right below a noted rule is passed over, so a line two pixels thick counts
        // once.
        if (best > img.width() * 3 / 10 && (rules.isEmpty() || y > rules.last().y + 1))
            rules.append({y, bestStart, bestStart + best - 1});
    }
    // The first is the header's rule, the last the footer's.
    if (rules.size() < 4) {
        *why = QStringLiteral("%1 long rules on the page").arg(rules.size());
        return false;
    }
    // With all six rules of a table of five rows there are eight entries, and the table runs from
    // entry 1 to entry 6. The checks of the sides below use the ends of these two.
    const Rule top = rules.at(1), bottom = rules.at(rules.size() - 2);
    // Looks for an upright line within two pixels of x0, kept inside the image. One pixel column
    // must be dark for nine tenths of the table's height, so 180 of 200 rows suffice and small
    // gaps do no harm.
    const auto column = [&](int x0) {
        for (int x = std::max(0, x0 - 2); x <= std::min(img.width() - 1, x0 + 2); ++x) {
            int n = 0;
            for (int y = top.y; y <= bottom.y; ++y)
                n += dark(x, y) ? 1 : 0;
            if (n >= (bottom.y - top.y + 1) * 9 / 10)
                return true;
        }
        return false;
    };
    QStringList missing;
    // Less than 20 pixels between the two means that they are not the top and bottom of a whole
    // table.
    if (bottom.y - top.y < 20)
        missing << "bottom";
    if (!column(top.left))
        missing << "left";
    if (!column(top.right))
        missing << "right";
    // A table reaching the last pixel column is cut by the paper's edge, even if a dark column is
    // found there.
    if (top.right >= img.width() - 1)
        missing << "right (off the paper)";
    *why = QStringLiteral("table rules from y %1 to %2, x %3 to %4; missing: %5")
               .arg(top.y).arg(bottom.y).arg(top.left).arg(top.right).arg(missing.join(", "));
    // The description is filled in on success as well; only the list of missing sides decides.
    return missing.isEmpty();
}


} // namespace

// Each test and each data row starts from a fresh folder with the database and an A4 document for
// block 812, with printer and dialogs replaced. Nothing carries over from one test's files to the
// next.
class TestPrintedPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void termsPage();
    void decree_data();
    void decree();
    void dialogEntries();
    void pdfRefused();
    void pdfWithoutWindows();
    void documentPdfTool_data();
    void documentPdfTool();

private:
    void writeDecree(int width, int height);

    // A pointer, since init() puts a new folder in its place, which deletes the old one with its
    // files.
    std::unique_ptr<QTemporaryDir> mDir;
    ScriptedMessages mMessages;
    testsupport::ScriptedDialogs mDialogs;
    std::unique_ptr<PdfFolderSeam> mSeam;
    // Works with the folder, the messages and the hooks above, so it is made last and dropped
    // first.
    std::unique_ptr<ReportWindows> mReports;
};

void TestPrintedPages::initTestCase()
{
    // A skip here skips the whole class: without these programs no page could be read back.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("poppler-utils are needed");
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
}

void TestPrintedPages::init()
{
    // The database and the document are written into the new folder before the report windows are
    // made on it.
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(reportfixture::copyFixtureDatabase(mDir->path()));
    // A4 in twips, upright. decree() writes over this file with the size of its row.
    writeDecree(11906, 16838);
    mMessages.clear();
    mDialogs.captions.clear();
    // Print jobs get a folder of their own, apart from the PDFs that tests save by name.
    QVERIFY(QDir().mkpath(mDir->filePath("jobs")));
    mSeam = std::make_unique<PdfFolderSeam>(mDir->filePath("jobs"));
    setPrintSeam(mSeam.get());
    setPrintDialogs(&mDialogs);
    mReports = std::make_unique<ReportWindows>(mDir->path(), mMessages);
}

void TestPrintedPages::cleanup()
{
    // The windows go while the seam and the dialogs are still set, the reverse of the order in
    // init().
    mReports.reset();
    setPrintSeam(nullptr);
    setPrintDialogs(nullptr);
}

void TestPrintedPages::writeDecree(int width, int height)
{
    // The number in the name ties the document to block 812; block 100 has none. Opening for
    // writing empties an existing file, and the data is complete once the file closes at the end
    // of this method.
    QFile file(mDir->filePath("LU812.RTF"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(decreeRtf(width, height));
}

void TestPrintedPages::termsPage()
{
    // Block 100 has no land-use document, so printing makes one job and needs no scripted answer.
    QVERIFY(mReports->showBlockTerms("100"));
    mReports->printReport();
    QCOMPARE(mSeam->files().size(), 1);
    const QString text = pageText(mSeam->files().first(), 1);
    const QStringList inOrder{planTitle(), "Ημερομηνία έκδοσης: " + today(), "Ενημέρωση:15/6/2003",
                              "ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ", "ΧΡΗΣΗ ΓΗΣ", informativeNotice(),
                              "Σελίδα 1 από 1"};
    // Each search starts where the last match ended, so the texts must follow each other as
    // listed: header, copy of the dialog, footer.
    qsizetype at = 0;
    for (const QString &t : inOrder) {
        const qsizetype found = text.indexOf(t, at);
        QVERIFY2(found >= 0, qPrintable(t + " not in order in: " + text));
        at = found + t.size();
    }

    // The header lies above the copy and the footer below it, none over the other: the words'
    // boxes on the page.
    const QString boxes = run("pdftotext", {"-bbox", mSeam->files().first(), "-"});
    // Finds the first word on the page that matches exactly and returns its box in points, or a
    // null box when there is none. Only single words can be asked for, as -bbox lists each word
    // apart. Escaping makes the dot in "Πολεοδομίας." a plain dot.
    const auto wordBox = [&](const QString &word) {
        const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                                   "yMax=\"([\\d.]+)\">%1</word>").arg(QRegularExpression::escape(word)));
        const QRegularExpressionMatch m = re.match(boxes);
        return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                            : QRectF();
    };
    const QRectF title = wordBox("ΚΑΛΑΜΙΝΘΗΣ"), dataDate = wordBox("Ενημέρωση:15/6/2003"),
                 copyTitle = wordBox("ΑΡΤΙΟΤΗΤΑΣ"), landUse = wordBox("ΓΗΣ"), notice = wordBox("Πολεοδομίας."),
                 number = wordBox("Σελίδα");
    // Checked before the positions are compared: a null box ends at 0 and would pass as lying
    // above everything.
    for (const QRectF &r : {title, dataDate, copyTitle, landUse, notice, number})
        QVERIFY2(!r.isNull(), qPrintable(boxes.left(3000)));
    // The boxes count downwards from the top of the page, so a smaller value is higher up.
    QVERIFY(dataDate.bottom() < copyTitle.top());
    QVERIFY(landUse.bottom() < notice.top());
    // The page is 595 x 842 points, so the footer has to end inside it on both sides.
    QVERIFY(notice.bottom() < 842 && number.right() < 595);
    // The copy keeps its size: its title is 18 point, as on the form.
    QVERIFY2(std::abs(copyTitle.height() - 18 * 1.15) < 4, qPrintable(QString::number(copyTitle.height())));
}

void TestPrintedPages::decree_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("size");
    // Twips divided by 20 give the points that pdfinfo shows: 11906 is 595 and 16838 is 842. A3
    // upright has A4's height as its width.
    QTest::newRow("A4") << 11906 << 16838 << "595 x 842";
    QTest::newRow("A3") << 16838 << 23811 << "842 x 1191";
}

void TestPrintedPages::decree()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, size);
    // Must come before the terms are shown and printed, so that the document in this row's size is
    // the one used.
    writeDecree(width, height);
    QVERIFY(mReports->showBlockTerms("812"));
    // Queued before printing, as the question about the land-use document comes up during the
    // call.
    mMessages.script(QMessageBox::Yes);
    mReports->printReport();
    // The terms page is the first job and the document the second, which is why the PDF is taken
    // from place 1.
    QCOMPARE(mSeam->files().size(), 2);
    const QString pdf = mSeam->files().at(1);
    const QString info = run("pdfinfo", {pdf});
    // The page must follow the paper size written in the document, not a fixed A4.
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+" + size)), qPrintable(info));
    const int pages = reportfixture::pdfPages(pdf);
    // A single page could not show that header and footer are repeated, nor that no text is lost
    // at a page break.
    QVERIFY2(pages >= 2, qPrintable(info));
    for (int page = 1; page <= pages; ++page) {
        const QString text = pageText(pdf, page);
        for (const QString &t : {planTitle(), "Ημερομηνία έκδοσης: " + today(), QStringLiteral("Ενημέρωση:15/6/2003"),
                                 informativeNotice(), pageNumberText(page, pages)})
            QVERIFY2(text.contains(t), qPrintable(QStringLiteral("page %1: %2 not in: %3").arg(page).arg(t, text)));
    }
    QVERIFY(pageText(pdf, 1).contains("Σελίδα 1 από " + QString::number(pages)));
    // No line of the document twice, none lost between the pages.
    const QString all = run("pdftotext", {pdf, "-"});
    // The first and last of the 90 paragraphs, each exactly once: the text runs to its end, and no
    // part of it is printed again.
    QCOMPARE(all.count("Paragraph 89 "), 1);
    QCOMPARE(all.count("Paragraph 0 "), 1);

    const QString base = pdf + "-p1";
    // Only the first page, where the table is, in grey at 100 dpi. With -singlefile the image is
    // named exactly base.png.
    run("pdftoppm", {"-r", "100", "-f", "1", "-l", "1", "-gray", "-png", "-singlefile", pdf, base});
    const QImage img(base + ".png");
    QVERIFY(!img.isNull());
    QString why;
    QVERIFY2(fourBorders(img, &why), qPrintable(why));
}

void TestPrintedPages::dialogEntries()
{
    // Block 812 has a land-use document, which makes the missing question and the single page
    // below worth checking.
    QVERIFY(mReports->showBlockTerms("812"));
    TermsDialog *dialog = mReports->dialog();
    // The context menu offers both, after "Αντιγραφή όρων".
    std::unique_ptr<QMenu> menu(dialog->createContextMenu());
    const QList<QAction *> entries = menu->actions();
    QVERIFY(entries.contains(dialog->savePdfAction()));
    QVERIFY(entries.contains(dialog->previewAction()));
    // Not the first entry, as the copying of the terms stands above it.
    QVERIFY(entries.indexOf(dialog->savePdfAction()) > 0);
    QCOMPARE(dialog->savePdfAction()->text(), QStringLiteral("Αποθήκευση σε PDF…"));
    QCOMPARE(dialog->previewAction()->text(), QStringLiteral("Προεπισκόπηση εκτύπωσης…"));

    // The scripted save dialog returns this path; the preview writes its pages to previewFile
    // instead of showing them.
    mDialogs.answer = mDir->filePath("terms.pdf");
    dialog->savePdfAction()->trigger();
    mDialogs.previewFile = mDir->filePath("preview.pdf");
    dialog->previewAction()->trigger();
    // Both the captions and their order count, so each action opened exactly one dialog.
    QCOMPARE(mDialogs.captions, QStringList({"Αποθήκευση σε PDF", "Προεπισκόπηση εκτύπωσης"}));
    // Neither asks about the land-use document, nor goes to the printer.
    QVERIFY(mMessages.texts().isEmpty());
    QVERIFY(mSeam->files().isEmpty());
    for (const QString &pdf : {mDialogs.answer, mDialogs.previewFile}) {
        // One page means the terms only, without the document of block 812.
        QCOMPARE(reportfixture::pdfPages(pdf), 1);
        const QString text = pageText(pdf, 1);
        for (const QString &t : {planTitle(), QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ"), QStringLiteral("145"),
                                 QStringLiteral("Σελίδα 1 από 1")})
            QVERIFY2(text.contains(t), qPrintable(pdf + ": " + t + " not in: " + text));
    }
    // pdfinfo shows the file's properties and not its text, so the heading must also be stored
    // there.
    QVERIFY(run("pdfinfo", {mDialogs.answer}).contains("ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ"));

    // Cancelled: nothing written, nothing said.
    mDialogs.answer.clear();
    // With an empty answer the action ends without a message, unlike a path that cannot be
    // written, as in pdfRefused().
    dialog->savePdfAction()->trigger();
    QVERIFY(mMessages.texts().isEmpty());
}

void TestPrintedPages::pdfRefused()
{
    QVERIFY(mReports->showBlockTerms("812"));
    mDialogs.answer = QStringLiteral("/nonexistent-folder/for-sure/terms.pdf");
    mReports->dialog()->savePdfAction()->trigger();
    // Exactly one message, which names the path that failed.
    QCOMPARE(mMessages.texts(), QStringList{pdfFailedMessage(mDialogs.answer)});
    QVERIFY(mReports->dialog()->isVisible());   // the program goes on
}

void TestPrintedPages::pdfWithoutWindows()
{
    // As a server calls them: a data folder, a block, a file.
    const QString terms = mDir->filePath("served-terms.pdf"), decree = mDir->filePath("served-decree.pdf");
    // An empty string means success and anything else is the reason for failure. The fixed date of
    // issue gives the 7/1/25 expected below.
    QCOMPARE(writeTermsPdf(mDir->path(), "812", terms, QDate(2025, 1, 7)), QString());
    QVERIFY(pageText(terms, 1).contains("Ημερομηνία έκδοσης: 7/1/25"));
    QVERIFY(pageText(terms, 1).contains("ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ"));
    QCOMPARE(writeLandUsePdf(mDir->path(), "812", decree), QString());
    QVERIFY(reportfixture::pdfPages(decree) >= 2);
    QVERIFY(!writeLandUsePdf(mDir->path(), "100", decree + "x").isEmpty());   // no document
    QVERIFY(!writeTermsPdf(mDir->path(), "4242", terms + "x").isEmpty());     // no such block
    // The added "x" gives names that no successful call has used, so a file found there could only
    // come from a refused call.
    QVERIFY(!QFileInfo::exists(terms + "x") && !QFileInfo::exists(decree + "x"));
}

void TestPrintedPages::documentPdfTool_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<int>("status");
    // The tool answers 0 when the PDF is written and 1 both for a block without a document and for
    // a block that does not exist.
    QTest::newRow("with a document") << "812" << 0;
    QTest::newRow("without a document") << "100" << 1;
    QTest::newRow("no such block") << "4242" << 1;
}

void TestPrintedPages::documentPdfTool()
{
    QFETCH(QString, block);
    QFETCH(int, status);
    const QString out = mDir->filePath("document.pdf");
    // Runs the built urbix-report as its own process, so the scripted dialogs and messages of this
    // test play no part in it.
    const testsupport::ProgramRun r =
        testsupport::runProgram(testsupport::builtProgram("urbix-report"),
                                {mDir->path(), block, "--document-pdf", out}, {}, 30000);
    QCOMPARE(r.status, status);
    // A refusal must say something on the error output and leave no file behind; the checks of the
    // pages below hold for the successful row only.
    if (status != 0) {
        QVERIFY(!r.err.trimmed().isEmpty());
        QVERIFY(!QFileInfo::exists(out));
        return;
    }
    const int pages = reportfixture::pdfPages(out);
    QVERIFY(pages >= 2);
    // The last page must carry its own number and the total, so the count was known when the
    // footers were drawn.
    QVERIFY(pageText(out, pages).contains(pageNumberText(pages, pages)));
    // The first line of the document's own text, which shows that this is the document and not the
    // terms page.
    QVERIFY(pageText(out, 1).contains("Decree of the land uses"));
}

// The moc output is included below because a class with Q_OBJECT that is declared in a .cpp file
// needs it in the same file.
QTEST_MAIN(TestPrintedPages)
#include "tst_printedpages.moc"
