#pragma once

#include <QtGlobal>

namespace mapkit {
class Layers;
} // namespace mapkit

namespace urbix {

// The colours of the map printout (0x00BBGGRR, the top byte ignored).
namespace printcolour {
inline constexpr quint32 White = 0x00FFFFFF;
inline constexpr quint32 Black = 0x00000000;
inline constexpr int KxBlackAndWhiteStyle = 8;      // light-grey pattern

// The start colours of the layer stack, which the printout returns to.
inline constexpr quint32 PlainAkto = 0x02FFFF80;
inline constexpr quint32 PlainLand = 0x02AACACC;
inline constexpr quint32 PlainSea = 0x02FFFF80;
inline constexpr quint32 PlainKx = 0x00808080;
inline constexpr int PlainKxStyle = 0;              // solid
inline constexpr quint32 PlainOt = 0x02C6FFFF;
inline constexpr quint32 PlainOikodom = 0x020000FF;
} // namespace printcolour

// Recolours the map for black-and-white printing, in this order: the renderer of "ot" removed
// (a zone map and its legend go with it), "ot" white, "akto" black, "land" white, "sea" white,
// "oikodom" black, "kx" black, "kx" in the light-grey pattern. A layer not in the map is
// skipped. Other layers keep their symbols. Does not redraw.
void setBlackAndWhiteColours(mapkit::Layers &layers);

// Back to the plain drawing, in this order: the renderer of "ot" removed; "akto", "land", "sea"
// in their start colours; "kx" solid, then grey; "ot" and "oikodom" in their start colours.
// A layer not in the map is skipped. Does not redraw.
void setPlainColours(mapkit::Layers &layers);

} // namespace urbix
