#include "map/expression.h"

#include "map/featurestore.h"

#include <QRegularExpression>

#include <cmath>

namespace mapkit {

namespace {

enum Tri : uint8_t { False = 0, True = 1, Unknown = 2 };

enum class Tok { End, Ident, Text, Number, Op, LParen, RParen, Comma, Bad };

struct Token
{
    Tok kind = Tok::End;
    QString text;   // identifier (as written), text literal (unquoted), operator
    double number = 0.0;
};

class Lexer
{
public:
    explicit Lexer(const QString &s) : mS(s) {}

    Token next()
    {
        while (mPos < mS.size() && mS.at(mPos).isSpace())
            ++mPos;
        Token t;
        if (mPos >= mS.size())
            return t;
        const QChar c = mS.at(mPos);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            ++mPos;
            QString text;
            while (true) {
                if (mPos >= mS.size()) { t.kind = Tok::Bad; t.text = QStringLiteral("unterminated quote"); return t; }
                const QChar d = mS.at(mPos++);
                if (d == quote) {
                    if (mPos < mS.size() && mS.at(mPos) == quote) { text += quote; ++mPos; continue; }
                    break;
                }
                text += d;
            }
            t.kind = quote == QLatin1Char('\'') ? Tok::Text : Tok::Ident;
            t.text = text;
            return t;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && mPos + 1 < mS.size() && mS.at(mPos + 1).isDigit())
            || (c == QLatin1Char('-') && mPos + 1 < mS.size() && (mS.at(mPos + 1).isDigit() || mS.at(mPos + 1) == QLatin1Char('.')))) {
            int end = mPos + 1;
            while (end < mS.size() && (mS.at(end).isDigit() || mS.at(end) == QLatin1Char('.')
                                       || mS.at(end) == QLatin1Char('e') || mS.at(end) == QLatin1Char('E')
                                       || ((mS.at(end) == QLatin1Char('-') || mS.at(end) == QLatin1Char('+'))
                                           && (mS.at(end - 1) == QLatin1Char('e') || mS.at(end - 1) == QLatin1Char('E')))))
                ++end;
            bool ok = false;
            t.number = mS.mid(mPos, end - mPos).toDouble(&ok);
            t.kind = ok ? Tok::Number : Tok::Bad;
            t.text = mS.mid(mPos, end - mPos);
            mPos = end;
            return t;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int end = mPos + 1;
            while (end < mS.size() && (mS.at(end).isLetterOrNumber() || mS.at(end) == QLatin1Char('_')))
                ++end;
            t.kind = Tok::Ident;
            t.text = mS.mid(mPos, end - mPos);
            mPos = end;
            return t;
        }
        ++mPos;
        switch (c.unicode()) {
        case '(': t.kind = Tok::LParen; return t;
        case ')': t.kind = Tok::RParen; return t;
        case ',': t.kind = Tok::Comma; return t;
        case '=': t.kind = Tok::Op; t.text = QStringLiteral("="); return t;
        case '<':
        case '>':
        case '!': {
            QString op(c);
            if (mPos < mS.size() && (mS.at(mPos) == QLatin1Char('=') || (c == QLatin1Char('<') && mS.at(mPos) == QLatin1Char('>')))) {
                op += mS.at(mPos);
                ++mPos;
            }
            if (op == QLatin1String("!")) { t.kind = Tok::Bad; t.text = op; return t; }
            t.kind = Tok::Op;
            t.text = op == QLatin1String("!=") ? QStringLiteral("<>") : op;
            return t;
        }
        default:
            t.kind = Tok::Bad;
            t.text = QString(c);
            return t;
        }
    }

private:
    QString mS;
    int mPos = 0;
};

