#pragma once

#include <QPointer>
#include <QString>

namespace urbix {

class LandUseWindow;
class Messages;
class PlanningRow;
class TermsDialog;
class TermsPreview;

// The three windows of the building-terms report and what they do together: the report of one
// block's terms, the land-use window and printing. They are loaded together, hidden, before the
// main window, and live until the program ends; the main window owns this set.
// Each window may be unloaded on its own; an accessor then answers nullptr. The terms dialog is
// also discarded by its close box, and the next report makes it anew.
class ReportWindows
{
public:
    // Loads, hidden and in this order: the printable copy, the terms dialog, the land-use window.
    ReportWindows(const QString &dataFolder, Messages &messages);
    ~ReportWindows();  // unloads whatever is still loaded

    ReportWindows(const ReportWindows &) = delete;
    ReportWindows &operator=(const ReportWindows &) = delete;

    TermsPreview *preview() const;
    TermsDialog *dialog() const;
    LandUseWindow *landUse() const;

    void unloadPreview();
    void unloadDialog();
    void unloadLandUse();

    // The report: reads the terms of block blockId (an otcn_id as text) and shows them in the
    // terms dialog, modeless; the printable copy and the land-use window are filled too.
    // A failure to read them is told to the user; the dialog and the land-use window are then
    // hidden, so that no earlier block's terms look current. Returns whether terms were shown.
    bool showBlockTerms(const QString &blockId);
    // The same without showing the dialog: both forms and the land-use window filled.
    bool fillBlockTerms(const QString &blockId);

    // Fills both forms and the land-use document from a row, without showing anything.
    // Returns the land-use message to tell the user, if any.
    QString fillReport(const PlanningRow &row);

    // "Αναλυτικές Χρήσεις >>": the land-use window, modeless.
    void showLandUse();

    // "Εκτύπωση": the terms page, then on request the land-use document.
    void printReport();

    // "Αποθήκευση σε PDF…" of the terms dialog: the terms page as it prints, written to a PDF file
    // asked for in a file dialog.
    void saveReportPdf();
    // "Προεπισκόπηση εκτύπωσης…": the terms page as it would print, with the choice of printer and
    // paper.
    void previewReport();

private:
    TermsDialog *ensureDialog();
    bool report(const QString &blockId, bool show);

    QString mDataFolder;
    Messages &mMessages;
    QPointer<TermsPreview> mPreview;
    QPointer<TermsDialog> mDialog;
    QPointer<LandUseWindow> mLandUse;
};

} // namespace urbix
