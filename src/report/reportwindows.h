#pragma once

#include <QPointer>
#include <QString>

namespace urbix {

class LandUseWindow;
class Messages;
class TermsDialog;
class TermsPreview;

// The three windows of the building-terms report. They are loaded together, hidden, before the
// main window, and live until the program ends; the main window owns this set.
// Each window may be unloaded on its own; an accessor then answers nullptr.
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

private:
    QPointer<TermsPreview> mPreview;
    QPointer<TermsDialog> mDialog;
    QPointer<LandUseWindow> mLandUse;
};

} // namespace urbix
