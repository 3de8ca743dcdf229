#include "mapdata/datadate.h"

namespace urbix {

QString updateDatePrefix()
{
    return QStringLiteral("Ενημέρωση:");
}

PlanningResult<QString> updateDateText(const PlanningRow &row, const QLocale &locale)
{
    using Reason = PlanningFailure::Reason;
    const QString field = QStringLiteral("Date");
    if (!row.contains(field))
        return PlanningFailure(Reason::MissingField, QStringLiteral("table datadate has no field Date"));
    const PlanningValue value = row.value(field);
    if (value.isNull())
        return PlanningFailure(Reason::NullValue, QStringLiteral("the update date is empty"));
    return updateDatePrefix() + value.toText(locale);
}

PlanningResult<QString> readUpdateDateText(const QString &dataFolder, const QLocale &locale)
{
    const PlanningRowResult row = queryFirstRow(dataFolder, updateDateStatement());
    if (!row.isValid())
        return row.failure();
    return updateDateText(row.value(), locale);
}

} // namespace urbix
