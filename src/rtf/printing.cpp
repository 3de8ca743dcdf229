#include "rtf/printing.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace rtf {

bool printDocument(const QTextDocument &doc, QPagedPaintDevice *device, const QPageLayout &layout)
{
    return printDocument(doc, device, layout, QMarginsF(), {});
}

bool printDocument(const QTextDocument &doc, QPagedPaintDevice *device, const QPageLayout &layout,
                   const QMarginsF &reserved, const PageDecoration &decorate)
{
    if (!device || !layout.isValid() || !device->setPageLayout(layout))
        return false;
    const QSizeF points = layout.paintRect(QPageLayout::Point).size();
    const QSizeF textPoints(points.width(), points.height() - reserved.top() - reserved.bottom());
    if (textPoints.width() <= 0 || textPoints.height() <= 0)
        return false;

    // Laid out in the document's pixels (96 an inch) on pages of the text area; drawn scaled.
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->setDocumentMargin(0);
    const QSizeF pageSize = textPoints * (96.0 / 72.0);
    copy->setPageSize(pageSize);
    const int pages = std::max(1, copy->pageCount());

    QPainter painter;
    if (!painter.begin(device))
        return false;
    const double dpi = device->logicalDpiY();
    const double scale = dpi / 96.0;
    const double top = reserved.top() * dpi / 72.0;
    QAbstractTextDocumentLayout *textLayout = copy->documentLayout();
    const QMarginsF points96 = layout.margins(QPageLayout::Point) * (96.0 / 72.0);
    const QMarginsF sideMargins(points96.left(), 0, points96.right(), 0);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1 && !device->newPage()) {
            painter.end();
            return false;
        }
        if (decorate) {
            painter.save();
            decorate(painter, page, pages);
            painter.restore();
        }
        painter.save();
        painter.translate(0, top);
        painter.scale(scale, scale);
        const QRectF view(0, (page - 1) * pageSize.height(), pageSize.width(), pageSize.height());
        painter.translate(0, -view.top());
        // The page's lines only, down to the page's end; across, the whole paper: a table reaches
        // past the text area by its cells' gaps (Word's \trleft and \trgaph), and its rules are
        // printed in the margins, as its writer prints them.
        const QRectF clip = view.adjusted(-sideMargins.left(), 0, sideMargins.right(), 0);
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        textLayout->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}

} // namespace rtf
