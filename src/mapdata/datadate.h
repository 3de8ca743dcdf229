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

} // namespace urbix
