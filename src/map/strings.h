#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace mapkit {

// A collection of distinct texts in insertion order (the distinct values of a field, for example).
class Strings
{
public:
    // Adds text unless it is already held; returns true when it was added.
    bool add(const QString &text);
    int count() const { return int(mItems.size()); }
    // The text at index (from 0, insertion order); the empty text outside 0..count()-1.
    QString item(int index) const;
    bool contains(const QString &text) const { return mIndex.contains(text); }
    const QStringList &items() const { return mItems; }

private:
    QStringList mItems;
    QHash<QString, int> mIndex;
};

} // namespace mapkit
