#pragma once

class QWidget;

namespace mapkit {
class MapWidget;
}

namespace urbix {

// Creates the map control "Map1" as a child of parent. This is the one place that decides
// which widget serves as the map.
mapkit::MapWidget *createMapWidget(QWidget *parent);

} // namespace urbix
