// The building-terms report: from a block's row of ottotal to the captions of both forms, the
// land-use document and its button, the dialog's life, and printing.
#include "printing/printseam.h"
#include "navigation/currentblock.h"
#include "report/blockterms.h"
#include "report/landusewindow.h"
#include "report/reportwindows.h"
#include "report/termsdialog.h"
#include "report/termslayout.h"
#include "report/termspreview.h"
#include "reportfixture.h"
#include "rtf/reader.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace urbix;

namespace {

// A missing label gives a text no report writes, so the comparison fails with a readable message
// instead of a null pointer ending the run.
QString caption(const TermsDialog *d, const char *name)
{
    const QLabel *label = d->valueLabel(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label>");
}

QString caption(const TermsPreview *p, const char *name)
{
    const QLabel *label = p->valueLabel(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label>");
}

// Greek on purpose of the checks: it must survive the RTF escapes on the way in and pdftotext on
// the way out.
const QString kLanduseText = QStringLiteral("Χρήσεις γης του τετραγώνου 812: γενική κατοικία");

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captions_data();
    void captions();
    void allNullRow();
    void bothFormsSameValues();
    void densityOtherCode();
    void documentFollowsBlock();
    void unsafeDocumentNames_data();
    void unsafeDocumentNames();
    void missingDocument();
    void reportWhileOpen();
    void okThenNewReport();
    void closeBoxThenNewReport();
    void readFailures_data();
    void readFailures();
    void failureHidesEarlierReport();
    void landUseWindow();
    void printing_data();
    void printing();
    void printingWithoutPrinter();
    void formsLayout();
    void copyTerms_data();
    void copyTerms();
    void contextMenu();
    void mainWindowReportsCurrentBlock();

private:
    std::unique_ptr<QTemporaryDir> mDir;
    // Declared before mReports, so it is destroyed after the windows that show their boxes through
    // it.
    ScriptedMessages mMessages;
    std::unique_ptr<ReportWindows> mReports;
    std::unique_ptr<PdfFolderSeam> mSeam;
};

void TestReport::init()
{
    // The Greek locale goes in before any report is filled; the expected captions have decimal
    // commas, such as 8,5. cleanup() sets the C locale again.
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(reportfixture::copyFixtureDatabase(mDir->path()));
    // Written in capitals, while the missing document of block 200 is reported as lu200.rtf:
    // finding this one must not depend on case.
    QVERIFY(reportfixture::writeDocument(mDir->path(), QStringLiteral("LU812.RTF"), kLanduseText));
    mMessages.clear();
    mReports = std::make_unique<ReportWindows>(mDir->path(), mMessages);
    // Print jobs end up as files in the test's own folder and vanish with it.
    mSeam = std::make_unique<PdfFolderSeam>(mDir->path());
    setPrintSeam(mSeam.get());
}

void TestReport::cleanup()
{
    // The order matters: the seam is taken out of use before its object is destroyed, and the
    // windows go before the folder they read from.
    setPrintSeam(nullptr);
    mReports.reset();
    mSeam.reset();
    mDir.reset();
    QLocale::setDefault(QLocale::c());
}

void TestReport::copyTerms_data()
{
    QTest::addColumn<QString>("line");
    // Label and value a line, tab between; as block 812 fills the dialog.
    QTest::newRow("block number") << "ΟΤ :\t145";
    QTest::newRow("heading alone") << "ΟΡΟΙ ΑΡΤΙΟΤΗΤΑΣ";
    QTest::newRow("coverage and its note") << "ΚΑΛΥΨΗ :\t60 %\tΠ.Ε. 40%";
    QTest::newRow("height, note and region height") << "ΥΨΟΣ :\t11μ.\tμε στέγη (11)";
    QTest::newRow("exception carrying its own caption") << "ΣΔ : 1,2\tΓια γωνιακά γήπεδα";
    QTest::newRow("plot adequacy row") << "ΠΑΡΕΚΚΛΙΣΕΙΣ\t8,5\t200\tΓια γήπεδα άρτια πριν από τις 12.9.1979";
    QTest::newRow("density") << "ΕΝΤΑΞΗ ΜΕ Ν. 1337/83 : ΠΥΚΝΟΔΟΜΗΜΕΝΟ";
}

// "Αντιγραφή όρων" puts the terms on the clipboard as text, in the order of the page.
void TestReport::copyTerms()
{
    QFETCH(QString, line);
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    TermsDialog *dialog = mReports->dialog();
    const QString text = dialog->termsText();
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.contains(line), qPrintable(text));
    QCOMPARE(lines.first(), QStringLiteral("ΟΤ :\t145"));
    // The sections in the order of the page; no line of blanks only.
    const auto at = [&lines](const char *heading) { return lines.indexOf(QString::fromUtf8(heading)); };
    QVERIFY(at("ΟΡΟΙ ΑΡΤΙΟΤΗΤΑΣ") > 0);
    QVERIFY(at("ΟΡΟΙ ΑΡΤΙΟΤΗΤΑΣ") < at("ΟΡΟΙ ΔΟΜΗΣΗΣ"));
    QVERIFY(at("ΟΡΟΙ ΔΟΜΗΣΗΣ") < at("ΠΑΡΕΚΚΛΙΣΕΙΣ Ο.Δ."));
    QVERIFY(at("ΠΑΡΕΚΚΛΙΣΕΙΣ Ο.Δ.") < at("ΧΡΗΣΗ ΓΗΣ"));
    for (const QString &l : lines)
        QVERIFY(!l.trimmed().isEmpty() && !l.contains(QStringLiteral("\t\t")));
    // The value 145 and its caption in one line, the region name in the line of its caption.
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith(QStringLiteral("ΠΕΡΙΟΧΗ:\t"));
    }));

    QGuiApplication::clipboard()->clear();
    std::unique_ptr<QMenu> menu(dialog->createContextMenu());
    QAction *copy = menu->findChild<QAction *>(QStringLiteral("copyTerms"));
    QVERIFY(copy);
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // Another block, other terms: nothing of the first survives.
    QVERIFY(mReports->showBlockTerms(QStringLiteral("100")));
    QVERIFY(!dialog->termsText().contains(QStringLiteral("ΟΤ :\t145")));
}

