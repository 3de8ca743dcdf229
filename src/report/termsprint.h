#pragma once
// Printing the building-terms report: the printable copy as one page, the land-use document as
// a job of its own.
#include <QString>

class QPrinter;
class QTextDocument;
class QWidget;

namespace urbix {

class PrintSeam;

// Draws page (the printable copy) on printer as one page at its true size, centred across the
// paper under the top margin. Texts and rules are drawn as such, never as a picture.
// False when the printer does not start.
bool printTermsPage(QWidget &page, QPrinter &printer);

// The same through seam, as a job of its own that ends at once. *error says why it failed.
bool printTermsPage(QWidget &page, PrintSeam &seam, QString *error);

// Prints a land-use document through seam as a job of its own, laid out on the paper and margins
// the document asks for.
bool printLandUseDocument(const QTextDocument &doc, PrintSeam &seam, QString *error);

} // namespace urbix
