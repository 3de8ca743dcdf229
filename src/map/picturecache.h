#pragma once

#include "map/geometry.h"
#include "map/symbol.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <vector>

namespace mapkit {

class FeatureStore;
class MapLayer;

// What decides the look of one layer in a picture; equal keys give equal pictures.
struct LayerKey
{
    const MapLayer *layer = nullptr;
    const FeatureStore *store = nullptr;
    bool visible = false;
    Symbol symbol;
    quint64 renderer = 0;

    bool operator==(const LayerKey &other) const = default;
};

LayerKey layerKeyOf(const MapLayer &layer);

// A new picture of size (32-bit premultiplied, contents undefined) whose memory is handed on
// from pictures no longer used: a big picture's memory taken anew from the system on every
// draw costs more than drawing it (at 3840 x 2160, each of its pages zeroed and mapped).
QImage newPicture(const QSize &size);

// The picture of a run of layers [first, last]: opaque (with the background) when first is 0,
// transparent otherwise; a null image when none of them is visible.
struct Segment
{
    int first = 0;
    int last = -1;
    std::vector<LayerKey> keys;
    QImage image;
};

// Pictures of runs of layers kept from the last draw. A run ends where something was drawn
// over a layer from the after-layer-draw hook; while the view and the run's layers are unchanged
// the run's picture is composed instead of drawn.
class PictureCache
{
public:
    // Forgets everything when the view differs from the one the pictures were made for.
    void checkView(const QSize &size, const Rectangle &extent, const QColor &back);

    // The kept picture of the run starting at first, ending at or before last, whose layers
    // still have the given keys; null when there is none.
    const Segment *find(int first, int last, const std::vector<LayerKey> &keys) const;

    void beginDraw() { mNext.clear(); }
    void keep(Segment segment) { mNext.push_back(std::move(segment)); }
    void endDraw() { mSegments.swap(mNext); mNext.clear(); }
    void clear() { mSegments.clear(); mNext.clear(); }

private:
    QSize mSize;
    Rectangle mExtent;
    QColor mBack;
    std::vector<Segment> mSegments;
    std::vector<Segment> mNext;
};

} // namespace mapkit
