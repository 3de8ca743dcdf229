/*
 * Keeps a list and a hash in step, so duplicates are found by text and items by position.
 */
#include "map/strings.h"

namespace mapkit {

bool Strings::add(const QString &text)
{
    if (mIndex.contains(text))
        return false;
    mIndex.insert(text, int(mItems.size()));
    mItems.append(text);
    return true;
}

QString Strings::item(int index) const
{
    if (index < 0 || index >= mItems.size())
        return QString();
    return mItems.at(index);
}

} // namespace mapkit
