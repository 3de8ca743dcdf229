/*
 * Reads one block's planning row, spreads it over the terms dialog, the printable copy and the
 * land-use window, and answers the dialog's print, PDF and preview requests. report() runs the
 * query and fillReport() fills the windows; printing later works from what those windows hold,
 * without a new query. The windows are held by QPointer, which turns null when its window is
 * deleted, so null means unloaded. The land-use button's hidden state also tells printReport()
 * whether there is a document to offer.
 */
#include "report/reportwindows.h"

#include "mapdata/planningdb.h"
#include "printing/pagefurniture.h"
#include "printing/printdialogs.h"
#include "printing/printseam.h"
#include "report/blockterms.h"
#include "report/landusewindow.h"
#include "report/termsdialog.h"
#include "report/termsprint.h"
#include "report/termspreview.h"
#include "ui/messages.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QLabel>
#include <QPushButton>

namespace urbix {

namespace {

QString readFailureMessage(const PlanningFailure &failure, const QString &blockId)
{
    using R = PlanningFailure::Reason;
    switch (failure.reason()) {
    case R::InvalidIdentifier:
        // A blank code, such as two spaces, gets its own text, since quoting it in the message
        // below would show the user nothing.
        if (blockId.trimmed().isEmpty())
            return QStringLiteral("Το Οικοδομικό Τετράγωνο δεν έχει κωδικό· οι όροι δόμησης "
                                  "δεν μπορούν να αναζητηθούν.");
        return QStringLiteral("Ο κωδικός «%1» του Οικοδομικού Τετραγώνου δεν είναι έγκυρος· "
                              "οι όροι δόμησης δεν μπορούν να αναζητηθούν.")
            .arg(blockId);
    case R::NoRow:
        return QStringLiteral("Δεν βρέθηκαν όροι δόμησης για το Οικοδομικό Τετράγωνο "
                              "με κωδικό %1.")
            .arg(blockId);
    case R::FileMissing:
        return QStringLiteral("Δεν βρέθηκε η βάση δεδομένων του σχεδίου (urbixdb.mdb) "
                              "στον φάκελο του προγράμματος· οι όροι δόμησης δεν μπορούν "
                              "να εμφανιστούν.");
    default:
        return QStringLiteral("Η βάση δεδομένων του σχεδίου (urbixdb.mdb) δεν μπορεί να "
                              "διαβαστεί· οι όροι δόμησης δεν μπορούν να εμφανιστούν.");
    }
}

void setCaptions(const QHash<QString, QLabel *> &labels, const QVector<TermCaption> &captions)
{
    for (const TermCaption &c : captions) {
        // value() gives nullptr for a name the form has no label for, so such a caption is
        // skipped.
        if (QLabel *label = labels.value(c.label))
            label->setText(c.caption);
    }
}

// A cursor that goes back to what it was, however the block ends.
class BusyCursor
{
public:
    // Qt stacks override cursors, so each one set needs exactly one restore; the destructor gives
    // it on early returns too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

ReportWindows::ReportWindows(const QString &dataFolder, Messages &messages)
    : mDataFolder(dataFolder)
    , mMessages(messages)
    , mPreview(new TermsPreview(dataFolder, messages))
    , mLandUse(nullptr)
{
    // mDialog starts null, so this makes the first dialog and connects its signals in the same
    // place as any later one.
    ensureDialog();
    mLandUse = new LandUseWindow(dataFolder, messages);
}

// QPointer does not own what it points to, so the windows must be deleted here.
ReportWindows::~ReportWindows()
{
    unloadDialog();
    unloadLandUse();
    unloadPreview();
}

TermsPreview *ReportWindows::preview() const
{
    return mPreview;
}

TermsDialog *ReportWindows::dialog() const
{
    return mDialog;
}

LandUseWindow *ReportWindows::landUse() const
{
    return mLandUse;
}

void ReportWindows::unloadPreview()
{
    // Deleting clears the QPointer, and deleting null does nothing, so a second unload is
    // harmless.
    delete mPreview.data();
}

void ReportWindows::unloadDialog()
{
    delete mDialog.data();
}

void ReportWindows::unloadLandUse()
{
    delete mLandUse.data();
}

TermsDialog *ReportWindows::ensureDialog()
{
    // Also true after the close box: the dialog has WA_DeleteOnClose, so Qt deletes it and the
    // pointer turns null.
    if (!mDialog) {
        mDialog = new TermsDialog(mDataFolder, mMessages);
        // The dialog is the context object of these connections, so they end with it. The lambdas
        // capture this, which stays valid because the destructor deletes the dialog.
        QObject::connect(mDialog, &TermsDialog::landUseRequested, mDialog,
                         [this] { showLandUse(); });
        QObject::connect(mDialog, &TermsDialog::printRequested, mDialog,
                         [this] { printReport(); });
        QObject::connect(mDialog, &TermsDialog::savePdfRequested, mDialog,
                         [this] { saveReportPdf(); });
        QObject::connect(mDialog, &TermsDialog::previewRequested, mDialog,
                         [this] { previewReport(); });
    }
    return mDialog;
}

QString ReportWindows::fillReport(const PlanningRow &row)
{
    TermsDialog *dialog = ensureDialog();
    const QVector<TermCaption> captions = blockTermCaptions(row);
    setCaptions(dialog->valueLabels(), captions);
    if (mPreview)
        setCaptions(mPreview->valueLabels(), captions);

    // Last, the land-use document and the button that opens it.
    const LandUseDocument doc = landUseDocument(row, mDataFolder);
    QString problem;
    // Becomes true only when a document was found and loaded; in every other case the window and
    // the button end up hidden.
    bool shown = false;
    if (mLandUse) {
        switch (doc.state) {
        case LandUseDocument::State::None:
            mLandUse->clear();
            break;
        case LandUseDocument::State::Unsafe:
            // Refused, never opened: told as a document that is not there is.
            mLandUse->clear();
            problem = QStringLiteral("Το έγγραφο χρήσεων γης «%1» δεν ανοίγεται: το όνομά του "
                                     "δεν είναι όνομα αρχείου στον φάκελο του προγράμματος.")
                          .arg(doc.fileName);
            break;
        case LandUseDocument::State::Missing:
            mLandUse->clear();
            problem = QStringLiteral("Δεν βρέθηκε το έγγραφο χρήσεων γης «%1» στον φάκελο "
                                     "του προγράμματος.")
                          .arg(doc.fileName);
            break;
        case LandUseDocument::State::Found:
            shown = mLandUse->load(doc.path);
            if (!shown)
                problem = QStringLiteral("Το έγγραφο χρήσεων γης «%1» δεν μπορεί να διαβαστεί.")
                              .arg(doc.fileName);
            break;
        }
        // The window may still be open with the previous block's document.
        if (!shown)
            mLandUse->hide();
    }
    // With the dialog itself hidden this only records the button's state; it appears when the
    // dialog is shown, and isHidden() already gives the right answer.
    dialog->landUseButton()->setVisible(shown);
    return problem;
}

bool ReportWindows::showBlockTerms(const QString &blockId)
{
    return report(blockId, true);
}

bool ReportWindows::fillBlockTerms(const QString &blockId)
{
    return report(blockId, false);
}

bool ReportWindows::report(const QString &blockId, bool show)
{
    // The lambda confines the busy cursor to the query, so it is gone before a message is shown.
    PlanningRowResult result = [&] {
        BusyCursor busy;
        return queryFirstRow(mDataFolder, blockTermsStatement(blockId));
    }();
    if (!result.isValid()) {
        // Nothing new to show: take the earlier block's terms off the screen.
        if (mDialog)
            mDialog->hide();
        // The windows are hidden, not emptied: labels and document keep the earlier block's
        // content, so a caller must heed the false result before printing.
        if (mLandUse)
            mLandUse->hide();
        mMessages.inform(readFailureMessage(result.failure(), blockId));
        return false;
    }
    const QString problem = fillReport(result.value());
    // fillReport() has called ensureDialog(), so mDialog is not null here even if the dialog had
    // been closed.
    if (show)
        mDialog->showReport();
    // A missing or unreadable land-use document is told to the user but does not make the result
    // false, as the terms themselves were filled.
    if (!problem.isEmpty())
        mMessages.inform(problem);
    return true;
}

void ReportWindows::showLandUse()
{
    if (mLandUse)
        mLandUse->showDocument();
}

void ReportWindows::printReport()
{
    if (!mPreview)
        return;
    QString error;
    bool printed = false;
    {
        // The inner block ends the busy cursor before the error message or the question below.
        BusyCursor busy;
        printed = printTermsPage(*mPreview, printSeam(), pageFurniture(mDataFolder), &error);
    }
    if (!printed) {
        mMessages.inform(error);
        return;
    }
    // Without a loaded document the button is hidden, and the user is not asked about printing
    // one.
    if (!mDialog || mDialog->landUseButton()->isHidden() || !mLandUse)
        return;
    if (!mMessages.ask(QStringLiteral("Θελετε να εκτυπωθεί και το ΠΔ των Χρήσεων Γης?"),
                       QMessageBox::Yes))
        return;
    {
        BusyCursor busy;
        printed = printLandUseDocument(*mLandUse->document(), printSeam(), pageFurniture(mDataFolder),
                                       &error);
    }
    if (!printed)
        mMessages.inform(error);
}

void ReportWindows::saveReportPdf()
{
    if (!mPreview)
        return;
    const QString file = printDialogs().pdfFileName(
        mDialog, savePdfCaption(), QDir::home().filePath(termsDocumentName() + QStringLiteral(".pdf")));
    // An empty name means no file was chosen, so nothing is written and no message is shown.
    if (file.isEmpty())
        return;
    bool written = false;
    {
        BusyCursor busy;
        // The printer lives in the inner block, so it is destroyed, and its output closed, before
        // any failure is told.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setDocName(termsDocumentName());
        printer.setCreator(QStringLiteral("urbix"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        written = printTermsPage(*mPreview, printer, pageFurniture(mDataFolder));
    }
    if (!written)
        mMessages.inform(pdfFailedMessage(file));
}

void ReportWindows::previewReport()
{
    if (!mPreview)
        return;
    // Made once, before the preview, so every run of the callback draws the same furniture.
    const PageFurniture furniture = pageFurniture(mDataFolder);
    std::unique_ptr<QPrinter> printer = previewPrinter(termsDocumentName(), false);
    // The callback captures locals by reference and may therefore run only while this method is
    // active. It draws on the printer it is given, p, so that a choice of printer or paper made
    // there takes effect.
    printDialogs().preview(mDialog, previewCaption(), *printer, [&](QPrinter &p) {
        if (!printTermsPage(*mPreview, p, furniture))
            mMessages.inform(printerFailedMessage());
    });
}

} // namespace urbix
