#pragma once

#include <QDate>
#include <QString>

namespace mapkit {

// One attribute value of a record: typed, with a text form. Null (no value) is distinct from an
// empty text or zero; the shapefile reader turns empty DBF texts into null.
class Value
{
public:
    enum class Type { Null, Integer, Real, String, Date };

    Value() = default;
    static Value fromInteger(qint64 v);
    static Value fromReal(double v);
    static Value fromString(const QString &v);
    static Value fromDate(QDate v);

    Type type() const { return mType; }
    bool isNull() const { return mType == Type::Null; }

    // Text form: integers plainly, reals in their shortest exact form as plain decimals
    // ("12.5", "300", "100000", "0.00001"; never an exponent), dates as
    // yyyy-MM-dd, texts as they are; null gives the empty text.
    QString toString() const;
    // Number form: numbers as they are, texts parsed (C locale), 0 when there is no number.
    double toDouble(bool *ok = nullptr) const;

    bool operator==(const Value &other) const;

private:
    Type mType = Type::Null;
    qint64 mInt = 0;
    double mReal = 0.0;
    QString mText;   // string values; dates keep their julian day in mInt
};

} // namespace mapkit
