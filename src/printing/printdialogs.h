#pragma once
// The dialogs around printing that the program opens itself: the file a PDF is saved as, and the
// preview of a printout with the choice of printer and paper. In the application they are Qt's
// dialogs in Greek; tests put a scripted stand-in in their place.
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace urbix {

class PrintDialogs
{
public:
    virtual ~PrintDialogs() = default;

    // The PDF file to write, asked in a save dialog titled caption that proposes suggested;
    // empty when the user cancels. A name without ".pdf" gets it.
    virtual QString pdfFileName(QWidget *parent, const QString &caption, const QString &suggested) = 0;

    // Shows the pages that paint draws on printer, titled caption; from there the user may choose
    // another printer or paper and print. paint may be called more than once.
    virtual void preview(QWidget *parent, const QString &caption, QPrinter &printer,
                         const std::function<void(QPrinter &printer)> &paint) = 0;
};

// Qt's file dialog and print preview.
class QtPrintDialogs : public PrintDialogs
{
public:
    QString pdfFileName(QWidget *parent, const QString &caption, const QString &suggested) override;
    void preview(QWidget *parent, const QString &caption, QPrinter &printer,
                 const std::function<void(QPrinter &printer)> &paint) override;
};

// The dialogs the program uses: Qt's unless setPrintDialogs() gave others (nullptr: Qt's again).
PrintDialogs &printDialogs();
void setPrintDialogs(PrintDialogs *dialogs);

// Captions of the dialogs and the entries that open them.
QString savePdfCaption();       // "Αποθήκευση σε PDF"
QString previewCaption();       // "Προεπισκόπηση εκτύπωσης"
QString savePdfEntry();         // "Αποθήκευση σε PDF…"
QString previewEntry();         // "Προεπισκόπηση εκτύπωσης…"
// The message when a PDF file cannot be written.
QString pdfFailedMessage(const QString &file);

// A printer for a preview: the default printer with its paper when there is one, otherwise a PDF
// writer on A4, in orientation.
std::unique_ptr<QPrinter> previewPrinter(const QString &docName, bool landscape);

} // namespace urbix
