#pragma once

#include <QString>

#include <span>

namespace urbix {

// One planning region of the plan area: the code keys PERIOXES.PER_ID and the blocks' per_map;
// the name is what the region chooser shows and what per.shp carries in Region_nam.
struct PlanningRegion
{
    int code;
    const char *name; // UTF-8, Greek capitals

    QString codeText() const { return QString::number(code); }
    QString displayName() const { return QString::fromUtf8(name); }
};

// The 28 planning regions in chooser order: codes 300 to 321, then 324, 325, 327, 328, 330, 331.
// The region chooser, the demo plan generator and the database all take the list from here.
std::span<const PlanningRegion> planningRegions();

// Position of the region with this code in planningRegions(), or -1 when no region has it.
int planningRegionIndex(int code);

} // namespace urbix
