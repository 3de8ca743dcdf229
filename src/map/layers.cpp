/*
 * Owns the map's layers in a vector whose order is the drawing order. Pointers handed out by
 * item() are borrowed and end with the layer's removal; removing one also moves the index of every
 * later layer down by one.
 */
#include "map/layers.h"

namespace mapkit {

MapLayer *Layers::item(int index) const
{
    return index >= 0 && index < count() ? mLayers[size_t(index)].get() : nullptr;
}

MapLayer *Layers::item(const QString &name) const
{
    for (const auto &l : mLayers) {
        if (l->name().compare(name, Qt::CaseInsensitive) == 0)
            return l.get();
    }
    return nullptr;
}

int Layers::indexOf(const MapLayer *layer) const
{
    for (size_t i = 0; i < mLayers.size(); ++i) {
        if (mLayers[i].get() == layer)
            return int(i);
    }
    return -1;
}

bool Layers::add(std::unique_ptr<MapLayer> &layer)
{
    if (!layer || !layer->valid())
        return false;
    mLayers.push_back(std::move(layer));
    return true;
}

bool Layers::add(std::unique_ptr<MapLayer> &&layer)
{
    std::unique_ptr<MapLayer> l = std::move(layer);
    // l has a name, so this picks the lvalue form and does not call itself. A refused layer stays
    // in l and is destroyed on return.
    return add(l);
}

bool Layers::remove(int index)
{
    if (index < 0 || index >= count())
        return false;
    mLayers.erase(mLayers.begin() + index);
    return true;
}

} // namespace mapkit
