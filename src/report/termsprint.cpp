#include "report/termsprint.h"

#include "printing/pagefurniture.h"
#include "printing/printseam.h"
#include "rtf/printing.h"
#include "rtf/reader.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace urbix {

namespace {
// Points on paper the header and footer take at a resolution (they scale with it).
QMarginsF furniturePoints()
{
    constexpr double dpi = 72.0;
    return QMarginsF(0, headerHeight(dpi), 0, footerHeight(dpi));
}
} // namespace

QString termsDocumentName()
{
    return QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ");
}

QString landUseDocumentName()
{
    return QStringLiteral("ΧΡΗΣΕΙΣ ΓΗΣ");
}

bool printTermsPage(QWidget &page, QPrinter &printer, const PageFurniture &furniture)
{
    page.ensurePolished();
    // Room for the header and footer inside the paper's edge, even where a printer prints closer.
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    constexpr double kLeastMm = 10.0;
    if (margins.top() < kLeastMm || margins.bottom() < kLeastMm || margins.left() < kLeastMm
        || margins.right() < kLeastMm)
        printer.setPageMargins(QMarginsF(std::max(margins.left(), kLeastMm), std::max(margins.top(), kLeastMm),
                                         std::max(margins.right(), kLeastMm), std::max(margins.bottom(), kLeastMm)),
                               QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dpi = printer.resolution();
    // The page's pixels are 1/96 inch at their true size.
    const double scale = dpi / 96.0;
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF pageRect(0, 0, paint.width(), paint.height());
    // Header and footer across the paint area, outside the copy.
    const QRectF content = drawPageFurniture(painter, pageRect, dpi, furniture, 1, 1);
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
    painter.translate(left, content.top());
    painter.drawPicture(0, 0, recording);
    return painter.end() && printer.printerState() != QPrinter::Error;
}

bool printTermsPage(QWidget &page, PrintSeam &seam, const PageFurniture &furniture, QString *error)
{
    std::unique_ptr<QPrinter> printer =
        seam.startJob(termsDocumentName(), QPageLayout::Portrait, error);
    if (!printer)
        return false;
    if (!printTermsPage(page, *printer, furniture)) {
        if (error)
            *error = printerFailedMessage();
        return false;
    }
    return true;
}

bool printLandUseDocument(const QTextDocument &doc, QPrinter &printer, const PageFurniture &furniture)
{
    QPageLayout layout = rtf::pageLayout(&doc);
    if (!layout.isValid())
        layout = printer.pageLayout();
    const QMarginsF reserved = furniturePoints();
    const auto decorate = [&](QPainter &painter, int page, int pages) {
        const double dpi = painter.device()->logicalDpiY();
        const QRectF paint = layout.paintRect(QPageLayout::Point);
        const QRectF pageRect(0, 0, paint.width() * dpi / 72.0, paint.height() * dpi / 72.0);
        drawPageFurniture(painter, pageRect, dpi, furniture, page, pages);
    };
    return rtf::printDocument(doc, &printer, layout, reserved, decorate)
        && printer.printerState() != QPrinter::Error;
}

bool printLandUseDocument(const QTextDocument &doc, PrintSeam &seam, const PageFurniture &furniture,
                          QString *error)
{
    const QPageLayout layout = rtf::pageLayout(&doc);
    std::unique_ptr<QPrinter> printer = seam.startJob(
        landUseDocumentName(), layout.isValid() ? layout.orientation() : QPageLayout::Portrait, error);
    if (!printer)
        return false;
    if (!printLandUseDocument(doc, *printer, furniture)) {
        if (error)
            *error = printerFailedMessage();
        return false;
    }
    return true;
}

} // namespace urbix
