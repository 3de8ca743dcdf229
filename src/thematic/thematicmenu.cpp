/*
 * Routes menu clicks to the zone maps and the reference switches, and the map's drawing signal to
 * the legend. Both handlers act on the same map and share one set of marks, so each sees what the
 * other has set. Names without an action are left unconnected.
 */
#include "thematic/thematicmenu.h"

#include "map/mapwidget.h"

#include <QAction>

namespace urbix {

// map is dereferenced at once and must not be null. mMarks is declared before the two handlers
// that receive it, so it is built before them and destroyed after them.
ThematicMenu::ThematicMenu(mapkit::MapWidget *map, const QHash<QString, QAction *> &actions,
                           Messages &messages, QObject *parent)
    : QObject(parent)
    , mMarks(actions)
    , mZones(MapTarget::of(*map), mMarks, messages)
    , mReferences(MapTarget::of(*map), mMarks)
    , mLegend(map->view())
{
    const QString plain = QLatin1String(kPlainEntry);
    connectEntry(actions.value(plain), [this] { mZones.choosePlain(); });
    for (const ZoneEntry &e : zoneEntries()) {
        const QString name = QLatin1String(e.name);
        // name is captured by value, because the handler runs long after the loop variable is
        // gone.
        connectEntry(actions.value(name), [this, name] { mZones.chooseZone(name); });
    }
    for (const ReferenceEntry &e : referenceEntries()) {
        const QString name = QLatin1String(e.name);
        connectEntry(actions.value(name), [this, name] { mReferences.toggle(name); });
    }
    connect(map, &mapkit::MapWidget::afterLayerDraw, this,
            [this](int index) { mLegend.afterLayerDraw(index); });
}

void ThematicMenu::connectEntry(QAction *action, std::function<void()> handler)
{
    if (!action)
        return;
    // checked is the state after Qt's flip, so !checked is the one before. setChecked() does not
    // emit triggered(), so restoring the mark cannot start the handler again.
    connect(action, &QAction::triggered, this, [action, handler = std::move(handler)](bool checked) {
        // Undo the flip Qt made on the click, so that the handler finds the mark as it was.
        if (action->isCheckable())
            action->setChecked(!checked);
        handler();
    });
}

} // namespace urbix
