#pragma once

#include "map/value.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace mapkit {

class FeatureStore;

// The records a search found (or all records of a layer), with a cursor that starts on the first.
// A record set is a value the caller owns; it keeps the layer's data alive, so it stays readable
// even after the layer is gone. An invalid record set (a refused search) is at its end and
// carries the reason in errorString().
class Recordset
{
public:
    Recordset() = default;
    Recordset(std::shared_ptr<const FeatureStore> store, std::vector<uint32_t> records);
    static Recordset failed(const QString &error);

    bool isValid() const { return mError.isEmpty(); }
    QString errorString() const { return mError; }

    bool eof() const { return mPos >= mRecords.size(); }
    void moveNext() { if (mPos < mRecords.size()) ++mPos; }
    void moveFirst() { mPos = 0; }
    int count() const { return int(mRecords.size()); }

    // The value of the named field (case-insensitive) of the current record; null at the end or
    // for a field the layer does not have.
    Value field(const QString &name) const;
    bool hasField(const QString &name) const;
    QStringList fieldNames() const;

    // Record numbers (0 = first in the file) in the set, in order.
    const std::vector<uint32_t> &records() const { return mRecords; }
    const std::shared_ptr<const FeatureStore> &store() const { return mStore; }

private:
    int column(const QString &name) const;

    std::shared_ptr<const FeatureStore> mStore;
    std::vector<uint32_t> mRecords;
    size_t mPos = 0;
    QString mError;
    // The last field looked up: loops read the same field of every record.
    mutable QString mLastName;
    mutable int mLastColumn = -1;
};

} // namespace mapkit