// The values can be selected; a right click anywhere, on a value too, opens the dialog's own
// menu, whose entry is "Αντιγραφή όρων".
void TestReport::contextMenu()
{
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    TermsDialog *dialog = mReports->dialog();
    QLabel *value = dialog->valueLabel(QStringLiteral("far"));
    QVERIFY(value->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    std::unique_ptr<QMenu> menu(dialog->createContextMenu());
    QStringList entries;
    for (const QAction *a : menu->actions())
        entries << a->text();
    QVERIFY(entries.contains(QStringLiteral("Αντιγραφή όρων")));
    QCOMPARE(entries.first(), QStringLiteral("Αντιγραφή όρων"));

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), value->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(value, &event);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(shown->findChild<QAction *>(QStringLiteral("copyTerms")));
    shown->close();
}

void TestReport::captions_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected");

    // The fixture rows as an independent writer made them.
    QTest::newRow("812 otno") << "812" << "otno" << "145";
    QTest::newRow("812 face1 decimal") << "812" << "face1" << "8,5";
    // The label far is filled from the field far1; far2 and far3 have labels of their own.
    QTest::newRow("812 far from far1") << "812" << "far" << "0,8";
    QTest::newRow("812 cover factor") << "812" << "cover_factor" << "60 %";
    QTest::newRow("812 cover_pe to lbl_pe") << "812" << "lbl_pe" << "Π.Ε. 40%";
    QTest::newRow("812 height1") << "812" << "height1" << "11μ.";
    // Two fields share this label: the note, a blank, then the region's height in brackets.
    QTest::newRow("812 height note and region height") << "812" << "height_note1" << "με στέγη (11)";
    QTest::newRow("812 far2") << "812" << "far2" << "ΣΔ : 1,2";
    QTest::newRow("812 far3") << "812" << "far3" << "ΣΔ : 0,6";
    QTest::newRow("812 cover exception") << "812" << "cover_exception" << " ΚΑΛΥΨΗ : 70";
    QTest::newRow("812 height2 Greek") << "812" << "height2" << " ΥΨΟΣ : 7,5μ.";
    QTest::newRow("812 density 2") << "812" << "density" << "ΕΝΤΑΞΗ ΜΕ Ν. 1337/83 : ΠΥΚΝΟΔΟΜΗΜΕΝΟ";
    // A null field is written as one blank, not as an empty text.
    QTest::newRow("812 face3 null") << "812" << "face3" << " ";
    // The null note becomes one blank, and the blank before the bracket follows it, hence two.
    QTest::newRow("100 height_note1 null, region 11") << "100" << "height_note1" << "  (11)";
    QTest::newRow("100 density 1") << "100" << "density" << "ΕΝΤΑΞΗ ΜΕ Ν. 1337/83 : ΑΡΑΙΟΔΟΜΗΜΕΝΟ";
    QTest::newRow("100 otno text") << "100" << "otno" << "12α";
    // Codes 1 and 2 have words; another code is shown as its number.
    QTest::newRow("200 density 3") << "200" << "density" << "ΕΝΤΑΞΗ ΜΕ Ν. 1337/83 : 3";
    // A zero-length text is treated like null.
    QTest::newRow("200 zero-length note") << "200" << "artio_note1" << " ";
    // Digits that come from binary rounding must not reach the caption, and a very small number is
    // written out in full, not as 1e-05.
    QTest::newRow("9001 noise") << "9001" << "face1" << "0,3";
    QTest::newRow("9001 no exponent") << "9001" << "far" << "0,00001";
    QTest::newRow("9001 negative") << "9001" << "height1" << "-7,25μ.";
}

