#include "report/reportwindows.h"

#include "report/landusewindow.h"
#include "report/termsdialog.h"
#include "report/termspreview.h"

namespace urbix {

ReportWindows::ReportWindows(const QString &dataFolder, Messages &messages)
    : mPreview(new TermsPreview(dataFolder, messages))
    , mDialog(new TermsDialog(dataFolder, messages))
    , mLandUse(new LandUseWindow(dataFolder, messages))
{
}

ReportWindows::~ReportWindows()
{
    unloadDialog();
    unloadLandUse();
    unloadPreview();
}

TermsPreview *ReportWindows::preview() const
{
    return mPreview;
}

TermsDialog *ReportWindows::dialog() const
{
    return mDialog;
}

LandUseWindow *ReportWindows::landUse() const
{
    return mLandUse;
}

void ReportWindows::unloadPreview()
{
    delete mPreview.data();
}

void ReportWindows::unloadDialog()
{
    delete mDialog.data();
}

void ReportWindows::unloadLandUse()
{
    delete mLandUse.data();
}

} // namespace urbix
