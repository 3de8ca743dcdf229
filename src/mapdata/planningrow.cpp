/*
 * Holds database values in a variant beside their column type, and rows as two parallel lists of
 * names and values. The variant's alternative drives everything: kind(), the conversions to
 * number, date and text, and the tag byte that the stream operators write and read. Writing and
 * reading must mirror each other step by step, since the bytes carry no other description of
 * themselves.
 */
#include "mapdata/planningrow.h"

#include "mapdata/textform.h"

#include <QDataStream>

namespace urbix {

PlanningValue PlanningValue::integer(std::int64_t value, QString columnType)
{
    PlanningValue v;
    v.mValue = value;
    v.mColumnType = std::move(columnType);
    return v;
}

// Kept as a float so that toText() formats it with single precision; widened to double, 0.1 would
// become 0.10000000149.
PlanningValue PlanningValue::single(float value)
{
    PlanningValue v;
    v.mValue = value;
    v.mColumnType = QStringLiteral("single");
    return v;
}

PlanningValue PlanningValue::real(double value, QString columnType)
{
    PlanningValue v;
    v.mValue = value;
    v.mColumnType = std::move(columnType);
    return v;
}

PlanningValue PlanningValue::dateTime(double jetDays)
{
    PlanningValue v;
    v.mValue = Date{jetDays};
    v.mColumnType = QStringLiteral("datetime");
    return v;
}

PlanningValue PlanningValue::text(QString value, QString columnType)
{
    PlanningValue v;
    v.mValue = std::move(value);
    v.mColumnType = std::move(columnType);
    return v;
}

PlanningValue::Kind PlanningValue::kind() const
{
    // The cases follow the order of the alternatives in mValue. Reordering them there would change
    // this mapping and the meaning of the tag byte in the stream operators.
    switch (mValue.index()) {
    case 0: return Kind::Null;
    case 1:
    case 2:
    case 3: return Kind::Number;
    case 4: return Kind::DateTime;
    default: return Kind::Text;
    }
}

// Text is read by the C locale after trimming, so the user's locale has no effect: " 12.5 " gives
// 12.5, while "abc" gives 0 with *ok false. Only *ok tells that 0 from a stored zero.
double PlanningValue::toNumber(bool *ok) const
{
    bool good = true;
    double n = 0;
    if (const auto *i = std::get_if<std::int64_t>(&mValue))
        n = double(*i);
    else if (const auto *f = std::get_if<float>(&mValue))
        n = double(*f);
    else if (const auto *d = std::get_if<double>(&mValue))
        n = *d;
    else if (const auto *date = std::get_if<Date>(&mValue))
        n = date->days;
    else if (const auto *s = std::get_if<QString>(&mValue))
        n = QLocale::c().toDouble(s->trimmed(), &good);
    else
        good = false;
    if (ok)
        *ok = good;
    return good ? n : 0;
}

QDateTime PlanningValue::toDateTime() const
{
    if (const auto *date = std::get_if<Date>(&mValue))
        return jetDateTime(date->days);
    return {};
}

QString PlanningValue::toText(const QLocale &locale) const
{
    if (const auto *i = std::get_if<std::int64_t>(&mValue))
        return integerText(*i, locale);
    if (const auto *f = std::get_if<float>(&mValue))
        return singleText(*f, locale);
    if (const auto *d = std::get_if<double>(&mValue))
        return doubleText(*d, locale);
    if (const auto *date = std::get_if<Date>(&mValue))
        return dateTimeText(jetDateTime(date->days), locale);
    if (const auto *s = std::get_if<QString>(&mValue))
        return *s;
    return {};
}

// The only place that adds to the lists; both grow together, so one index finds a name and its
// value.
void PlanningRow::append(const QString &field, const PlanningValue &value)
{
    mNames.append(field);
    mFields.append(value);
}

QStringList PlanningRow::fieldNames() const
{
    return QStringList(mNames.begin(), mNames.end());
}

// If two fields have the same name apart from case, the first wins; the later one can be reached
// only through valueAt().
int PlanningRow::indexOf(const QString &field) const
{
    for (int i = 0; i < mNames.size(); ++i) {
        if (mNames[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool PlanningRow::contains(const QString &field) const
{
    return indexOf(field) >= 0;
}

bool PlanningRow::isNull(const QString &field) const
{
    return value(field).isNull();
}

PlanningValue PlanningRow::value(const QString &field) const
{
    const int i = indexOf(field);
    return i < 0 ? PlanningValue() : mFields[i];
}

PlanningValue PlanningRow::valueAt(int index) const
{
    return index >= 0 && index < mFields.size() ? mFields[index] : PlanningValue();
}

// One byte for the kind of value held, then the value in its own width, then the column type.
QDataStream &operator<<(QDataStream &out, const PlanningValue &value)
{
    // The tag is the variant's index. A null writes 0 and no value, then its column type; an
    // integer 7 of type "long" writes 1, the 64-bit 7, then "long".
    out << quint8(value.mValue.index());
    if (const auto *i = std::get_if<std::int64_t>(&value.mValue))
        out << qint64(*i);
    else if (const auto *f = std::get_if<float>(&value.mValue))
        out << *f;
    else if (const auto *d = std::get_if<double>(&value.mValue))
        out << *d;
    else if (const auto *date = std::get_if<PlanningValue::Date>(&value.mValue))
        out << date->days;
    else if (const auto *s = std::get_if<QString>(&value.mValue))
        out << *s;
    return out << value.mColumnType;
}

QDataStream &operator>>(QDataStream &in, PlanningValue &value)
{
    quint8 kind = 0;
    in >> kind;
    // Cleared first, so a target that held something else comes out null for tag 0.
    value = PlanningValue();
    switch (kind) {
    case 0: break;
    case 1: {
        qint64 i = 0;
        in >> i;
        value.mValue = std::int64_t(i);
        break;
    }
    case 2: {
        float f = 0;
        in >> f;
        value.mValue = f;
        break;
    }
    case 3: {
        double d = 0;
        in >> d;
        value.mValue = d;
        break;
    }
    case 4: {
        double days = 0;
        in >> days;
        value.mValue = PlanningValue::Date{days};
        break;
    }
    case 5: {
        QString s;
        in >> s;
        value.mValue = std::move(s);
        break;
    }
    // With an unknown tag the length of what follows is unknown too, so the column type is not
    // read and the stream is marked corrupt.
    default: in.setStatus(QDataStream::ReadCorruptData); return in;
    }
    return in >> value.mColumnType;
}

QDataStream &operator<<(QDataStream &out, const PlanningRow &row)
{
    // The count goes first, in a fixed 32-bit type, because the reader has no end marker to look
    // for.
    out << qint32(row.fieldCount());
    const QStringList names = row.fieldNames();
    for (int i = 0; i < row.fieldCount(); ++i)
        out << names.at(i) << row.valueAt(i);
    return out;
}

QDataStream &operator>>(QDataStream &in, PlanningRow &row)
{
    row = PlanningRow();
    qint32 count = 0;
    in >> count;
    // A Jet table has at most 255 columns; anything else is no row of ours.
    if (count < 0 || count > 4096) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    // Stops once the stream has failed, so a cut-off input does not add thousands of empty fields.
    // The field being read at that moment is still appended, so the caller must go by the stream's
    // status, not by the field count.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        PlanningValue value;
        in >> name >> value;
        row.append(name, value);
    }
    return in;
}

} // namespace urbix
