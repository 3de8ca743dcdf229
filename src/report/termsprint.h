#pragma once
// Printing the building-terms report: the printable copy as one page, the land-use document as
// a job of its own.
#include <QString>

class QPrinter;
class QTextDocument;
class QWidget;

namespace urbix {

class PrintSeam;
struct PageFurniture;

// The document names of the two print jobs.
QString termsDocumentName();
QString landUseDocumentName();

// Draws page (the printable copy) on printer as one page at its true size, centred across the
// paper, under the page's header and over its footer (furniture), which stay outside the copy.
// Texts and rules are drawn as such, never as a picture. False when the printer does not start.
bool printTermsPage(QWidget &page, QPrinter &printer, const PageFurniture &furniture);

// The same through seam, as a job of its own that ends at once. *error says why it failed.
bool printTermsPage(QWidget &page, PrintSeam &seam, const PageFurniture &furniture, QString *error);

// Prints a land-use document on printer, laid out on the paper and margins the document asks for
// (the printer's own when it asks for none), each page under the header and over the footer of
// furniture, numbered "Σελίδα N από M". False when the printer refuses.
bool printLandUseDocument(const QTextDocument &doc, QPrinter &printer, const PageFurniture &furniture);

// The same through seam as a job of its own.
bool printLandUseDocument(const QTextDocument &doc, PrintSeam &seam, const PageFurniture &furniture,
                          QString *error);

} // namespace urbix
