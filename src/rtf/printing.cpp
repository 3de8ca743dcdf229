#include "rtf/printing.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QTextDocument>

#include <memory>

namespace rtf {

bool printDocument(const QTextDocument &doc, QPagedPaintDevice *device, const QPageLayout &layout)
{
    if (!device || !layout.isValid() || !device->setPageLayout(layout))
        return false;
    // Lay out a copy on pages of the paint rectangle, in the document's pixels (96 an inch), so that
    // print() takes the paginated path and only scales it to the device.
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->setDocumentMargin(0);
    const QSizeF points = layout.paintRect(QPageLayout::Point).size();
    copy->setPageSize(points * (96.0 / 72.0));
    copy->print(device);
    return true;
}

} // namespace rtf
