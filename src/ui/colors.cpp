/*
 * Converts packed colour values to QColor and back; 0x02C6FFFF gives red 255, green 255, blue 198.
 */
#include "ui/colors.h"

namespace urbix {

QColor colorFromBgr(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 bgrFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return bgr(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace urbix
