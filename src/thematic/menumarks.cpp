/*
 * Keeps check marks by entry name, either in the window's own actions or in a plain hash filled
 * with the start values from the entry tables.
 */
#include "thematic/menumarks.h"

#include "thematic/referencelayers.h"
#include "thematic/zonemaps.h"

#include <QAction>

namespace urbix {

bool ActionMarks::isChecked(const QString &entry) const
{
    // value() yields null for a missing name and, unlike operator[], adds nothing to the hash.
    const QAction *action = mActions.value(entry);
    return action && action->isChecked();
}

void ActionMarks::setChecked(const QString &entry, bool on)
{
    if (QAction *action = mActions.value(entry))
        action->setChecked(on);
}

PlainMarks::PlainMarks()
{
    // Reference entries bring their own start value from the table.
    for (const ReferenceEntry &e : referenceEntries())
        mOn.insert(QLatin1String(e.name), e.onAtStart);
    mOn.insert(QLatin1String(kPlainEntry), true);
    for (const ZoneEntry &e : zoneEntries())
        mOn.insert(QLatin1String(e.name), false);
}

} // namespace urbix
