#pragma once

#include <QColor>
#include <QtGlobal>

namespace urbix {

// Colour values as the plan's symbology stores them: 0x00BBGGRR, red in the lowest byte.
// The top byte is a flag of the old colour system (some values carry 0x02 there); it never
// changes the colour and is ignored when reading.
QColor colorFromBgr(quint32 value);

// The 0x00BBGGRR value of a colour (alpha dropped, top byte 0).
quint32 bgrFromColor(const QColor &color);

// 0x00BBGGRR from a red, green, blue triple (each 0..255).
constexpr quint32 bgr(int red, int green, int blue)
{
    return quint32(red & 0xFF) | (quint32(green & 0xFF) << 8) | (quint32(blue & 0xFF) << 16);
}

} // namespace urbix
