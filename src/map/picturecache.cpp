#include "map/picturecache.h"

#include "map/maplayer.h"

namespace mapkit {

LayerKey layerKeyOf(const MapLayer &layer)
{
    LayerKey k;
    k.layer = &layer;
    k.store = layer.store().get();
    k.visible = layer.visible();
    if (k.visible) {
        k.symbol = layer.symbol();
        k.symbol.color &= 0xffffffu;
        k.symbol.outlineColor &= 0xffffffu;
        k.renderer = layer.renderer() ? layer.renderer()->stateHash() : 0;
    }
    return k;
}

void PictureCache::checkView(const QSize &size, const Rectangle &extent, const QColor &back)
{
    if (size != mSize || !(extent == mExtent) || back != mBack) {
        mSegments.clear();
        mSize = size;
        mExtent = extent;
        mBack = back;
    }
}

const Segment *PictureCache::find(int first, int last, const std::vector<LayerKey> &keys) const
{
    for (const Segment &s : mSegments) {
        if (s.first != first || s.last > last || s.last >= int(keys.size()))
            continue;
        bool same = true;
        for (int i = s.first; i <= s.last && same; ++i)
            same = s.keys[size_t(i - s.first)] == keys[size_t(i)];
        if (same)
            return &s;
    }
    return nullptr;
}

} // namespace mapkit
