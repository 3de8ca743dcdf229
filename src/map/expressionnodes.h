#pragma once

#include "map/expressionlexer.h"
#include "map/featurestore.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace mapkit {

// A compiled condition, evaluated per record to true, false or unknown (a null took part).
struct ExprNode
{
    virtual ~ExprNode() = default;
    virtual expr::Tri eval(uint32_t record) const = 0;
};

namespace expr {

// A faulty expression; unsupported when it is sound but beyond this evaluator (for OGR).
struct ParseError
{
    QString text;
    bool unsupported = false;
};

// An operand: a field, a text or a number.
struct Operand
{
    enum Kind { Field, Text, Number } kind = Text;
    int column = -1;
    QString text;
    double number = 0.0;
};

// Makes the nodes of a condition over one layer's columns, with OGR's typing rules: a number
// compared with a text field is an error; a text compared with a number field stands for the
// number it spells whole in the C form ('12', '-1.5', '1e3'), and any other text ('12 ', 'abc',
// '7,5') is an error too. Conditions on text fields are decided once per distinct text. Throws ParseError.
class NodeFactory
{
public:
    explicit NodeFactory(const FeatureStore &store) : mStore(store) {}

    std::unique_ptr<ExprNode> both(std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b) const;
    std::unique_ptr<ExprNode> either(std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b) const;
    std::unique_ptr<ExprNode> negation(std::unique_ptr<ExprNode> a) const;
    std::unique_ptr<ExprNode> comparison(Operand left, QString op, Operand right);
    std::unique_ptr<ExprNode> like(const Operand &left, const QString &pattern);
    std::unique_ptr<ExprNode> in(const Operand &left, const std::vector<Operand> &list);
    std::unique_ptr<ExprNode> isNull(const Operand &left, bool wantNull);

private:
    [[noreturn]] void fail(const QString &text, bool unsupported = false) const { throw ParseError{text, unsupported}; }
    const Column &col(const Operand &o) const { return mStore.columns[size_t(o.column)]; }
    double numberOf(const Operand &lit, const Column &c);
    std::unique_ptr<ExprNode> textTable(const Column &c, const std::function<bool(const QString &)> &test);

    const FeatureStore &mStore;
};

} // namespace expr
} // namespace mapkit
