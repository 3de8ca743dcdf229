#pragma once

class QPageLayout;
class QPagedPaintDevice;
class QTextDocument;

namespace rtf {

// Prints doc on device (a QPrinter, a QPdfWriter) on the given paper and margins, as the document's
// writer laid it out: the text fills the page inside the margins, and page breaks of the document
// are kept. Unlike a plain QTextDocument::print(), which lays out a document without a page size
// with 2 cm added to the printer's margins. Returns false when device refuses the page layout.
bool printDocument(const QTextDocument &doc, QPagedPaintDevice *device, const QPageLayout &layout);

} // namespace rtf
