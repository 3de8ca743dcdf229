#pragma once
// The update date shown in the main window: "Ενημέρωση:" followed directly by the text form of
// field Date of the first row of table datadate (a date in the short date form, a text unchanged).
#include "mapdata/planningdb.h"

#include <QLocale>
#include <QString>

namespace urbix {

// The caption prefix, without a blank after the colon.
QString updateDatePrefix();

// The caption for the first row of "select * from datadate" on dataFolder's database, or the failure
// (no file, no table or row, no field Date, or Date null: the caller then shows nothing new).
PlanningResult<QString> readUpdateDateText(const QString &dataFolder, const QLocale &locale = QLocale());

// The caption for an already read row (the same rules, without reading).
PlanningResult<QString> updateDateText(const PlanningRow &row, const QLocale &locale = QLocale());

// Why the update date of dataFolder was not read, for the user, in Greek and without a closing
// full stop: no file, a file that cannot be opened or is empty, not a Jet database, a damaged
// file, no table datadate, no row in it, no field Date, an empty date.
QString updateDateFailureReason(const PlanningFailure &failure, const QString &dataFolder);

} // namespace urbix