void TestReport::captions()
{
    QFETCH(QString, block);
    QFETCH(QString, label);
    QFETCH(QString, expected);
    QVERIFY(mReports->showBlockTerms(block));
    // The byte array made by toLatin1() lives until the whole expression ends, long enough for
    // caption() to use the pointer.
    QCOMPARE(caption(mReports->dialog(), label.toLatin1().constData()), expected);
    QCOMPARE(caption(mReports->preview(), label.toLatin1().constData()), expected);
}

void TestReport::allNullRow()
{
    // The row exists but its fields are null. That is a valid report, so it shows and gives no
    // message, unlike a block without a row.
    QVERIFY(mReports->showBlockTerms(QStringLiteral("57")));
    const TermsDialog *d = mReports->dialog();
    QVERIFY(d->isVisible());
    for (const QString &name : termValueLabelNames()) {
        // One blank is the rule. otno gets a dash, and height_note1 has two blanks, one for the
        // null note and one that separates it from the absent height.
        QString expected = QStringLiteral(" ");
        if (name == QLatin1String("otno"))
            expected = QStringLiteral(" - ");
        else if (name == QLatin1String("height_note1"))
            expected = QStringLiteral("  ");
        QCOMPARE(d->valueLabel(name)->text(), expected);
        QCOMPARE(mReports->preview()->valueLabel(name)->text(), expected);
    }
    // isHidden() reads the button's own state, so the answer does not depend on whether the dialog
    // around it is on screen.
    QVERIFY(d->landUseButton()->isHidden());
    QVERIFY(mReports->landUse()->document()->isEmpty());
    QVERIFY(mMessages.shown().isEmpty());
}

// Every value label on one form stands on the other, and a report writes them alike.
void TestReport::bothFormsSameValues()
{
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    // The equal count together with the lookup of each name below shows that the dialog has no
    // value label beyond the list.
    QCOMPARE(mReports->dialog()->valueLabels().size(), termValueLabelNames().size());
    for (const QString &name : termValueLabelNames()) {
        QVERIFY2(mReports->dialog()->valueLabel(name), qPrintable(name));
        QCOMPARE(mReports->preview()->valueLabel(name)->text(),
                 mReports->dialog()->valueLabel(name)->text());
    }
}

// A code the plan does not define never leaves the previous block's text behind.
void TestReport::densityOtherCode()
{
    // The order is the point: 812 has a code with words, 200 a code without, 57 none, and each
    // report must replace what the one before it wrote.
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    QVERIFY(mReports->showBlockTerms(QStringLiteral("200")));
    QCOMPARE(caption(mReports->dialog(), "density"), QStringLiteral("ΕΝΤΑΞΗ ΜΕ Ν. 1337/83 : 3"));
    QVERIFY(mReports->showBlockTerms(QStringLiteral("57")));
    QCOMPARE(caption(mReports->preview(), "density"), QStringLiteral(" "));
}

