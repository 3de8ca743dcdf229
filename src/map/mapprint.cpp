#include "map/mapwidget.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace mapkit {

Status MapWidget::printMap(const QString &docName, const QString &outputFile, bool landscape)
{
    QPrinter printer(QPrinter::HighResolution);
    if (outputFile.isEmpty()) {
        // Without any queue QPrinter quietly turns into a PDF writer with no file; say so instead.
        if (QPrinterInfo::availablePrinters().isEmpty())
            return Status::error(tr("No printer is set up."), PrintNoPrinter);
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
    }
    printer.setDocName(docName);
    printer.setCreator(QStringLiteral("mapkit"));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    QPainter painter;
    if (!painter.begin(&printer)) {
        return Status::error(outputFile.isEmpty() ? tr("The printer could not be started.")
                                                  : tr("Cannot write %1.").arg(outputFile),
                             PrintCannotStart);
    }
    const QRectF page(0, 0, printer.width(), printer.height());
    mView.setSize(size());
    mView.render(&painter, page, mView.extent());
    painter.end();
    return Status::ok();
}

} // namespace mapkit
