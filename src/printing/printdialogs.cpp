/*
 * Supplies the save and preview dialogs through one replaceable object, together with their Greek
 * texts and the printer a preview starts from. Callers reach the dialogs through printDialogs(),
 * which falls back to Qt's when no others are set. Both dialogs block until closed, so what the
 * caller lends them need only live for the length of the call.
 */
#include "printing/printdialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace urbix {

namespace {
// Not owned. Whoever sets it must reset it to nullptr before the object is destroyed.
PrintDialogs *gDialogs = nullptr;
} // namespace

QString QtPrintDialogs::pdfFileName(QWidget *parent, const QString &caption, const QString &suggested)
{
    QFileDialog dialog(parent, caption, suggested, QStringLiteral("Έγγραφα PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user type the name of a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // Qt's own dialog, whose texts the program's translation puts in Greek.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Αναζήτηση σε:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Όνομα αρχείου:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Τύπος αρχείων:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Αποθήκευση"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Άκυρο"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString file = dialog.selectedFiles().first();
    // The default suffix is added only to a name that has none, so "plan" arrives here as
    // "plan.pdf". Another ending is kept and extended, "plan.txt" becoming "plan.txt.pdf", while
    // "plan.PDF" passes unchanged because case is ignored.
    if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".pdf");
    return file;
}

void QtPrintDialogs::preview(QWidget *parent, const QString &caption, QPrinter &printer,
                             const std::function<void(QPrinter &printer)> &paint)
{
    // The dialog works on the caller's printer, so a printer or paper chosen in it changes that
    // object.
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(caption);
    // The signal comes whenever the preview needs its pages generated, not just once. Capturing
    // paint by reference holds because exec() returns only after the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *p) { paint(*p); });
    dialog.exec();
}

PrintDialogs &printDialogs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static QtPrintDialogs qtDialogs;
    return gDialogs ? *gDialogs : qtDialogs;
}

void setPrintDialogs(PrintDialogs *dialogs)
{
    gDialogs = dialogs;
}

QString savePdfCaption()
{
    return QStringLiteral("Αποθήκευση σε PDF");
}

QString previewCaption()
{
    return QStringLiteral("Προεπισκόπηση εκτύπωσης");
}

QString savePdfEntry()
{
    return QStringLiteral("Αποθήκευση σε PDF…");
}

QString previewEntry()
{
    return QStringLiteral("Προεπισκόπηση εκτύπωσης…");
}

QString pdfFailedMessage(const QString &file)
{
    return QStringLiteral("Το αρχείο PDF «%1» δεν μπορεί να γραφτεί. Ελέγξτε τον φάκελο και "
                          "δοκιμάστε ξανά.")
        .arg(QDir::toNativeSeparators(file));
}

std::unique_ptr<QPrinter> previewPrinter(const QString &docName, bool landscape)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(docName);
    printer->setCreator(QStringLiteral("urbix"));
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        printer->setPrinterName(info.printerName());
        // A printer may report no valid default paper; the size QPrinter already has is then left
        // alone.
        const QPageSize own = info.defaultPageSize();
        if (own.isValid())
            printer->setPageSize(own);
    } else {
        // Gives the preview something to lay pages out on where no printer is installed.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
    }
    // Applies to both branches: a default printer on A3 gives A3 landscape for the map, no printer
    // gives A4 landscape.
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer;
}

} // namespace urbix
