#include "report/termsprint.h"

#include "printing/printseam.h"
#include "rtf/printing.h"
#include "rtf/reader.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTextDocument>
#include <QWidget>

namespace urbix {

bool printTermsPage(QWidget &page, QPrinter &printer)
{
    page.ensurePolished();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The page's pixels are 1/96 inch at their true size.
    const double scale = printer.resolution() / 96.0;
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const double width = page.width() * scale;
    double left = (paper.width() - width) / 2 - paint.left();
    if (left < 0)
        left = 0;
    // Drawn straight onto a printer, a widget is drawn as a picture of pixels; recorded first,
    // its texts and lines stay texts and lines.
    QPicture recording;
    {
        QPainter recorder(&recording);
        page.render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // A recording plays back at its true size on any device.
    painter.translate(left, 0);
    painter.drawPicture(0, 0, recording);
    return painter.end() && printer.printerState() != QPrinter::Error;
}

bool printTermsPage(QWidget &page, PrintSeam &seam, QString *error)
{
    std::unique_ptr<QPrinter> printer =
        seam.startJob(QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ"), QPageLayout::Portrait, error);
    if (!printer)
        return false;
    if (!printTermsPage(page, *printer)) {
        if (error)
            *error = printerFailedMessage();
        return false;
    }
    return true;
}

bool printLandUseDocument(const QTextDocument &doc, PrintSeam &seam, QString *error)
{
    QPageLayout layout = rtf::pageLayout(&doc);
    std::unique_ptr<QPrinter> printer = seam.startJob(
        QStringLiteral("ΧΡΗΣΕΙΣ ΓΗΣ"),
        layout.isValid() ? layout.orientation() : QPageLayout::Portrait, error);
    if (!printer)
        return false;
    if (!layout.isValid())
        layout = printer->pageLayout();
    if (!rtf::printDocument(doc, printer.get(), layout)) {
        if (error)
            *error = printerFailedMessage();
        return false;
    }
    return true;
}

} // namespace urbix
