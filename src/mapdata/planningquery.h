#pragma once
// The statements the planning database is read with, and how a stored field is compared with the
// value a statement names.
//
// The Jet library reads pages and rows; which row a statement means is decided here, by this
// program, for every row the reader looks at (through an index or by the scan). The one form read:
//
//     select * from TABLE [where COLUMN = VALUE]
//     select COLUMN, COLUMN... from TABLE [where COLUMN = VALUE]
//
// Keywords and names compare without regard to case; a name may be written in brackets
// ([Table 1]); VALUE is a number (digits, an optional sign and decimal point, an optional exponent)
// or text in single or double quotes (a quote doubled stands for itself); a ';' may end it.
//
// What "equal" means, by the Jet type of the column (a NULL field equals nothing):
// - Byte, Integer, Long: the value is exactly that whole number ("5" and "5.0" match 5, "5.5"
//   matches nothing).
// - Currency (stored as a count of 1/10000): the value, taken as an exact decimal, is that amount;
//   "12.5" matches 12.5000, a value with a non-zero fifth decimal matches nothing. No rounding.
// - Single: the value rounded to the nearest Single equals the stored Single: the row holds what
//   typing that value into the column would have stored ("0.8" matches the Single 0.8, which is
//   0.800000011920929 as a double; so does "0.80000001", which rounds to the same Single; "0.81"
//   does not). No tolerance beyond that rounding; -0 equals 0.
// - Double: the value rounded to the nearest Double equals the stored Double (-0 equals 0).
// - Date/Time: a number is the stored value in days since 1899-12-30 (as a Double); quoted text in
//   ISO form (2024-05-31, 2024-05-31 14:30, 2024-05-31T14:30:15) is the stored date and time to
//   the millisecond.
// - Text, Memo, replication id: the same text without regard to case (as Access compares);
//   a number matches a text that is the same number written as a plain decimal.
// - Numeric: the same decimal number.
// - Boolean: 0 is No, any other whole number Yes; 'true' / 'false' as text.
// - OLE and anything else: never equal.
// For the number types a quoted value that holds a number is that number; other text matches
// nothing.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace urbix {

struct QueryLiteral {
    QString text;          // without quotes, doubled quotes made single
    bool quoted = false;
};

struct QueryCondition {
    QString column;
    QueryLiteral value;
};

struct SelectStatement {
    QString table;
    QStringList columns;   // empty for '*'
    std::optional<QueryCondition> condition;
};

// The statement in the form above; nothing for any other text.
std::optional<SelectStatement> parseSelect(const QString &statement);

// The value as a whole number, as a count of 1/10000 (Currency), as the nearest Double or Single;
// nothing when it is not one (or does not fit).
std::optional<std::int64_t> literalInteger(const QueryLiteral &literal);
std::optional<std::int64_t> literalCurrency(const QueryLiteral &literal);
std::optional<double> literalDouble(const QueryLiteral &literal);
std::optional<float> literalSingle(const QueryLiteral &literal);

// One field of a row as read: its Jet column type, whether it is NULL, its stored bytes (the fixed
// types, little-endian) and its text (Text, Memo, replication id, Numeric). A Boolean is never NULL;
// its value is in boolean.
struct StoredField {
    int jetType = 0;
    bool null = true;
    bool boolean = false;
    QByteArray raw;
    QString text;
};

// Whether the field holds the value, as described above.
bool fieldEquals(const StoredField &field, const QueryLiteral &literal);

} // namespace urbix
