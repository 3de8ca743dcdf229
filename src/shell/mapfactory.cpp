/*
 * Builds the map widget under a fixed object name, as a child that its parent deletes.
 */
#include "shell/mapfactory.h"

#include "map/mapwidget.h"

namespace urbix {

mapkit::MapWidget *createMapWidget(QWidget *parent)
{
    auto *map = new mapkit::MapWidget(parent);
    map->setObjectName(QStringLiteral("Map1"));
    return map;
}

} // namespace urbix
