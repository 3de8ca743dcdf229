#include "mapdata/layerstack.h"

#include "mapdata/datadate.h"
#include "ui/messages.h"

#include <QLineEdit>

namespace urbix {

bool showUpdateDate(QLineEdit *box, const QString &dataFolder, Messages &messages)
{
    const PlanningResult<QString> text = readUpdateDateText(dataFolder);
    if (!text.isValid()) {
        // Nothing later depends on the date: say once which file failed and go on.
        messages.inform(updateDateFailedMessage(text.failure(), dataFolder));
        return false;
    }
    if (box)
        box->setText(text.value());
    return true;
}

} // namespace urbix
