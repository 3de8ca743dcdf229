/*
 * Builds typed values, then converts and compares them by switching on the type tag. Integers and
 * dates share mInt, so the tag alone tells a count from a day.
 */
#include "map/value.h"

namespace mapkit {

Value Value::fromInteger(qint64 v)
{
    Value r;
    r.mType = Type::Integer;
    r.mInt = v;
    return r;
}

Value Value::fromReal(double v)
{
    Value r;
    r.mType = Type::Real;
    r.mReal = v;
    return r;
}

Value Value::fromString(const QString &v)
{
    Value r;
    r.mType = Type::String;
    r.mText = v;
    return r;
}

Value Value::fromDate(QDate v)
{
    // An invalid date becomes null, so a value of type Date has a valid day behind it.
    if (!v.isValid())
        return {};
    Value r;
    r.mType = Type::Date;
    r.mInt = v.toJulianDay();
    return r;
}

QString Value::toString() const
{
    switch (mType) {
    case Type::Null:
        return QString();
    case Type::Integer:
        return QString::number(mInt);
    case Type::Real:
        // Plain decimals, never an exponent: an identifier stored as a real (100000.0) must
        // read "100000", not "1e+05".
        if (mReal == 0.0)
            return QStringLiteral("0");   // also for -0
        return QString::number(mReal, 'f', QLocale::FloatingPointShortest);
    case Type::String:
        return mText;
    case Type::Date:
        return QDate::fromJulianDay(mInt).toString(Qt::ISODate);
    }
    return QString();
}

double Value::toDouble(bool *ok) const
{
    bool good = true;
    double v = 0.0;
    switch (mType) {
    case Type::Null:
        good = false;
        break;
    case Type::Integer:
    // A date counts as its Julian day: 1 January 2000 gives 2451545.
    case Type::Date:
        v = double(mInt);
        break;
    case Type::Real:
        v = mReal;
        break;
    case Type::String:
        // Surrounding spaces are accepted, but "12,5" fails and gives 0 with ok false.
        v = mText.trimmed().toDouble(&good);
        if (!good)
            v = 0.0;
        break;
    }
    if (ok)
        *ok = good;
    return v;
}

bool Value::operator==(const Value &other) const
{
    // Types are not converted for comparison: integer 5 and real 5.0 differ, although both read
    // "5".
    if (mType != other.mType)
        return false;
    switch (mType) {
    case Type::Null:
        return true;
    case Type::Integer:
    case Type::Date:
        return mInt == other.mInt;
    case Type::Real:
        return mReal == other.mReal;
    case Type::String:
        return mText == other.mText;
    }
    return false;
}

} // namespace mapkit
