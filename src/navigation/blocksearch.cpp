#include "navigation/blocksearch.h"

#include "map/mapwidget.h"
#include "mapdata/layertable.h"
#include "navigation/selectedblocks.h"
#include "ui/messages.h"

namespace urbix {

namespace {
const QString kSearchRefused = QStringLiteral("Η αναζήτηση οικοδομικού τετραγώνου δεν μπορεί να γίνει: ");

QString textLiteral(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}
} // namespace

QString blockSearchExpression(const QString &text, const QString &code)
{
    return QStringLiteral("otno = ") + textLiteral(text) + QStringLiteral(" AND per_map = ")
        + textLiteral(code);
}

QString blockNotFoundMessage()
{
    return QStringLiteral("Δεν βρέθηκε Οικοδομικό Τετράγωνο με τα κριτήρια που δώσατε");
}

QString blockLayerMissingMessage()
{
    return kSearchRefused + QStringLiteral("το σχέδιο δεν έχει τα Οικοδομικά τετράγωνα (ot.shp).");
}

QString blockFieldMissingMessage(const QString &field)
{
    return kSearchRefused
        + QStringLiteral("τα Οικοδομικά τετράγωνα (ot.shp) του σχεδίου δεν έχουν το πεδίο %1.")
              .arg(field);
}

int BlockSearch::search(const QString &text, const QString &code)
{
    if (text.isEmpty())
        return 0;
    const mapkit::MapLayer *blocks = mMap.layers().item(layername::Ot);
    // What the plan lacks is told as such, not as a block that the user's numbers missed.
    QString lack;
    if (!blocks) {
        lack = blockLayerMissingMessage();
    } else {
        const QStringList fields = blocks->fieldNames();
        for (const QString &field : {QStringLiteral("otno"), QStringLiteral("per_map")}) {
            if (!fields.contains(field, Qt::CaseInsensitive)) {
                lack = blockFieldMissingMessage(field);
                break;
            }
        }
    }
    // Where the plan's fields do not take the typed text (a number field and a text that is no
    // number), nothing is found; the set then stands empty.
    mSelection.replace(lack.isEmpty() ? blocks->searchExpression(blockSearchExpression(text, code))
                                      : mapkit::Recordset());
    const int found = mSelection.records()->count();
    if (!lack.isEmpty())
        mMessages.inform(lack);
    else if (found == 0)
        mMessages.inform(blockNotFoundMessage());
    mMap.refresh();
    return found;
}

} // namespace urbix
