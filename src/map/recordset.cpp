/*
 * Reads fields of the current record from the shared feature store, remembering the last column
 * found so that a loop over records searches for its name once.
 */
#include "map/recordset.h"

#include "map/featurestore.h"

namespace mapkit {

Recordset::Recordset(std::shared_ptr<const FeatureStore> store, std::vector<uint32_t> records)
    : mStore(std::move(store)), mRecords(std::move(records))
{
}

Recordset Recordset::failed(const QString &error)
{
    Recordset r;
    // An empty reason is replaced because isValid() takes an empty error for success.
    r.mError = error.isEmpty() ? QStringLiteral("search failed") : error;
    return r;
}

int Recordset::column(const QString &name) const
{
    if (mLastColumn < 0 || name != mLastName) {
        mLastName = name;
        mLastColumn = mStore->columnIndex(name);
        // A miss is not remembered, so the next call searches again.
        if (mLastColumn < 0) {
            mLastName.clear();
            return -1;
        }
    }
    return mLastColumn;
}

Value Recordset::field(const QString &name) const
{
    // column() dereferences the store, so a set without one must stop here.
    if (!mStore || eof())
        return Value();
    const int c = column(name);
    if (c < 0)
        return Value();
    return mStore->columns[size_t(c)].value(mRecords[mPos]);
}

bool Recordset::hasField(const QString &name) const
{
    return mStore && mStore->columnIndex(name) >= 0;
}

QStringList Recordset::fieldNames() const
{
    return mStore ? mStore->fieldNames() : QStringList();
}

} // namespace mapkit
