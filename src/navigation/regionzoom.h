#pragma once

#include "map/geometry.h"

#include <QString>

#include <optional>

namespace mapkit {
class MapWidget;
}

namespace urbix {

class Messages;
class PlanningRow;

// The message shown when a region's extent cannot be read: it names the region.
QString regionExtentMissingMessage(const QString &regionName);

// The extent of a region from its PERIOXES row: a copy of current with Bottom = Y1, Left = X1,
// Top = Y2, Right = X2. None when a value is missing, null, not a finite number, or when the
// rectangle has no width or no height.
std::optional<mapkit::Rectangle> regionExtent(const PlanningRow &row, const mapkit::Rectangle &current);

// The region zoom: the region's extent, read from the planning database of dataFolder, is shown
// and the default pointer set, whatever tool is pressed. When there is no such row, a value
// is unusable or the database cannot be read, the view stays as it is and the user is told once,
// in a message naming the region. Returns whether the view changed.
bool zoomToRegion(mapkit::MapWidget &map, const QString &dataFolder, const QString &code,
                  const QString &regionName, Messages &messages);

} // namespace urbix
