#pragma once
// The text form in which the program shows a value read from the planning database.
//
// Numbers are written in their shortest plain decimal form: no exponent, no leading zeros or blanks,
// no thousands separators, and the decimal separator and minus sign of the locale ("0,8" under Greek).
// A double whose shortest round-trip form carries binary noise (more than 15 significant digits, as in
// 0.1 + 0.2 = 0.30000000000000004) is shown with the 15 significant digits that the number was typed
// with ("0,3"). A Single is written as a float (0.8f is "0,8", not "0,800000011920929").
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

namespace urbix {

QString doubleText(double value, const QLocale &locale = QLocale());
QString singleText(float value, const QLocale &locale = QLocale());
QString integerText(std::int64_t value, const QLocale &locale = QLocale());

// A Jet Date/Time: whole days since 1899-12-30, the fraction the time of day (for negative values the
// fraction still counts forward from midnight). Invalid when the value lies outside years 100..9999.
QDateTime jetDateTime(double days);

// The locale's short date form, always with a four-digit year; a time of day other than midnight
// follows after a blank in the locale's time form with seconds. Empty for an invalid date.
QString dateTimeText(const QDateTime &value, const QLocale &locale = QLocale());

} // namespace urbix
