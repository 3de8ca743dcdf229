/*
 * Converts colours with red in the lowest byte: 0x0000FF is red. Alpha is dropped.
 */
#include "map/units.h"

namespace mapkit {

QColor colorFromBgr(quint32 v)
{
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

quint32 bgrFromColor(const QColor &color)
{
    return bgr(color.red(), color.green(), color.blue());
}

} // namespace mapkit
