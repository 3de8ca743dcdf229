#pragma once
// The printed pages of the building-terms report written to PDF files without showing a window:
// for urbix-report and for callers that serve them (a QApplication must exist; the pages are laid
// out as the windows lay them out, off screen).
#include <QDate>
#include <QString>

namespace urbix {

class ReportWindows;

// Writes the terms page of the block last filled into reports, as it prints, to pdfFile (A4).
// Returns an error text in Greek, or empty.
QString writeTermsPdf(ReportWindows &reports, const QString &pdfFile,
                      const QDate &issued = QDate::currentDate());
// Writes the land-use document of the block last filled into reports, as it prints, to pdfFile.
// An error when the block has none.
QString writeLandUsePdf(ReportWindows &reports, const QString &pdfFile,
                        const QDate &issued = QDate::currentDate());

// The same for block blockId (an otcn_id) of the plan in dataFolder.
QString writeTermsPdf(const QString &dataFolder, const QString &blockId, const QString &pdfFile,
                      const QDate &issued = QDate::currentDate());
QString writeLandUsePdf(const QString &dataFolder, const QString &blockId, const QString &pdfFile,
                        const QDate &issued = QDate::currentDate());

} // namespace urbix