void TestReport::documentFollowsBlock()
{
    // A: a document (found whatever the case of its name); B: none; A again.
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    QVERIFY(!mReports->dialog()->landUseButton()->isHidden());
    QVERIFY(rtf::plainText(mReports->landUse()->document()).contains(kLanduseText));

    // Block 100 names no document, so both the button and the text left by 812 must go, and
    // without a message.
    QVERIFY(mReports->showBlockTerms(QStringLiteral("100")));
    QVERIFY(mReports->dialog()->landUseButton()->isHidden());
    QVERIFY(mReports->landUse()->document()->isEmpty());

    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    QVERIFY(!mReports->dialog()->landUseButton()->isHidden());
    QVERIFY(rtf::plainText(mReports->landUse()->document()).contains(kLanduseText));
    QVERIFY(mMessages.shown().isEmpty());
}

void TestReport::unsafeDocumentNames_data()
{
    // Each name holds a slash, a backslash or a colon, which a plain document name may not.
    QTest::addColumn<QString>("luFile");
    QTest::newRow("parent, backslash") << "..\\x";
    QTest::newRow("parent") << "../x";
    QTest::newRow("sub-folder") << "a/b";
    QTest::newRow("drive") << "C:x";
    QTest::newRow("absolute") << "/etc/passwd";
}