bool isKeyword(const Token &t, const char *word)
{
    return t.kind == Tok::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

struct ExprNode
{
    virtual ~ExprNode() = default;
    virtual Tri eval(uint32_t r) const = 0;
};

namespace {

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
    bool nullTest = false;
    Tri eval(uint32_t r) const override
    {
        const bool null = column->nulls[r] != 0;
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

struct ParseError
{
    QString text;
    bool unsupported = false;
};

QString flip(const QString &op)
{
    if (op == QLatin1String("<")) return QStringLiteral(">");
    if (op == QLatin1String(">")) return QStringLiteral("<");
    if (op == QLatin1String("<=")) return QStringLiteral(">=");
    if (op == QLatin1String(">=")) return QStringLiteral("<=");
    return op;
}

template<typename T> bool compareWith(const QString &op, const T &a, const T &b)
{
    if (op == QLatin1String("=")) return a == b;
    if (op == QLatin1String("<>")) return a != b;
    if (op == QLatin1String("<")) return a < b;
    if (op == QLatin1String(">")) return a > b;
    if (op == QLatin1String("<=")) return a <= b;
    return a >= b;
}

// An operand: a field, a text or a number.
struct Operand
{
    enum Kind { Field, Text, Number } kind = Text;
    int column = -1;
    QString text;
    double number = 0.0;
};

class Parser
{
public:
    Parser(const FeatureStore &store, const QString &text) : mStore(store), mLex(text) { advance(); }

    std::unique_ptr<ExprNode> parse()
    {
        auto e = parseOr();
        if (mTok.kind != Tok::End)
            fail(QStringLiteral("unexpected '%1'").arg(mTok.text));
        return e;
    }

private:
    [[noreturn]] void fail(const QString &text, bool unsupported = false) { throw ParseError{text, unsupported}; }
    void advance()
    {
        mTok = mLex.next();
        if (mTok.kind == Tok::Bad) {
            // Arithmetic and other operators: not ours to evaluate.
            const bool arithmetic = QStringLiteral("+-*/%").contains(mTok.text);
            fail(QStringLiteral("unexpected '%1'").arg(mTok.text), arithmetic);
        }
    }

    std::unique_ptr<ExprNode> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword(mTok, "OR")) {
            advance();
            auto n = std::make_unique<AndOr>();
            n->isAnd = false;
            n->a = std::move(left);
            n->b = parseAnd();
            left = std::move(n);
        }
        return left;
    }
    std::unique_ptr<ExprNode> parseAnd()
    {
        auto left = parseNot();
        while (isKeyword(mTok, "AND")) {
            advance();
            auto n = std::make_unique<AndOr>();
            n->a = std::move(left);
            n->b = parseNot();
            left = std::move(n);
        }
        return left;
    }
    std::unique_ptr<ExprNode> parseNot()
    {
        if (isKeyword(mTok, "NOT")) {
            advance();
            auto n = std::make_unique<Not>();
            n->a = parseNot();
            return n;
        }
        return parsePredicate();
    }

    Operand parseOperand()
    {
        Operand o;
        switch (mTok.kind) {
        case Tok::Text:
            o.kind = Operand::Text;
            o.text = mTok.text;
            break;
        case Tok::Number:
            o.kind = Operand::Number;
            o.number = mTok.number;
            o.text = mTok.text;
            break;
        case Tok::Ident: {
            static const char *reserved[] = {"AND", "OR", "NOT", "LIKE", "IN", "IS", "NULL", "BETWEEN"};
            for (const char *w : reserved) {
                if (isKeyword(mTok, w))
                    fail(QStringLiteral("unexpected '%1'").arg(mTok.text));
            }
            o.kind = Operand::Field;
            o.column = mStore.columnIndex(mTok.text);
            if (o.column < 0)
                fail(QStringLiteral("'%1' is not a field of the layer").arg(mTok.text));
            break;
        }
        default:
            fail(QStringLiteral("an operand is missing"));
        }
        advance();
        if (mTok.kind == Tok::LParen)
            fail(QStringLiteral("functions are not evaluated here"), true);
        return o;
    }

    std::unique_ptr<ExprNode> parsePredicate()
    {
        if (mTok.kind == Tok::LParen) {
            advance();
            auto e = parseOr();
            if (mTok.kind != Tok::RParen)
                fail(QStringLiteral("')' is missing"));
            advance();
            return e;
        }
        const Operand left = parseOperand();
        bool negate = false;
        if (isKeyword(mTok, "NOT")) {
            negate = true;
            advance();
            if (!isKeyword(mTok, "LIKE") && !isKeyword(mTok, "IN") && !isKeyword(mTok, "BETWEEN"))
                fail(QStringLiteral("LIKE, IN or BETWEEN expected after NOT"));
        }
        std::unique_ptr<ExprNode> node;
        if (mTok.kind == Tok::Op) {
            const QString op = mTok.text;
            advance();
            const Operand right = parseOperand();
            node = comparison(left, op, right);
        } else if (isKeyword(mTok, "LIKE")) {
            advance();
            if (mTok.kind != Tok::Text)
                fail(QStringLiteral("LIKE needs a text pattern"));
            const QString pattern = mTok.text;
            advance();
            if (isKeyword(mTok, "ESCAPE"))
                fail(QStringLiteral("ESCAPE"), true);
            node = like(left, pattern);
        } else if (isKeyword(mTok, "IN")) {
            advance();
            if (mTok.kind != Tok::LParen)
                fail(QStringLiteral("'(' expected after IN"));
            advance();
            std::vector<Operand> list;
            while (true) {
                list.push_back(parseOperand());
                if (mTok.kind == Tok::Comma) { advance(); continue; }
                if (mTok.kind == Tok::RParen) { advance(); break; }
                fail(QStringLiteral("')' is missing"));
            }
            node = in(left, list);
        } else if (isKeyword(mTok, "BETWEEN")) {
            advance();
            const Operand lo = parseOperand();
            if (!isKeyword(mTok, "AND"))
                fail(QStringLiteral("AND expected in BETWEEN"));
            advance();
            const Operand hi = parseOperand();
            auto n = std::make_unique<AndOr>();
            n->a = comparison(left, QStringLiteral(">="), lo);
            n->b = comparison(left, QStringLiteral("<="), hi);
            node = std::move(n);
        } else if (isKeyword(mTok, "IS")) {
            advance();
            bool isNot = false;
            if (isKeyword(mTok, "NOT")) { isNot = true; advance(); }
            if (!isKeyword(mTok, "NULL"))
                fail(QStringLiteral("NULL expected after IS"));
            advance();
            node = isNull(left, !isNot);
        } else {
            fail(QStringLiteral("a comparison is missing"));
        }
        if (negate) {
            auto n = std::make_unique<Not>();
            n->a = std::move(node);
            return n;
        }
        return node;
    }

    const Column &col(const Operand &o) const { return mStore.columns[size_t(o.column)]; }

    // The number a literal stands for when compared with a number column.
    double numberOf(const Operand &lit, const Column &c)
    {
        if (lit.kind == Operand::Number)
            return lit.number;
        if (c.type == Column::Type::Date) {
            QDate d = QDate::fromString(lit.text, QStringLiteral("yyyy/MM/dd"));
            if (!d.isValid())
                d = QDate::fromString(lit.text, Qt::ISODate);
            if (!d.isValid())
                fail(QStringLiteral("'%1' is not a date").arg(lit.text));
            return double(d.toJulianDay());
        }
        return std::atof(lit.text.toUtf8().constData());
    }

    std::unique_ptr<ExprNode> textTable(const Column &c, const std::function<bool(const QString &)> &test)
    {
        auto n = std::make_unique<TextTable>();
        n->codes = &c.codes;
        n->table.resize(size_t(c.dict.size()));
        n->table[0] = Unknown;
        for (qsizetype i = 1; i < c.dict.size(); ++i)
            n->table[size_t(i)] = test(c.dict.at(i)) ? True : False;
        return n;
    }

    std::unique_ptr<ExprNode> comparison(Operand left, QString op, Operand right)
    {
        if (left.kind != Operand::Field && right.kind == Operand::Field) {
            std::swap(left, right);
            op = flip(op);
        }
        if (left.kind != Operand::Field) {
            // Two literals.
            bool res;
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
        n->test = [op, lit](double v) { return compareWith(op, v, lit); };
        return n;
    }

    std::unique_ptr<ExprNode> like(const Operand &left, const QString &pattern)
    {
        if (left.kind != Operand::Field)
            fail(QStringLiteral("LIKE needs a field"), true);
        QString rx;
        for (const QChar ch : pattern) {
            if (ch == QLatin1Char('%')) rx += QLatin1String(".*");
            else if (ch == QLatin1Char('_')) rx += QLatin1Char('.');
            else rx += QRegularExpression::escape(QString(ch));
        }
        const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const Column &c = col(left);
        if (c.type == Column::Type::String)
            return textTable(c, [re](const QString &v) { return re.match(v).hasMatch(); });
        auto n = std::make_unique<NumberTest>();
        n->column = &c;
        const bool integer = c.type == Column::Type::Integer;
        n->test = [re, integer](double v) {
            const QString t = integer ? QString::number(qint64(v)) : QString::number(v, 'g', 15);
            return re.match(t).hasMatch();
        };
        return n;
    }

    std::unique_ptr<ExprNode> in(const Operand &left, const std::vector<Operand> &list)
    {
        if (left.kind != Operand::Field)
            fail(QStringLiteral("IN needs a field"), true);
        const Column &c = col(left);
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
        for (const Operand &o : list)
            numbers.push_back(numberOf(o, c));
        auto n = std::make_unique<NumberTest>();
        n->column = &c;
        n->test = [numbers](double v) { return std::find(numbers.begin(), numbers.end(), v) != numbers.end(); };
        return n;
    }

    std::unique_ptr<ExprNode> isNull(const Operand &left, bool wantNull)
    {
        if (left.kind != Operand::Field)
            return std::make_unique<Constant>(wantNull ? False : True);
        const Column &c = col(left);
        if (c.type == Column::Type::String) {
            auto n = std::make_unique<TextTable>();
            n->codes = &c.codes;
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

    const FeatureStore &mStore;
    Lexer mLex;
    Token mTok;
};

} // namespace

Expression::Expression(const FeatureStore &store, const QString &text)
{
    try {
        Parser p(store, text);
        mRoot = p.parse();
    } catch (const ParseError &e) {
        // Parse errors stay inside this file: callers see errorString().
        mRoot.reset();
        mError = e.text;
        mUnsupported = e.unsupported;
    }
}

Expression::~Expression() = default;

bool Expression::matches(uint32_t record) const
{
    return mRoot && mRoot->eval(record) == True;
}

void Expression::filter(std::vector<uint32_t> &ids) const
{
    if (!mRoot) {
        ids.clear();
        return;
    }
    ids.erase(std::remove_if(ids.begin(), ids.end(), [this](uint32_t r) { return mRoot->eval(r) != True; }),
              ids.end());
}

} // namespace mapkit
