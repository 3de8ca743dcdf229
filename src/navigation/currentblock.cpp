#include "navigation/currentblock.h"

namespace urbix {

namespace {
QString &storage()
{
    static QString id;
    return id;
}
} // namespace

QString currentBlockId()
{
    return storage();
}

void setCurrentBlockId(const QString &id)
{
    storage() = id;
}

} // namespace urbix