// A name that would reach outside the data folder is refused, even where the file it names
// exists, and the user is told as of a missing document.
void TestReport::unsafeDocumentNames()
{
    QFETCH(QString, luFile);
    // The plan lies one folder down, so that "x.rtf" beside it is what "..\\x" and "../x" name.
    const QString plan = QDir(mDir->path()).filePath(QStringLiteral("plan"));
    QVERIFY(QDir(mDir->path()).mkpath(QStringLiteral("plan/a")));
    QVERIFY(reportfixture::writeDatabase(
        plan, {{1, {{"otno", "1"}, {"lu_file", luFile.toStdString()}}}}));
    QVERIFY(reportfixture::writeDocument(plan, QStringLiteral("a/b.rtf"), kLanduseText));
    QVERIFY(reportfixture::writeDocument(mDir->path(), QStringLiteral("x.rtf"), kLanduseText));
    QVERIFY(!isPlainDocumentName(luFile));

    ReportWindows reports(plan, mMessages);
    QVERIFY(reports.showBlockTerms(QStringLiteral("1")));
    QVERIFY(reports.dialog()->landUseButton()->isHidden());
    QVERIFY(reports.landUse()->document()->isEmpty());
    QCOMPARE(caption(reports.dialog(), "otno"), QStringLiteral("1"));
    QCOMPARE(mMessages.texts(),
             QStringList{QStringLiteral("Το έγγραφο χρήσεων γης «%1.rtf» δεν ανοίγεται: το όνομά "
                                        "του δεν είναι όνομα αρχείου στον φάκελο του προγράμματος.")
                             .arg(luFile)});
    QCOMPARE(mMessages.shown().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestReport::missingDocument()
{
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    QVERIFY(mReports->showBlockTerms(QStringLiteral("200")));   // names lu200, not there
    QVERIFY(mReports->dialog()->isVisible());                   // the terms are still shown
    QCOMPARE(caption(mReports->dialog(), "otno"), QStringLiteral("200"));
    QVERIFY(mReports->dialog()->landUseButton()->isHidden());
    QVERIFY(mReports->landUse()->document()->isEmpty());
    // The message names the file with its extension, although the database holds the bare name.
    QCOMPARE(mMessages.texts(),
             QStringList{"Δεν βρέθηκε το έγγραφο χρήσεων γης «lu200.rtf» στον φάκελο του προγράμματος."});
    QCOMPARE(mMessages.shown().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // A document that is there but is no RTF: told it cannot be read.
    mMessages.clear();
    QFile bad(QDir(mDir->path()).filePath(QStringLiteral("lu200.rtf")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("this is not rtf");
    // Closing writes the buffered text to disk before the report opens the file.
    bad.close();
    QVERIFY(mReports->showBlockTerms(QStringLiteral("200")));
    QVERIFY(mReports->dialog()->landUseButton()->isHidden());
    QCOMPARE(mMessages.texts(),
             QStringList{"Το έγγραφο χρήσεων γης «lu200.rtf» δεν μπορεί να διαβαστεί."});
}

void TestReport::reportWhileOpen()
{
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    TermsDialog *d = mReports->dialog();
    // Moves the dialog to a place it would hardly have by itself, so that an equal position
    // afterwards shows it was not placed anew.
    d->move(40, 50);
    const QPoint place = d->pos();
    QVERIFY(mReports->showBlockTerms(QStringLiteral("100")));
    QCOMPARE(mReports->dialog(), d);      // the same dialog, refilled in place
    QVERIFY(d->isVisible());
    QCOMPARE(d->pos(), place);
    QCOMPARE(caption(d, "otno"), QStringLiteral("12α"));
    // Block 100 has no far2, so the blank must have replaced the value of 812.
    QCOMPARE(caption(d, "far2"), QStringLiteral(" "));
    QVERIFY(!d->isModal());
}

void TestReport::okThenNewReport()
{
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    TermsDialog *d = mReports->dialog();
    // OK hides the dialog, while the close box destroys it, as the next test shows; after either
    // the next report must work.
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QCOMPARE(mReports->dialog(), d);      // hidden, kept with its values
    QCOMPARE(caption(d, "otno"), QStringLiteral("145"));
    QVERIFY(mReports->showBlockTerms(QStringLiteral("100")));
    QVERIFY(d->isVisible());
    QCOMPARE(caption(d, "otno"), QStringLiteral("12α"));
}

void TestReport::closeBoxThenNewReport()
{
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    // A QPointer, because the object itself goes away and a plain pointer could not tell.
    QPointer<TermsDialog> first = mReports->dialog();
    first->close();                       // the close box
    // Closing merely schedules the deletion. No event loop runs inside the test to carry it out,
    // so the pending deletion is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    // ReportWindows must have dropped its pointer as well, or the next report would fill a deleted
    // dialog.
    QVERIFY(!mReports->dialog());
    QVERIFY(mReports->showBlockTerms(QStringLiteral("57")));
    TermsDialog *second = mReports->dialog();
    QVERIFY(second && second->isVisible());
    QCOMPARE(caption(second, "otno"), QStringLiteral(" - "));
    QCOMPARE(caption(second, "density"), QStringLiteral(" "));
    QVERIFY(second->landUseButton()->isHidden());
    // Its buttons work as the first one's did.
    QTest::mouseClick(second->printButton(), Qt::LeftButton);
    // Block 57 has no land-use document, so the click prints one job without asking and needs no
    // scripted answer.
    QCOMPARE(mSeam->files().size(), 1);
}

void TestReport::readFailures_data()
{
    // An empty value leaves the database as it is, so the failure then comes from the block's id
    // alone.
    QTest::addColumn<QString>("damage");  // what is done to the data folder
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("message");

    const QString unreadable = QStringLiteral("Η βάση δεδομένων του σχεδίου (urbixdb.mdb) δεν μπορεί "
                                              "να διαβαστεί· οι όροι δόμησης δεν μπορούν να εμφανιστούν.");
    QTest::newRow("no row") << "" << "4242"
        << "Δεν βρέθηκαν όροι δόμησης για το Οικοδομικό Τετράγωνο με κωδικό 4242.";
    // Block 57 exists, so a sign that was simply dropped would find a row; the id must be refused
    // before the search.
    QTest::newRow("negative id") << "" << "-57"
        << "Ο κωδικός «-57» του Οικοδομικού Τετραγώνου δεν είναι έγκυρος· οι όροι δόμησης δεν μπορούν να αναζητηθούν.";
    QTest::newRow("fractional id") << "" << "812.5"
        << "Ο κωδικός «812.5» του Οικοδομικού Τετραγώνου δεν είναι έγκυρος· οι όροι δόμησης δεν μπορούν να αναζητηθούν.";
    // An id has to be a plain number as a whole; starting with a valid one, as here, is not
    // enough.
    QTest::newRow("statement in the id") << "" << "812 OR 1=1"
        << "Ο κωδικός «812 OR 1=1» του Οικοδομικού Τετραγώνου δεν είναι έγκυρος· οι όροι δόμησης δεν μπορούν να αναζητηθούν.";
    // An empty id has wording of its own, since there is no code to quote.
    QTest::newRow("no id") << "" << ""
        << "Το Οικοδομικό Τετράγωνο δεν έχει κωδικό· οι όροι δόμησης δεν μπορούν να αναζητηθούν.";
    QTest::newRow("database missing") << "remove" << "812"
        << "Δεν βρέθηκε η βάση δεδομένων του σχεδίου (urbixdb.mdb) στον φάκελο του προγράμματος· "
           "οι όροι δόμησης δεν μπορούν να εμφανιστούν.";
    // A cut file and a file of plain text give the same message, because the user can do the same
    // about both.
    QTest::newRow("database cut") << "truncate" << "812" << unreadable;
    QTest::newRow("database is text") << "text" << "812" << unreadable;
}

void TestReport::readFailures()
{
    QFETCH(QString, damage);
    QFETCH(QString, block);
    QFETCH(QString, message);
    const QString db = QDir(mDir->path()).filePath(QStringLiteral("urbixdb.mdb"));
    if (damage == QLatin1String("remove")) {
        QVERIFY(QFile::remove(db));
    } else if (damage == QLatin1String("truncate")) {
        QFile f(db);
        // Keeps the first half and 100 bytes more: 400000 bytes become 200100. The beginning stays
        // intact, so the damage shows only further on.
        QVERIFY(f.resize(f.size() / 2 + 100));
    } else if (damage == QLatin1String("text")) {
        // The file object ends with this block, which writes and closes the file before the report
        // reads it.
        QFile f(db);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, 'x'));
    }
    QVERIFY(!mReports->showBlockTerms(block));
    QCOMPARE(mMessages.texts(), QStringList{message});
    const MessageRequest &r = mMessages.shown().first();
    QCOMPARE(r.title, QStringLiteral("urbix"));
    QCOMPARE(r.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The dialog exists even though no report has succeeded, but it must stay hidden.
    QVERIFY(!mReports->dialog()->isVisible());
}

// After a failed read the previous block's terms are not left on view as if current.
void TestReport::failureHidesEarlierReport()
{
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    // Opens the land-use window too, so that the failure has two windows to hide.
    mReports->showLandUse();
    QVERIFY(mReports->dialog()->isVisible());
    QVERIFY(!mReports->showBlockTerms(QStringLiteral("4242")));
    QVERIFY(!mReports->dialog()->isVisible());
    QVERIFY(!mReports->landUse()->isVisible());
    // One message for the failed read; hiding the windows adds none.
    QCOMPARE(mMessages.shown().size(), 1);
}

void TestReport::landUseWindow()
{
    LandUseWindow *lu = mReports->landUse();
    QVERIFY(lu->document()->isEmpty());          // empty from its start
    QVERIFY(lu->textBox()->isReadOnly());
    // The text box fills the window completely, so a click inside the window lands in the text and
    // hides it.
    QCOMPARE(lu->textBox()->geometry(), lu->rect());

    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    // showBlockTerms() loads the document at once, and the button merely shows the window.
    QVERIFY(!lu->isVisible());                   // filled, not shown
    QTest::mouseClick(mReports->dialog()->landUseButton(), Qt::LeftButton);
    QVERIFY(lu->isVisible());
    QVERIFY(!lu->isModal());
    const QString text = rtf::plainText(lu->document());

    // A click in the text hides it and keeps the document; the button shows it again.
    QTest::mouseClick(lu->textBox()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!lu->isVisible());
    QCOMPARE(rtf::plainText(lu->document()), text);
    QTest::mouseClick(mReports->dialog()->landUseButton(), Qt::LeftButton);
    QVERIFY(lu->isVisible());

    // Losing the focus hides it too.
    QEvent deactivate(QEvent::WindowDeactivate);
    // The event is sent directly, so the test does not depend on a window manager taking the focus
    // away.
    QCoreApplication::sendEvent(lu, &deactivate);
    QVERIFY(!lu->isVisible());
    QCOMPARE(rtf::plainText(lu->document()), text);
}

void TestReport::printing_data()
{
    QTest::addColumn<QString>("block");
    // Held as int and turned back into a button in printing().
    QTest::addColumn<int>("answer");        // to the question about the land-use document
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("jobs");

    // The answer is scripted here too, but must stay unused: without a document there is no
    // question.
    QTest::newRow("no document") << "100" << int(QMessageBox::Yes) << false << 1;
    QTest::newRow("document, No") << "812" << int(QMessageBox::No) << true << 1;
    QTest::newRow("document, Yes") << "812" << int(QMessageBox::Yes) << true << 2;
}

void TestReport::printing()
{
    QFETCH(QString, block);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, jobs);

    QVERIFY(mReports->showBlockTerms(block));
    // Scripted before the click, since the click runs the whole printout, question included,
    // before it returns.
    mMessages.script(QMessageBox::StandardButton(answer));
    QTest::mouseClick(mReports->dialog()->printButton(), Qt::LeftButton);

    if (asked) {
        QCOMPARE(mMessages.texts(),
                 QStringList{"Θελετε να εκτυπωθεί και το ΠΔ των Χρήσεων Γης?"});
        QCOMPARE(mMessages.shown().first().buttons, QMessageBox::Yes | QMessageBox::No);
    } else {
        QVERIFY(mMessages.shown().isEmpty());
    }
    // The terms are the first job and the document, if wanted, the second; the checks below rely
    // on that order.
    QCOMPARE(mSeam->files().size(), jobs);

    // The terms page: one page, the title first, the five sections in order, the values.
    const QString page = reportfixture::pdfText(mSeam->files().at(0));
    QCOMPARE(reportfixture::pdfPages(mSeam->files().at(0)), 1);
    // The line break after ΟΡΟΙ ΔΟΜΗΣΗΣ sets the section heading apart from the title, which
    // begins with the same two words.
    const QStringList inOrder{"ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ", "ΟΤ :", "ΠΕΡΙΟΧΗ:", "ΟΡΟΙ ΑΡΤΙΟΤΗΤΑΣ",
                              "ΚΑΤΑ ΚΑΝΟΝΑ :", "ΟΡΟΙ ΔΟΜΗΣΗΣ\n", "ΣΔ :", "ΚΑΛΥΨΗ :", "ΥΨΟΣ :",
                              "ΠΑΡΕΚΚΛΙΣΕΙΣ Ο.Δ.", "ΧΡΗΣΗ ΓΗΣ"};
    qsizetype at = 0;
    for (const QString &text : inOrder) {
        // Each search starts where the previous text ended, so a text that stands on the page too
        // early does not count.
        const qsizetype found = page.indexOf(text, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("%1 not after %2 in:\n%3").arg(text).arg(at).arg(page)));
        at = found + text.size();
    }
    // The caption without the blank and the word on the print button belong to the dialog, so
    // their absence shows that the page was made from the preview form.
    QVERIFY(!page.contains(QStringLiteral("ΣΔ:")));
    QVERIFY(!page.contains(QStringLiteral("Εκτύπωση")));
    if (block == QLatin1String("812")) {
        // One value from each part of the form is enough here; captions() checks the exact
        // wording.
        for (const char *value : {"145", "0,8", "60 %", "ΣΔ : 1,2", "ΚΑΛΥΨΗ : 70", "ΥΨΟΣ : 7,5μ.",
                                  "ΠΥΚΝΟΔΟΜΗΜΕΝΟ", "Γενική κατοικία"})
            QVERIFY2(page.contains(QString::fromUtf8(value)), value);
    } else {
        QVERIFY(page.contains(QStringLiteral("12α")));
        QVERIFY(page.contains(QStringLiteral("ΑΡΑΙΟΔΟΜΗΜΕΝΟ")));
    }
    if (jobs == 2) {
        const QString doc = reportfixture::pdfText(mSeam->files().at(1));
        QVERIFY2(doc.contains(kLanduseText), qPrintable(doc));
        // The document must be printed by itself, without the terms page repeated in it.
        QVERIFY(!doc.contains(QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ")));
    }
}

namespace {
// A computer without a printer: every job refused.
class NoPrinter : public PrintSeam
{
public:
    // Refuses as the interface expects: the reason goes into error, which must not be null, and
    // the returned printer is null.
    std::unique_ptr<QPrinter> startJob(const QString &, QPageLayout::Orientation,
                                       QString *error) override
    {
        ++jobs;
        *error = noPrinterMessage();
        return nullptr;
    }
    // Never hands out a file name, as no job gets that far.
    QString nextOutputFile(const QString &) override { return {}; }
    int jobs = 0;
};
} // namespace

void TestReport::printingWithoutPrinter()
{
    NoPrinter none;
    // A local object used as the seam; nothing prints between its end and cleanup(), which takes
    // it off.
    setPrintSeam(&none);
    QVERIFY(mReports->showBlockTerms(QStringLiteral("812")));
    QTest::mouseClick(mReports->dialog()->printButton(), Qt::LeftButton);
    // Told once, and not asked about the document that could not be printed either.
    QCOMPARE(mMessages.texts(), QStringList{noPrinterMessage()});
    // The terms job was tried once, and after its refusal no second job for the document was
    // begun.
    QCOMPARE(none.jobs, 1);
    QVERIFY(mReports->dialog()->isVisible());
}

void TestReport::formsLayout()
{
    // No report is asked for in this test: the three windows exist, with their titles and sizes,
    // as soon as ReportWindows does.
    const TermsDialog *d = mReports->dialog();
    QCOMPARE(d->windowTitle(), QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ"));
    QCOMPARE(d->size(), QSize(752, 510));
    QCOMPARE(mReports->preview()->size(), QSize(728, 571));
    QCOMPARE(mReports->landUse()->size(), QSize(752, 510));
    QCOMPARE(mReports->landUse()->windowTitle(), QStringLiteral("ΧΡΗΣΕΙΣ ΓΗΣ"));
    QCOMPARE(d->landUseButton()->text(), QStringLiteral("Αναλυτικές Χρήσεις >>"));
    QCOMPARE(d->okButton()->text(), QStringLiteral("OK"));
    QCOMPARE(d->printButton()->text(), QStringLiteral("Εκτύπωση"));
    QCOMPARE(d->okButton()->objectName(), QStringLiteral("OKButton"));
    QCOMPARE(d->printButton()->objectName(), QStringLiteral("Command2"));
    // Tab goes from OK to the print button, which also stand in that order from left to right.
    QCOMPARE(d->okButton()->nextInFocusChain(), d->printButton());
    QVERIFY(d->okButton()->x() < d->printButton()->x());
    QVERIFY(d->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!d->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    // The floor-area caption differs; the title stands on the copy only.
    auto texts = [](const QWidget *w) {
        QStringList list;
        // Collects the fixed captions too, which valueLabel() does not give.
        for (const QLabel *l : w->findChildren<QLabel *>())
            list << l->text();
        return list;
    };
    QVERIFY(texts(d).contains(QStringLiteral("ΣΔ:")));
    QVERIFY(!texts(d).contains(QStringLiteral("ΣΔ :")));
    QVERIFY(texts(mReports->preview()).contains(QStringLiteral("ΣΔ :")));
    QVERIFY(!texts(d).contains(QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ")));
    QVERIFY(texts(mReports->preview()).contains(QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ")));

    // Every label lies inside its form, and lu_notes is twice as tall as lu and wraps.
    for (const QWidget *form : {static_cast<const QWidget *>(d),
                                static_cast<const QWidget *>(mReports->preview())}) {
        // A label's geometry is relative to its parent, so this compares positions on the form
        // itself.
        for (const QLabel *l : form->findChildren<QLabel *>())
            QVERIFY2(form->rect().contains(l->geometry()), qPrintable(l->objectName() + l->text()));
    }
    const QLabel *lu = d->valueLabel(QStringLiteral("lu"));
    const QLabel *notes = d->valueLabel(QStringLiteral("lu_notes"));
    QCOMPARE(notes->height(), 2 * lu->height());
    QVERIFY(notes->wordWrap());
    QVERIFY(d->valueLabel(QStringLiteral("far_note1"))->wordWrap());
    // As plain text, a note with angle brackets or an ampersand is shown as it was written and not
    // read as markup.
    QCOMPARE(d->valueLabel(QStringLiteral("far_note1"))->textFormat(), Qt::PlainText);
}

// The main window's report reads the block that View handed on.
void TestReport::mainWindowReportsCurrentBlock()
{
    auto reports = std::make_unique<ReportWindows>(mDir->path(), mMessages);
    // The window takes over ownership in the next statement, so the bare pointer is kept for the
    // checks and is valid until the window is deleted.
    ReportWindows *windows = reports.get();
    auto *window = new MainWindow(mDir->path(), mMessages, std::move(reports));
    // The current block is shared by the whole program, not held by the window, so it can be set
    // from here without a click on the map.
    setCurrentBlockId(QStringLiteral("100"));
    window->showBlockTerms();
    QVERIFY(windows->dialog()->isVisible());
    QCOMPARE(caption(windows->dialog(), "otno"), QStringLiteral("12α"));
    setCurrentBlockId(QStringLiteral("812"));
    // The second report must read the block anew instead of keeping the one from the first call.
    window->showBlockTerms();
    QCOMPARE(caption(windows->preview(), "otno"), QStringLiteral("145"));
    // Deleting the window ends its report windows too, while the folder and mMessages they use
    // still exist.
    delete window;
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
