#include "navigation/blocksearch.h"

#include "map/mapwidget.h"
#include "mapdata/layertable.h"
#include "navigation/selectedblocks.h"
#include "ui/messages.h"

namespace urbix {

namespace {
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

int BlockSearch::search(const QString &text, const QString &code)
{
    if (text.isEmpty())
        return 0;
    const mapkit::MapLayer *blocks = mMap.layers().item(layername::Ot);
    // Without a block layer, or where the plan's fields do not take the typed text (a number
    // field and a text that is no number), nothing is found; the set then stands empty.
    mSelection.replace(blocks ? blocks->searchExpression(blockSearchExpression(text, code))
                              : mapkit::Recordset());
    const int found = mSelection.records()->count();
    if (found == 0)
        mMessages.inform(blockNotFoundMessage());
    mMap.refresh();
    return found;
}

} // namespace urbix
