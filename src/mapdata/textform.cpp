/*
 * Writes numbers and dates as the user reads them. A finite floating-point number other than zero
 * goes through std::to_chars to digits and an exponent, from there to plain ASCII text, and last
 * to the locale's symbols; integers join at that last step. A Jet day count becomes a QDateTime,
 * which is then formatted by the locale. The functions keep no state of their own.
 */
#include "mapdata/textform.h"

#include <charconv>
#include <cmath>
#include <string>

namespace urbix {

namespace {

constexpr int kMaxTypedDigits = 15;

// Digits and decimal exponent of a value written as d.ddd e±x by to_chars.
struct Decimal {
    bool negative = false;
    std::string digits;   // significant digits, no leading or trailing zeros
    int exponent = 0;     // of the first digit
};

// For example, -1.25e+03 becomes negative, digits 125, exponent 3; the point is dropped because
// the exponent alone places it.
Decimal parseScientific(const char *begin, const char *end)
{
    Decimal d;
    const char *p = begin;
    if (p < end && *p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    }
    // from_chars takes a minus sign but no plus, so a plus is stepped over.
    if (p < end && *p == 'e')
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, d.exponent);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// "ddd.ddd" without exponent; '.' and '-' are replaced by the locale's symbols afterwards.
std::string plain(const Decimal &d)
{
    std::string out = d.negative ? "-" : "";
    const int n = int(d.digits.size());
    if (d.exponent < 0) {
        // Digits 125 with exponent -3 need two zeros after the point: 0.00125.
        out += "0.";
        out.append(std::size_t(-d.exponent - 1), '0');
        out += d.digits;
    } else if (d.exponent >= n - 1) {
        // Digits 12 with exponent 4 lack three places: 12000.
        out += d.digits;
        out.append(std::size_t(d.exponent - (n - 1)), '0');
    } else {
        // Digits 125 with exponent 1 split after the second: 12.5.
        out += d.digits.substr(0, std::size_t(d.exponent + 1));
        out += '.';
        out += d.digits.substr(std::size_t(d.exponent + 1));
    }
    return out;
}

QString localized(const std::string &text, const QLocale &locale)
{
    const QString zero = locale.zeroDigit();
    // A zero digit of two UTF-16 units cannot be counted up in one QChar, so ASCII digits stay.
    const bool asciiDigits = zero == QLatin1String("0") || zero.size() != 1;
    QString out;
    for (char c : text) {
        if (c == '.')
            out += locale.decimalPoint();
        else if (c == '-')
            out += locale.negativeSign();
        else if (asciiDigits)
            out += QLatin1Char(c);
        else
            out += QChar(char16_t(zero.at(0).unicode() + (c - '0')));
    }
    return out;
}

// T decides what is shortest: 0.8f gives 8e-01 as a float, but widened to double it would need
// many more digits.
template <typename T>
Decimal shortest(T value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return parseScientific(buf, r.ptr);
}

} // namespace

QString doubleText(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return locale.toString(value);
    if (value == 0)
        return localized("0", locale);   // also for -0, which nobody types
    Decimal d = shortest(value);
    if (int(d.digits.size()) > kMaxTypedDigits) {
        char buf[64];
        // The precision counts digits after the point, hence one less than 15.
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                     kMaxTypedDigits - 1);
        d = parseScientific(buf, r.ptr);
    }
    return localized(plain(d), locale);
}

QString singleText(float value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return locale.toString(double(value));
    if (value == 0)
        return localized("0", locale);
    return localized(plain(shortest(value)), locale);
}

QString integerText(std::int64_t value, const QLocale &locale)
{
    return localized(std::to_string(value), locale);
}

QDateTime jetDateTime(double days)
{
    if (!std::isfinite(days) || days < -657434.0 || days >= 2958466.0)   // 0100-01-01 .. 9999-12-31
        return {};
    // Cut toward zero, so -1.25 is day -1 and a quarter: 1899-12-29 06:00.
    const double whole = std::trunc(days);
    qint64 msecs = std::llround(std::fabs(days - whole) * 86400000.0);
    const QDate epoch(1899, 12, 30);
    QDate date = epoch.addDays(qint64(whole));
    if (msecs >= 86400000) {   // rounding reached the next midnight
        msecs -= 86400000;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QString dateTimeText(const QDateTime &value, const QLocale &locale)
{
    if (!value.isValid())
        return {};
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Two-digit years make 1923 and 2023 look alike; planning dates span more than a century.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QString text = locale.toString(value.date(), format);
    const QTime time = value.time();
    if (time != QTime(0, 0)) {
        // The long form has seconds but can also name the time zone as t, which is cut out.
        QString timeFormat = locale.timeFormat(QLocale::LongFormat);
        timeFormat.remove(QLatin1String(" t")).remove(QLatin1Char('t'));
        text += QLatin1Char(' ') + locale.toString(time, timeFormat.trimmed());
    }
    return text;
}

} // namespace urbix
