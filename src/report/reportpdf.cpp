/*
 * Writes a block's terms page or land-use document to an A4 PDF and answers with an error text,
 * empty on success. The two functions taking a ReportWindows write whatever it was last filled
 * with. The two taking a block id go through writeBlockPdf(), which fills a temporary set of
 * windows and hands it to one of the first two.
 */
#include "report/reportpdf.h"

#include "printing/pagefurniture.h"
#include "printing/printdialogs.h"
#include "report/landusewindow.h"
#include "report/reportwindows.h"
#include "report/termsdialog.h"
#include "report/termsprint.h"
#include "report/termspreview.h"
#include "ui/messages.h"

#include <QPrinter>
#include <QPushButton>

namespace urbix {

namespace {

std::unique_ptr<QPrinter> pdfPrinter(const QString &file, const QString &docName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setDocName(docName);
    printer->setCreator(QStringLiteral("urbix"));
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

using PdfWriter = QString (*)(ReportWindows &, const QString &, const QDate &);

// Fills a report of the plan of dataFolder with the terms of blockId and writes its page with
// write; the report's own message when the terms cannot be had.
QString writeBlockPdf(const QString &dataFolder, const QString &blockId, const QString &pdfFile,
                      const QDate &issued, PdfWriter write)
{
    // Declared before reports, which keeps a reference to it: locals are destroyed in reverse
    // order, so messages outlives the windows.
    KeptMessages messages;
    ReportWindows reports(dataFolder, messages);
    // A land-use problem alone does not stop here: the fill still returns true, and
    // writeLandUsePdf() then answers with its own text.
    if (!reports.fillBlockTerms(blockId))
        return messages.texts().isEmpty()
            ? QStringLiteral("Οι όροι δόμησης του Ο.Τ. %1 δεν βρέθηκαν.").arg(blockId)
            : messages.texts().join(QLatin1Char(' '));
    return write(reports, pdfFile, issued);
}

} // namespace

QString writeTermsPdf(ReportWindows &reports, const QString &pdfFile, const QDate &issued)
{
    TermsPreview *page = reports.preview();
    if (!page)
        return QStringLiteral("Η σελίδα των όρων δόμησης δεν υπάρχει.");
    std::unique_ptr<QPrinter> printer = pdfPrinter(pdfFile, termsDocumentName());
    if (!printTermsPage(*page, *printer, pageFurniture(page->dataFolder(), issued)))
        return pdfFailedMessage(pdfFile);
    return {};
}

QString writeLandUsePdf(ReportWindows &reports, const QString &pdfFile, const QDate &issued)
{
    LandUseWindow *landUse = reports.landUse();
    TermsDialog *dialog = reports.dialog();
    // isHidden() tells whether the button itself was hidden, so it works with the dialog off
    // screen, where isVisible() would be false even for a block with a document.
    if (!landUse || landUse->documentPath().isEmpty() || (dialog && dialog->landUseButton()->isHidden()))
        return QStringLiteral("Το Οικοδομικό Τετράγωνο δεν έχει έγγραφο χρήσεων γης.");
    std::unique_ptr<QPrinter> printer = pdfPrinter(pdfFile, landUseDocumentName());
    if (!printLandUseDocument(*landUse->document(), *printer, pageFurniture(landUse->dataFolder(), issued)))
        return pdfFailedMessage(pdfFile);
    return {};
}

QString writeTermsPdf(const QString &dataFolder, const QString &blockId, const QString &pdfFile,
                      const QDate &issued)
{
    // The cast picks the ReportWindows overload of this name. Default arguments are not part of a
    // function pointer's type, so issued is handed on explicitly.
    return writeBlockPdf(dataFolder, blockId, pdfFile, issued,
                         static_cast<PdfWriter>(&writeTermsPdf));
}

QString writeLandUsePdf(const QString &dataFolder, const QString &blockId, const QString &pdfFile,
                        const QDate &issued)
{
    return writeBlockPdf(dataFolder, blockId, pdfFile, issued,
                         static_cast<PdfWriter>(&writeLandUsePdf));
}

} // namespace urbix
