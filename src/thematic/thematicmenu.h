#pragma once

#include "thematic/menumarks.h"
#include "thematic/referencelayers.h"
#include "thematic/zonelegend.h"
#include "thematic/zonemaps.h"

#include <QHash>
#include <QObject>
#include <QString>

class QAction;

namespace mapkit {
class MapWidget;
}

namespace urbix {

class Messages;

// The menus "mapleg" and "thematic" of the main window, connected to their handlers, and the
// legend of the zone map drawn with the map. Made once by the main window with its menu actions
// by name; the map and the actions must outlive it.
//
// Qt flips a checkable action's mark by itself before it reports the click. The handlers own
// the marks: a click first puts the mark back as it was, then the handler reads and sets the
// marks as its rules say.
class ThematicMenu : public QObject
{
    Q_OBJECT

public:
    ThematicMenu(mapkit::MapWidget *map, const QHash<QString, QAction *> &actions,
                 Messages &messages, QObject *parent = nullptr);

    ZoneMaps &zoneMaps() { return mZones; }
    ReferenceLayers &referenceLayers() { return mReferences; }
    ZoneLegend &legend() { return mLegend; }

private:
    void connectEntry(QAction *action, std::function<void()> handler);

    ActionMarks mMarks;
    ZoneMaps mZones;
    ReferenceLayers mReferences;
    ZoneLegend mLegend;
};

} // namespace urbix
