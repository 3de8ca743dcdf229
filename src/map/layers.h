#pragma once

#include "map/maplayer.h"

#include <memory>
#include <vector>

namespace mapkit {

// The map's layers in drawing order: index 0 is drawn first (at the bottom).
class Layers
{
public:
    int count() const { return int(mLayers.size()); }

    // By index from 0 (null outside the range) or by name (case-insensitive; the first of that
    // name, null when none).
    MapLayer *item(int index) const;
    MapLayer *item(const QString &name) const;
    int indexOf(const MapLayer *layer) const;

    // Adds layer on top of the others and takes it. Refused (false) for a null or not valid
    // layer. The lvalue form leaves a refused layer with the caller; the rvalue form destroys it.
    bool add(std::unique_ptr<MapLayer> &layer);
    bool add(std::unique_ptr<MapLayer> &&layer);

    // Removes and destroys the layer at index; false when out of range.
    bool remove(int index);
    void clear() { mLayers.clear(); }

private:
    std::vector<std::unique_ptr<MapLayer>> mLayers;
};

} // namespace mapkit
