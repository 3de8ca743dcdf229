#include "map/mapwidget.h"
#include "map/printpage.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace mapkit {

namespace {
// Room a planning office leaves around a plan extract; a printer that cannot print so close to
// the edge gets its own minimum instead.
constexpr double kPageMarginMm = 10.0;

QString tr(const char *text)
{
    return QCoreApplication::translate("mapkit::MapWidget", text);
}
} // namespace

Status printPage(MapView &view, const QString &docName, const QString &outputFile, bool landscape,
                 const PageText &text, PageFigures *figures, const QPageSize &pageSize)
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
    if (pageSize.isValid()) {
        printer.setPageSize(pageSize);
    } else if (outputFile.isEmpty()) {
        // A new QPrinter starts on A4 whatever paper the printer is set up for: take the printer's.
        const QPageSize own = QPrinterInfo::defaultPrinter().defaultPageSize();
        if (own.isValid())
            printer.setPageSize(own);
    }
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const Status s = printPage(view, printer, docName, text, figures);
    if (!s.isOk() && s.code() == PrintCannotStart && !outputFile.isEmpty())
        return Status::error(tr("Cannot write %1.").arg(outputFile), PrintCannotStart);
    return s;
}

Status printPage(MapView &view, QPrinter &printer, const QString &docName, const PageText &text,
                 PageFigures *figures)
{
    if (printer.docName().isEmpty())
        printer.setDocName(docName);
    printer.setPageMargins(QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                           QPageLayout::Millimeter);

    QPainter painter;
    if (!painter.begin(&printer))
        return Status::error(tr("The printer could not be started."), PrintCannotStart);
    const PageFigures f = drawPrintPage(painter, view, QRectF(0, 0, printer.width(), printer.height()),
                                        printer.resolution(), docName, text);
    if (figures)
        *figures = f;
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return Status::error(tr("The printer did not take the job."), PrintFailed);
    return Status::ok();
}

Status MapWidget::printMap(const QString &docName, const QString &outputFile, bool landscape)
{
    mView.setSize(size());
    return printPage(mView, docName, outputFile, landscape, mPageText, &mLastPage);
}

} // namespace mapkit
