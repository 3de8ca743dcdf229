#pragma once

#include <QMarginsF>

#include <functional>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace rtf {

// Prints doc on device (a QPrinter, a QPdfWriter) on the given paper and margins, as the document's
// writer laid it out: the text fills the page inside the margins, and page breaks of the document
// are kept. Unlike a plain QTextDocument::print(), which lays out a document without a page size
// with 2 cm added to the printer's margins. Returns false when device refuses the page layout.
bool printDocument(const QTextDocument &doc, QPagedPaintDevice *device, const QPageLayout &layout);

// Draws what a page carries besides the document, before its text: painter is in device pixels with
// (0, 0) at the top left of the paint area (inside the margins); page counts from 1 to pages.
using PageDecoration = std::function<void(QPainter &painter, int page, int pages)>;

// The same, keeping reserved (points) free at the top and bottom of each page's paint area for
// decorate, which draws there. Across, the document may draw into the side margins: a table that
// reaches past the text area, as Word's tables do by their cells' gaps, keeps its outer rules.
bool printDocument(const QTextDocument &doc, QPagedPaintDevice *device, const QPageLayout &layout,
                   const QMarginsF &reserved, const PageDecoration &decorate);

} // namespace rtf
