#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace mapkit {

class FeatureStore;
struct ExprNode;

// An attribute filter in the SQL-like language of OGR (otno = '12' AND per_map = '300'),
// compiled against one layer's columns and evaluated over the in-memory records.
//
// Understood: comparisons = <> != < > <= >= between a field and a literal (or two fields),
// [NOT] LIKE (% and _, case-insensitive), [NOT] IN (...), IS [NOT] NULL, [NOT] BETWEEN, AND, OR,
// NOT and parentheses; fields by name (case-insensitive, optionally in double quotes); texts in
// single quotes with doubled quotes inside. As in OGR, a number compared with a text field is an
// error, a text compared with a number field is read as a number, and a comparison with a null
// value is not true.
//
// Anything else is reported as unsupported(), so that the caller can hand the expression to OGR.
class Expression
{
public:
    Expression(const FeatureStore &store, const QString &text);
    ~Expression();

    bool isValid() const { return mRoot != nullptr; }
    bool unsupported() const { return mUnsupported; }
    QString errorString() const { return mError; }

    bool matches(uint32_t record) const;

    // Keeps the records of ids that match.
    void filter(std::vector<uint32_t> &ids) const;

private:
    std::unique_ptr<ExprNode> mRoot;
    bool mUnsupported = false;
    QString mError;
};

} // namespace mapkit
