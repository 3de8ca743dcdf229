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
inline constexpr int PlainKxStyle = 0;              // solid
} // namespace printcolour

// Recolours the map for black-and-white printing, in this order: the renderer of "ot" removed
// (a zone map and its legend go with it), "ot" white, "akto" black, "land" white, "sea" white,
// "oikodom" black, "kx" black, "kx" in the light-grey pattern. A layer not in the map is
// skipped. Other layers keep their symbols. Does not redraw.
void setBlackAndWhiteColours(mapkit::Layers &layers);

// Back to the plain drawing, in this order: the renderer of "ot" removed; "akto", "land", "sea"
// in their start colours; "kx" solid, then grey; "ot" and "oikodom" in their start colours.
// The start colours are those the layer stack gives the layers.
// A layer not in the map is skipped. Does not redraw.
void setPlainColours(mapkit::Layers &layers);

} // namespace urbix
