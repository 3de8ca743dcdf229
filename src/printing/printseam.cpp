/*
 * Chooses where print jobs go and prepares a QPrinter for them. printSeam() gives the object last
 * set by setPrintSeam(), or else one shared default-printer object. startJob() hands the caller a
 * printer to own, while nextOutputFile() serves a routine that wants only a file name. In the PDF
 * seam both ways draw on the same list of files, so their numbers form one series.
 */
#include "printing/printseam.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace urbix {

namespace {
PrintSeam *gSeam = nullptr;

std::unique_ptr<QPrinter> newPrinter(const QString &docName, QPageLayout::Orientation orientation)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(docName);
    printer->setCreator(QStringLiteral("urbix"));
    printer->setPageOrientation(orientation);
    return printer;
}
} // namespace

std::unique_ptr<QPrinter> DefaultPrinterSeam::startJob(const QString &docName,
                                                       QPageLayout::Orientation orientation,
                                                       QString *error)
{
    // Without any queue QPrinter quietly turns into a PDF writer with no file name: nothing
    // would come out, so say so instead.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Both tests are needed: a computer can have printers but no default one, and the job then
    // goes on with the printer that QPrinter picks.
    if (info.isNull() && QPrinterInfo::availablePrinters().isEmpty()) {
        // error may be null; the null result alone then tells of the failure.
        if (error)
            *error = noPrinterMessage();
        return nullptr;
    }
    auto printer = newPrinter(docName, orientation);
    if (!info.isNull()) {
        printer->setPrinterName(info.printerName());
        // A new printer object starts on A4 whatever paper the queue is set up for: take the queue's.
        const QPageSize own = info.defaultPageSize();
        if (own.isValid())
            printer->setPageSize(own);
        // Set a second time because the printer and its paper were changed after newPrinter() set
        // it, and the orientation asked for must outlast both changes.
        printer->setPageOrientation(orientation);
    }
    if (!printer->isValid()) {
        if (error)
            *error = printerFailedMessage();
        return nullptr;
    }
    return printer;
}

std::unique_ptr<QPrinter> PdfFolderSeam::startJob(const QString &docName,
                                                  QPageLayout::Orientation orientation,
                                                  QString *)
{
    auto printer = newPrinter(docName, orientation);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(nextOutputFile(docName));
    return printer;
}

QString PdfFolderSeam::nextOutputFile(const QString &)
{
    // The number is one more than the names given so far: after two files the next is job-3.pdf. A
    // name counts from the moment it is given, before anything is written to it.
    const QString file =
        QDir(mFolder).filePath(QStringLiteral("job-%1.pdf").arg(mFiles.size() + 1));
    mFiles.append(file);
    return file;
}

PrintSeam &printSeam()
{
    // Built at the first call and kept until the program ends, so the returned reference does not
    // dangle.
    static DefaultPrinterSeam defaultSeam;
    return gSeam ? *gSeam : defaultSeam;
}

void setPrintSeam(PrintSeam *seam)
{
    gSeam = seam;
}

QString noPrinterMessage()
{
    return QStringLiteral("Δεν υπάρχει εγκατεστημένος εκτυπωτής σε αυτόν τον υπολογιστή. "
                          "Εγκαταστήστε έναν εκτυπωτή και δοκιμάστε ξανά.");
}

QString printerFailedMessage()
{
    return QStringLiteral("Ο εκτυπωτής δεν δέχτηκε την εκτύπωση. "
                          "Ελέγξτε τον εκτυπωτή και δοκιμάστε ξανά.");
}

} // namespace urbix
