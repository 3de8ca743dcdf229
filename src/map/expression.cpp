/*
 * Compiles an attribute filter into a tree of nodes and evaluates it record by record. The parser
 * descends from OR through AND and NOT to a single predicate, looking one token ahead, and has
 * NodeFactory build the nodes; field names become column indexes on the way. An error at any depth
 * is thrown as ParseError and caught in the Expression constructor, which then holds a message and
 * no tree. matches() and filter() use the tree and accept only the result True, so without a tree
 * no record matches.
 */
#include "map/expression.h"

#include "map/expressionnodes.h"

namespace mapkit {

using namespace expr;

namespace {

// The grammar: OR of ANDs of [NOT] predicates; a predicate is a parenthesised expression or an
// operand followed by a comparison, [NOT] LIKE, [NOT] IN, [NOT] BETWEEN or IS [NOT] NULL.
class Parser
{
public:
    // advance() loads the first token, because each parse method expects mTok to be its own first
    // token and leaves it on the first one it did not use.
    Parser(const FeatureStore &store, const QString &text) : mStore(store), mNodes(store), mLex(text) { advance(); }

    std::unique_ptr<ExprNode> parse()
    {
        auto e = parseOr();
        // The whole text must be used up: in "a = 1 b = 2" parseOr() stops at the second b, and
        // the rest would otherwise be ignored without a word.
        if (mTok.kind != Tok::End)
            fail(QStringLiteral("unexpected '%1'").arg(mTok.text));
        return e;
    }

private:
    // unsupported separates what OGR may still be able to evaluate from a plain mistake in the
    // text.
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

    // Both sides are complete AND chains, so "x OR y AND z" is read as x OR (y AND z). The loop
    // groups from the left: "x OR y OR z" becomes (x OR y) OR z.
    std::unique_ptr<ExprNode> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword(mTok, "OR")) {
            advance();
            left = mNodes.either(std::move(left), parseAnd());
        }
        return left;
    }
    std::unique_ptr<ExprNode> parseAnd()
    {
        auto left = parseNot();
        while (isKeyword(mTok, "AND")) {
            advance();
            left = mNodes.both(std::move(left), parseNot());
        }
        return left;
    }
    // Binds tighter than AND: "NOT a = 1 AND b = 2" negates only the first comparison. It calls
    // itself, so a repeated NOT is accepted.
    std::unique_ptr<ExprNode> parseNot()
    {
        if (isKeyword(mTok, "NOT")) {
            advance();
            return mNodes.negation(parseNot());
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
            // Without this check, the AND in "a = AND" would be looked up as a field.
            static const char *reserved[] = {"AND", "OR", "NOT", "LIKE", "IN", "IS", "NULL", "BETWEEN"};
            for (const char *w : reserved) {
                if (isKeyword(mTok, w))
                    fail(QStringLiteral("unexpected '%1'").arg(mTok.text));
            }
            // Copied because advance() replaces mTok, and the next token must be seen to tell a
            // function call from a field. The advance() after the switch is for literals only;
            // this case has already moved on and returns by itself.
            const QString name = mTok.text;
            advance();
            if (mTok.kind == Tok::LParen)   // a function call: OGR's to evaluate
                fail(QStringLiteral("functions are not evaluated here"), true);
            o.kind = Operand::Field;
            o.column = mStore.columnIndex(name);
            if (o.column < 0)
                fail(QStringLiteral("'%1' is not a field of the layer").arg(name));
            return o;
        }
        default:
            fail(QStringLiteral("an operand is missing"));
        }
        advance();
        return o;
    }

    std::unique_ptr<ExprNode> parsePredicate()
    {
        // A parenthesis here opens a condition, not an operand: "(a) = 1" fails at the ")", where
        // a comparison is still expected after a.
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
        // This NOT stands after the operand, as in "a NOT IN (1, 2)". The node is built as if it
        // were absent and negated as a whole at the end.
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
            node = mNodes.comparison(left, op, right);
        } else if (isKeyword(mTok, "LIKE")) {
            advance();
            if (mTok.kind != Tok::Text)
                fail(QStringLiteral("LIKE needs a text pattern"));
            const QString pattern = mTok.text;
            advance();
            if (isKeyword(mTok, "ESCAPE"))
                fail(QStringLiteral("ESCAPE"), true);
            node = mNodes.like(left, pattern);
        } else if (isKeyword(mTok, "IN")) {
            advance();
            if (mTok.kind != Tok::LParen)
                fail(QStringLiteral("'(' expected after IN"));
            advance();
            std::vector<Operand> list;
            // At least one value is needed, and another after each comma, so "IN ()" and "IN (1,)"
            // both fail with a missing operand.
            while (true) {
                list.push_back(parseOperand());
                if (mTok.kind == Tok::Comma) { advance(); continue; }
                if (mTok.kind == Tok::RParen) { advance(); break; }
                fail(QStringLiteral("')' is missing"));
            }
            node = mNodes.in(left, list);
        } else if (isKeyword(mTok, "BETWEEN")) {
            advance();
            const Operand lo = parseOperand();
            // This AND is consumed here, before parseAnd() can take it for a joint: in "a BETWEEN
            // 1 AND 5 AND b = 2" only the second AND joins conditions. The range becomes a >= 1
            // and a <= 5, both ends included.
            if (!isKeyword(mTok, "AND"))
                fail(QStringLiteral("AND expected in BETWEEN"));
            advance();
            const Operand hi = parseOperand();
            node = mNodes.both(mNodes.comparison(left, QStringLiteral(">="), lo),
                               mNodes.comparison(left, QStringLiteral("<="), hi));
        } else if (isKeyword(mTok, "IS")) {
            advance();
            bool isNot = false;
            if (isKeyword(mTok, "NOT")) { isNot = true; advance(); }
            if (!isKeyword(mTok, "NULL"))
                fail(QStringLiteral("NULL expected after IS"));
            advance();
            node = mNodes.isNull(left, !isNot);
        } else {
            fail(QStringLiteral("a comparison is missing"));
        }
        if (negate)
            return mNodes.negation(std::move(node));
        return node;
    }

    const FeatureStore &mStore;
    NodeFactory mNodes;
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

// Defined here because the unique_ptr needs the complete ExprNode to delete it, and the header
// only declares that type.
Expression::~Expression() = default;

// Compared with True by name, so that any other result, such as that of a comparison with a null
// value, is no match.
bool Expression::matches(uint32_t record) const
{
    return mRoot && mRoot->eval(record) == True;
}

// The remaining ids keep their order. An invalid filter empties the list instead of letting all
// pass, so only isValid() tells an error from a filter without hits.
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
