#pragma once
// One row read from the planning database: its fields by name, each null or a typed value.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <variant>

class QDataStream;

namespace urbix {

// A field value as read from the file, typed from its column.
class PlanningValue {
public:
    enum class Kind { Null, Number, Text, DateTime };

    PlanningValue() = default;                                   // null
    static PlanningValue integer(std::int64_t value, QString columnType);
    static PlanningValue single(float value);
    static PlanningValue real(double value, QString columnType = QStringLiteral("double"));
    static PlanningValue dateTime(double jetDays);
    static PlanningValue text(QString value, QString columnType = QStringLiteral("text"));

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Number; }

    // The value as a number: Number as is, DateTime as days since 1899-12-30, a Text that holds a
    // plain number as that number; 0 otherwise. *ok tells whether there was a number.
    double toNumber(bool *ok = nullptr) const;

    // The date of a DateTime value; invalid for other kinds.
    QDateTime toDateTime() const;

    // The text form under the given locale (see textform.h); a text unchanged; empty for null.
    QString toText(const QLocale &locale = QLocale()) const;

    // The Jet type of the column the value came from ("long", "integer", "double", "single",
    // "datetime", "text", "memo", ...); empty for null.
    QString columnType() const { return mColumnType; }

    // The value exactly as read (kind, bits, column type), for the database reader's worker process
    // and back.
    friend QDataStream &operator<<(QDataStream &out, const PlanningValue &value);
    friend QDataStream &operator>>(QDataStream &in, PlanningValue &value);

private:
    struct Date {
        double days;
    };
    std::variant<std::monostate, std::int64_t, float, double, Date, QString> mValue;
    QString mColumnType;
};

class PlanningRow {
public:
    void append(const QString &field, const PlanningValue &value);

    // Field names in column order.
    QStringList fieldNames() const;
    int fieldCount() const { return int(mFields.size()); }

    // Names compare without regard to case, as in the database. A field the row does not have counts
    // as null; contains() tells the two apart.
    bool contains(const QString &field) const;
    bool isNull(const QString &field) const;
    PlanningValue value(const QString &field) const;
    PlanningValue valueAt(int index) const;

private:
    int indexOf(const QString &field) const;

    QVector<QString> mNames;
    QVector<PlanningValue> mFields;
};

QDataStream &operator<<(QDataStream &out, const PlanningRow &row);
QDataStream &operator>>(QDataStream &in, PlanningRow &row);

} // namespace urbix
