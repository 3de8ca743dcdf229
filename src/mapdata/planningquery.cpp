#include "mapdata/planningquery.h"

#include "mapdata/textform.h"

#include <QDateTime>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace urbix {

namespace {

// Jet column types (as the file stores them).
enum : int {
    kBoolean = 0x01,
    kByte = 0x02,
    kInteger = 0x03,
    kLong = 0x04,
    kCurrency = 0x05,
    kSingle = 0x06,
    kDouble = 0x07,
    kDateTime = 0x08,
    kText = 0x0A,
    kMemo = 0x0C,
    kReplicationId = 0x0F,
    kNumeric = 0x10,
};

struct Token {
    enum class Kind { Word, Name, Number, String, Symbol, End } kind = Kind::End;
    QString text;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The statement cut into tokens; nothing for a character that no token starts with, a bracket or
// quote that is not closed, or a number run into letters.
std::optional<std::vector<Token>> tokens(const QString &s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        if (c == QLatin1Char('[')) {
            const int close = int(s.indexOf(QLatin1Char(']'), i + 1));
            if (close < 0 || close == i + 1)
                return std::nullopt;
            t.kind = Token::Kind::Name;
            t.text = s.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            t.kind = Token::Kind::String;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    return std::nullopt;
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        t.text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += s.at(j++);
            }
            i = j + 1;
        } else if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-')) {
            static const QRegularExpression number(
                QStringLiteral("[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?"));
            const QRegularExpressionMatch m = number.match(s, i, QRegularExpression::NormalMatch,
                                                           QRegularExpression::AnchorAtOffsetMatchOption);
            if (!m.hasMatch())
                return std::nullopt;
            t.kind = Token::Kind::Number;
            t.text = m.captured(0);
            i += int(m.capturedLength(0));
            if (i < n && isWordChar(s.at(i)))
                return std::nullopt;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(s.at(j)))
                ++j;
            t.kind = Token::Kind::Word;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('*') || c == QLatin1Char(',') || c == QLatin1Char('=') || c == QLatin1Char(';')) {
            t.kind = Token::Kind::Symbol;
            t.text = c;
            ++i;
        } else {
            return std::nullopt;
        }
        out.push_back(std::move(t));
    }
    out.push_back(Token{});
    return out;
}

// A number written as digits × 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

std::optional<Decimal> decimal(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,6}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    Decimal d;
    d.negative = m.captured(1) == QLatin1String("-");
    d.digits = (m.captured(2) + m.captured(3)).toStdString();
    d.exponent = m.captured(4).toLong() - long(m.capturedLength(3));
    return d;
}

// The number a literal gives (quoted text that holds a number counts as that number).
std::optional<Decimal> literalDecimal(const QueryLiteral &literal)
{
    return decimal(literal.text);
}

// digits × 10^(exponent + shift) as a 64-bit integer, when it is a whole number that fits.
std::optional<std::int64_t> scaled(const Decimal &d, long shift)
{
    std::string digits = d.digits;
    const long e = d.exponent + shift;
    if (e < 0) {
        const std::size_t drop = std::size_t(-e);
        const std::size_t keep = digits.size() > drop ? digits.size() - drop : 0;
        if (digits.find_first_not_of('0', keep) != std::string::npos)
            return std::nullopt;   // a fraction that is not zero
        digits.resize(keep);
    }
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos)
        return 0;
    digits.erase(0, lead);
    if (e > 0) {
        if (e > 19)
            return std::nullopt;
        digits.append(std::size_t(e), '0');
    }
    if (digits.size() > 19)
        return std::nullopt;
    unsigned __int128 v = 0;
    for (const char c : digits)
        v = v * 10 + unsigned(c - '0');
    const unsigned __int128 top = (unsigned __int128)(1) << 63;
    if (v > (d.negative ? top : top - 1))
        return std::nullopt;
    return d.negative ? std::int64_t(-(__int128)v) : std::int64_t(v);
}

