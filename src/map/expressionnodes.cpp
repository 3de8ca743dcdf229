/*
 * Builds the tree of a filter condition and evaluates it per record in three-valued logic.
 * NodeFactory does the costly and fallible work while building: it checks types, converts literals
 * and decides text conditions for each dictionary entry, throwing ParseError through fail(). What
 * is left for eval() is mostly a table look-up or a test on one number. Parent nodes own their
 * children, but leaves point straight into the store's columns, so the store must outlive the tree
 * and its columns must stay in place. A dictionary that grows after building would have codes
 * beyond the tables.
 */
#include "map/expressionnodes.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <functional>

namespace mapkit::expr {

namespace {

// Stands for conditions that no record can change: two literals compared, or a null test on a
// literal.
struct Constant : ExprNode
{
    Tri value;
    explicit Constant(Tri v) : value(v) {}
    Tri eval(uint32_t) const override { return value; }
};

struct Not : ExprNode
{
    std::unique_ptr<ExprNode> a;
    Tri eval(uint32_t r) const override
    {
        const Tri v = a->eval(r);
        // Unknown stays Unknown when negated, so with x null neither x = 5 nor NOT x = 5 is True.
        return v == Unknown ? Unknown : (v == True ? False : True);
    }
};

struct AndOr : ExprNode
{
    bool isAnd = true;
    std::unique_ptr<ExprNode> a, b;
    Tri eval(uint32_t r) const override
    {
        const Tri x = a->eval(r);
        // One False settles an AND and one True an OR, whatever the other side gives, so b is
        // skipped. An Unknown x settles nothing: Unknown AND False is still False, so b must be
        // evaluated.
        if (isAnd && x == False) return False;
        if (!isAnd && x == True) return True;
        const Tri y = b->eval(r);
        if (isAnd) {
            if (y == False) return False;
            return (x == Unknown || y == Unknown) ? Unknown : True;
        }
        if (y == True) return True;
        return (x == Unknown || y == Unknown) ? Unknown : False;
    }
};

// A condition on a text column, decided once per distinct text: evaluation is a table look-up.
struct TextTable : ExprNode
{
    const std::vector<uint32_t> *codes = nullptr;
    std::vector<uint8_t> table;     // per dictionary entry; entry 0 (null) is Unknown or decided
    Tri eval(uint32_t r) const override { return Tri(table[(*codes)[r]]); }
};

// A condition on a number column.
struct NumberTest : ExprNode
{
    const Column *column = nullptr;
    std::function<bool(double)> test;
    bool nullIs = false;            // for IS NULL
    // When set, eval() answers from the null flag alone and test may stay empty; nullIs then tells
    // which state counts as True.
    bool nullTest = false;
    Tri eval(uint32_t r) const override
    {
        const bool null = column->nulls[r] != 0;
        // Must come before the plain null check, which would turn IS NULL into Unknown for the
        // very records it looks for.
        if (nullTest)
            return (null == nullIs) ? True : False;
        if (null)
            return Unknown;
        return test(column->numbers[r]) ? True : False;
    }
};

// Two fields compared with each other (rare): through their values.
struct FieldPair : ExprNode
{
    const Column *a = nullptr;
    const Column *b = nullptr;
    QString op;
    bool numeric = false;
    Tri eval(uint32_t r) const override
    {
        const Value va = a->value(r), vb = b->value(r);
        if (va.isNull() || vb.isNull())
            return Unknown;
        int cmp;
        if (numeric) {
            const double x = va.toDouble(), y = vb.toDouble();
            cmp = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            // Texts compare case-sensitively by character code, so '10' sorts before '9'.
            cmp = QString::compare(va.toString(), vb.toString());
        }
        bool res = false;
        if (op == QLatin1String("=")) res = cmp == 0;
        else if (op == QLatin1String("<>")) res = cmp != 0;
        else if (op == QLatin1String("<")) res = cmp < 0;
        else if (op == QLatin1String(">")) res = cmp > 0;
        else if (op == QLatin1String("<=")) res = cmp <= 0;
        else if (op == QLatin1String(">=")) res = cmp >= 0;
        return res ? True : False;
    }
};

// A number written in the C form: an optional sign, digits with an optional decimal point (or a
// point and digits), an optional exponent; nothing before or after it.
double cNumber(const QString &text, bool *ok)
{
    static const QRegularExpression form(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    *ok = false;
    if (!form.match(text).hasMatch())
        return 0.0;
    const double v = QLocale::c().toDouble(text, ok);
    // A text can fit the pattern and still be too large for a double, as 1e999 is; that counts as
    // no number.
    if (*ok && !std::isfinite(v))
        *ok = false;
    return v;
}

// Mirrors the operator for swapped operands, which is not negation: 5 < x becomes x > 5, not x >=
// 5. = and <> read the same both ways.
QString flip(const QString &op)
{
    if (op == QLatin1String("<")) return QStringLiteral(">");
    if (op == QLatin1String(">")) return QStringLiteral("<");
    if (op == QLatin1String("<=")) return QStringLiteral(">=");
    if (op == QLatin1String(">=")) return QStringLiteral("<=");
    return op;
}

// Whatever is not matched before the end counts as >=, so op must be one of the six spellings the
// lexer produces.
template<typename T> bool compareWith(const QString &op, const T &a, const T &b)
{
    if (op == QLatin1String("=")) return a == b;
    if (op == QLatin1String("<>")) return a != b;
    if (op == QLatin1String("<")) return a < b;
    if (op == QLatin1String(">")) return a > b;
    if (op == QLatin1String("<=")) return a <= b;
    return a >= b;
}

} // namespace

std::unique_ptr<ExprNode> NodeFactory::both(std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b) const
{
    // AndOr starts out as an AND, so isAnd needs no setting here; either() clears it.
    auto n = std::make_unique<AndOr>();
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
}

std::unique_ptr<ExprNode> NodeFactory::either(std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b) const
{
    auto n = std::make_unique<AndOr>();
    n->isAnd = false;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
}

std::unique_ptr<ExprNode> NodeFactory::negation(std::unique_ptr<ExprNode> a) const
{
    auto n = std::make_unique<Not>();
    n->a = std::move(a);
    return n;
}

// The number a literal stands for when compared with a number column.
double NodeFactory::numberOf(const Operand &lit, const Column &c)
{
    // A number literal passes unchanged, even for a date column, where it is compared with day
    // numbers.
    if (lit.kind == Operand::Number)
        return lit.number;
    if (c.type == Column::Type::Date) {
        QDate d = QDate::fromString(lit.text, QStringLiteral("yyyy/MM/dd"));
        if (!d.isValid())
            d = QDate::fromString(lit.text, Qt::ISODate);
        if (!d.isValid())
            fail(QStringLiteral("'%1' is not a date").arg(lit.text));
        // Dates compare as Julian day numbers: '2000/01/01' and '2000-01-01' both give 2451545.
        return double(d.toJulianDay());
    }
    // The whole text must be a number in the C form, as OGR reads it: no locale, no prefix of a
    // text read as its number ('12 ' is not 12, 'abc' is not 0), so a typed text finds only the
    // number it spells.
    bool ok = false;
    const double v = cNumber(lit.text, &ok);
    if (!ok)
        fail(QStringLiteral("type mismatch: '%1' is no number and %2 is a number field").arg(lit.text, c.name));
    return v;
}

std::unique_ptr<ExprNode> NodeFactory::textTable(const Column &c, const std::function<bool(const QString &)> &test)
{
    auto n = std::make_unique<TextTable>();
    n->codes = &c.codes;
    n->table.resize(size_t(c.dict.size()));
    // Entry 0 is the null, so the loop starts at 1 and test never sees it. With the dictionary
    // null, 'a', 'b' and the test = 'a', the table becomes Unknown, True, False.
    n->table[0] = Unknown;
    for (qsizetype i = 1; i < c.dict.size(); ++i)
        n->table[size_t(i)] = test(c.dict.at(i)) ? True : False;
    return n;
}

std::unique_ptr<ExprNode> NodeFactory::comparison(Operand left, QString op, Operand right)
{
    // Puts a field, if there is one, on the left, so the code below needs just three cases: two
    // literals, two fields, or a field and a literal.
    if (left.kind != Operand::Field && right.kind == Operand::Field) {
        std::swap(left, right);
        op = flip(op);
    }
    if (left.kind != Operand::Field) {
        // Two literals.
        bool res;
        // Literals are not converted to each other: 1 = '1' is an error. As fail() never returns,
        // res is set whenever it is read.
        if (left.kind == Operand::Number && right.kind == Operand::Number)
            res = compareWith(op, left.number, right.number);
        else if (left.kind == Operand::Text && right.kind == Operand::Text)
            res = compareWith(op, left.text, right.text);
        else
            fail(QStringLiteral("type mismatch"));
        return std::make_unique<Constant>(res ? True : False);
    }
    const Column &c = col(left);
    if (right.kind == Operand::Field) {
        const Column &d = col(right);
        auto n = std::make_unique<FieldPair>();
        n->a = &c;
        n->b = &d;
        n->op = op;
        // Every type but String counts as numeric here, so an integer field may be compared with a
        // date field.
        const bool an = c.type != Column::Type::String, bn = d.type != Column::Type::String;
        if (an != bn)
            fail(QStringLiteral("type mismatch between %1 and %2").arg(c.name, d.name));
        n->numeric = an;
        return n;
    }
    if (c.type == Column::Type::String) {
        if (right.kind == Operand::Number)
            fail(QStringLiteral("type mismatch: %1 is a text field").arg(c.name));
        const QString lit = right.text;
        return textTable(c, [op, lit](const QString &v) { return compareWith(op, v, lit); });
    }
    auto n = std::make_unique<NumberTest>();
    n->column = &c;
    const double lit = numberOf(right, c);
    // op and lit are captured by value because the node keeps the test long after this call has
    // returned.
    n->test = [op, lit](double v) { return compareWith(op, v, lit); };
    return n;
}

std::unique_ptr<ExprNode> NodeFactory::like(const Operand &left, const QString &pattern)
{
    if (left.kind != Operand::Field)
        fail(QStringLiteral("LIKE needs a field"), true);
    QString rx;
    // Translates one character at a time, escaping all but the wildcards: 'a.%_' becomes a\..*.
    // with a literal point. A pattern cannot spell % or _ as plain characters.
    for (const QChar ch : pattern) {
        if (ch == QLatin1Char('%')) rx += QLatin1String(".*");
        else if (ch == QLatin1Char('_')) rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(ch));
    }
    // Anchored, so 'ab' does not find 'cab'. Unlike =, LIKE ignores case, and % also runs across
    // line breaks.
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const Column &c = col(left);
    if (c.type == Column::Type::String)
        return textTable(c, [re](const QString &v) { return re.match(v).hasMatch(); });
    auto n = std::make_unique<NumberTest>();
    n->column = &c;
    const bool integer = c.type == Column::Type::Integer;
    n->test = [re, integer](double v) {
        // Integers are printed in full; with 15 digits, 1000000000000000 would turn into 1e+15 and
        // '1000%' would miss it.
        const QString t = integer ? QString::number(qint64(v)) : QString::number(v, 'g', 15);
        return re.match(t).hasMatch();
    };
    return n;
}

std::unique_ptr<ExprNode> NodeFactory::in(const Operand &left, const std::vector<Operand> &list)
{
    if (left.kind != Operand::Field)
        fail(QStringLiteral("IN needs a field"), true);
    const Column &c = col(left);
    // Runs before the type checks, so a field in the list is reported as unsupported rather than
    // as a type mismatch.
    for (const Operand &o : list) {
        if (o.kind == Operand::Field)
            fail(QStringLiteral("fields in an IN list"), true);
    }
    if (c.type == Column::Type::String) {
        QSet<QString> texts;
        for (const Operand &o : list) {
            if (o.kind == Operand::Number)
                fail(QStringLiteral("type mismatch: %1 is a text field").arg(c.name));
            texts.insert(o.text);
        }
        return textTable(c, [texts](const QString &v) { return texts.contains(v); });
    }
    std::vector<double> numbers;
    // Converted once, while building, so a faulty text fails here and not during evaluation. On a
    // number field, 12 and '12' become the same value.
    for (const Operand &o : list)
        numbers.push_back(numberOf(o, c));
    auto n = std::make_unique<NumberTest>();
    n->column = &c;
    n->test = [numbers](double v) { return std::find(numbers.begin(), numbers.end(), v) != numbers.end(); };
    return n;
}

std::unique_ptr<ExprNode> NodeFactory::isNull(const Operand &left, bool wantNull)
{
    // A literal is never null, so the answer is fixed.
    if (left.kind != Operand::Field)
        return std::make_unique<Constant>(wantNull ? False : True);
    const Column &c = col(left);
    if (c.type == Column::Type::String) {
        auto n = std::make_unique<TextTable>();
        n->codes = &c.codes;
        // Fills in the answer for real texts first, then overwrites entry 0 for the null. IS NULL
        // gives True, False, False for a dictionary of three; Unknown does not occur.
        n->table.assign(size_t(c.dict.size()), wantNull ? False : True);
        n->table[0] = wantNull ? True : False;
        return n;
    }
    auto n = std::make_unique<NumberTest>();
    n->column = &c;
    n->nullTest = true;
    n->nullIs = wantNull;
    return n;
}

} // namespace mapkit::expr
