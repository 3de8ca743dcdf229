#pragma once

#include <QColor>
#include <QtGlobal>

namespace mapkit {

// Colours are 32-bit values 0x00BBGGRR: red in the lowest byte. The top byte carries flags in
// some older data and is ignored.
QColor colorFromBgr(quint32 bgr);
quint32 bgrFromColor(const QColor &color);
constexpr quint32 bgr(int red, int green, int blue)
{
    return quint32(red & 0xff) | (quint32(green & 0xff) << 8) | (quint32(blue & 0xff) << 16);
}

// Window positions are in twips: 1/1440 inch, 15 to a pixel at 96 dpi.
constexpr double TwipsPerInch = 1440.0;
inline double twipsPerPixel(double dpi) { return TwipsPerInch / (dpi > 0 ? dpi : 96.0); }
// The program's one conversion of window positions: 15 twips to a logical pixel on every
// system (Qt scales logical pixels to the screen itself; a screen's own logical dpi, 72 on
// macOS, would put the map's places apart from the windows').
constexpr int TwipsPerLogicalPixel = 15;

// Mouse pointer codes of the map.
enum MousePointerCode {
    PointerDefault = 0,
    PointerBusy = 11,
    PointerZoomIn = 51,
    PointerZoomOut = 52,
    PointerPan = 53,
    PointerPanning = 54,
};

// Mouse buttons and shift states as the map's mouse signals give them.
enum MouseButtonCode { ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 4 };
enum ShiftCode { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

// Shape types of a layer.
enum ShapeType { ShapeNone = 0, ShapePoint = 21, ShapeLine = 22, ShapePolygon = 23 };

} // namespace mapkit