// The shortest exact form of a decimal ("-125e-1" for -12.50), to compare two written numbers.
std::string canonical(Decimal d)
{
    const std::size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos)
        return "0";
    d.digits.erase(0, lead);
    while (d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    return (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
}

template <typename T>
std::optional<T> nearest(const QueryLiteral &literal)
{
    if (!literalDecimal(literal))
        return std::nullopt;
    std::string text = literal.text.trimmed().toStdString();
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    T value{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;   // also out of range
    return value;
}

template <typename T>
std::optional<T> stored(const StoredField &field)
{
    if (field.raw.size() != qsizetype(sizeof(T)))
        return std::nullopt;
    T value;
    std::memcpy(&value, field.raw.constData(), sizeof(T));   // the file is little-endian, so are we
    return value;
}

template <typename T>
bool integerEquals(const StoredField &field, const QueryLiteral &literal)
{
    const std::optional<T> s = stored<T>(field);
    const std::optional<std::int64_t> v = literalInteger(literal);
    return s && v && std::int64_t(*s) == *v;
}

bool dateEquals(const StoredField &field, const QueryLiteral &literal)
{
    const std::optional<double> days = stored<double>(field);
    if (!days)
        return false;
    if (!literal.quoted || literalDecimal(literal)) {
        const std::optional<double> v = literalDouble(literal);
        return v && *v == *days;
    }
    QString text = literal.text.trimmed();
    QDateTime wanted;
    if (text.size() == 10) {
        wanted = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    } else {
        text.replace(QLatin1Char(' '), QLatin1Char('T'));
        wanted = QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    const QDateTime have = jetDateTime(*days);
    return wanted.isValid() && have.isValid() && wanted.date() == have.date() && wanted.time() == have.time();
}

bool decimalEquals(const QString &text, const QueryLiteral &literal)
{
    const std::optional<Decimal> mine = decimal(text);
    const std::optional<Decimal> theirs = literalDecimal(literal);
    return mine && theirs && canonical(*mine) == canonical(*theirs);
}

bool textEquals(const StoredField &field, const QueryLiteral &literal)
{
    if (field.text.compare(literal.text, Qt::CaseInsensitive) == 0)
        return true;
    return !literal.quoted && decimalEquals(field.text, literal);
}

} // namespace

std::optional<SelectStatement> parseSelect(const QString &statement)
{
    const std::optional<std::vector<Token>> t = tokens(statement);
    if (!t)
        return std::nullopt;
    std::size_t at = 0;
    const auto word = [&](const char *keyword) {
        if ((*t)[at].kind == Token::Kind::Word && (*t)[at].text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0) {
            ++at;
            return true;
        }
        return false;
    };
    const auto symbol = [&](char c) {
        if ((*t)[at].kind == Token::Kind::Symbol && (*t)[at].text == QLatin1Char(c)) {
            ++at;
            return true;
        }
        return false;
    };
    const auto name = [&](QString *out) {
        const Token &k = (*t)[at];
        if (k.kind != Token::Kind::Name && k.kind != Token::Kind::Word)
            return false;
        if (k.kind == Token::Kind::Word) {
            for (const char *keyword : {"select", "from", "where"}) {
                if (k.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
                    return false;
            }
        }
        *out = k.text;
        ++at;
        return true;
    };

    SelectStatement s;
    if (!word("select"))
        return std::nullopt;
    if (!symbol('*')) {
        do {
            QString column;
            if (!name(&column))
                return std::nullopt;
            s.columns << column;
        } while (symbol(','));
    }
    if (!word("from") || !name(&s.table))
        return std::nullopt;
    if (word("where")) {
        QueryCondition c;
        if (!name(&c.column) || !symbol('='))
            return std::nullopt;
        const Token &v = (*t)[at];
        if (v.kind != Token::Kind::Number && v.kind != Token::Kind::String)
            return std::nullopt;
        c.value = QueryLiteral{v.text, v.kind == Token::Kind::String};
        ++at;
        s.condition = c;
    }
    symbol(';');
    if ((*t)[at].kind != Token::Kind::End)
        return std::nullopt;
    return s;
}

std::optional<std::int64_t> literalInteger(const QueryLiteral &literal)
{
    const std::optional<Decimal> d = literalDecimal(literal);
    return d ? scaled(*d, 0) : std::nullopt;
}

std::optional<std::int64_t> literalCurrency(const QueryLiteral &literal)
{
    const std::optional<Decimal> d = literalDecimal(literal);
    return d ? scaled(*d, 4) : std::nullopt;
}

std::optional<double> literalDouble(const QueryLiteral &literal)
{
    return nearest<double>(literal);
}

std::optional<float> literalSingle(const QueryLiteral &literal)
{
    return nearest<float>(literal);
}

bool fieldEquals(const StoredField &field, const QueryLiteral &literal)
{
    if (field.jetType == kBoolean) {
        if (literal.quoted && !literalDecimal(literal)) {
            const QString t = literal.text.trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return field.boolean;
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return !field.boolean;
            return false;
        }
        const std::optional<std::int64_t> v = literalInteger(literal);
        return v && (*v != 0) == field.boolean;
    }
    if (field.null)
        return false;
    switch (field.jetType) {
    case kByte: return integerEquals<std::uint8_t>(field, literal);
    case kInteger: return integerEquals<std::int16_t>(field, literal);
    case kLong: return integerEquals<std::int32_t>(field, literal);
    case kCurrency: {
        const std::optional<std::int64_t> s = stored<std::int64_t>(field);
        const std::optional<std::int64_t> v = literalCurrency(literal);
        return s && v && *s == *v;
    }
    case kSingle: {
        const std::optional<float> s = stored<float>(field);
        const std::optional<float> v = literalSingle(literal);
        return s && v && *s == *v;
    }
    case kDouble: {
        const std::optional<double> s = stored<double>(field);
        const std::optional<double> v = literalDouble(literal);
        return s && v && *s == *v;
    }
    case kDateTime: return dateEquals(field, literal);
    case kText:
    case kMemo:
    case kReplicationId: return textEquals(field, literal);
    case kNumeric: return decimalEquals(field.text, literal);
    default: return false;
    }
}

} // namespace urbix
