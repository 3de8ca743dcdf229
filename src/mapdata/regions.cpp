/*
 * Keeps the region list as one constant table, handed out whole as a view or searched by code for
 * a position.
 */
#include "mapdata/regions.h"

#include <array>

namespace urbix {

namespace {

// Row order is the position that planningRegionIndex returns, so moving a row changes it.
constexpr std::array<PlanningRegion, 28> kRegions{{
    {300, "ΚΕΝΤΡΟ"},
    {301, "ΛΙΜΑΝΙ"},
    {302, "ΠΑΛΙΑ ΠΟΛΗ"},
    {303, "ΑΓΙΑ ΦΙΛΥΡΑ"},
    {304, "ΑΓΙΟΣ ΝΙΚΟΛΑΟΣ"},
    {305, "ΠΑΡΑΛΙΑ"},
    {306, "ΚΑΣΤΡΟ"},
    {307, "ΑΓΟΡΑ"},
    {308, "ΣΤΑΘΜΟΣ"},
    {309, "ΑΝΑΛΗΨΗ"},
    {310, "ΑΓΙΑ ΤΡΙΑΔΑ"},
    {311, "ΠΡΟΦΗΤΗΣ ΗΛΙΑΣ"},
    {312, "ΕΥΑΓΓΕΛΙΣΤΡΙΑ"},
    {313, "ΑΓΙΟΣ ΓΕΩΡΓΙΟΣ"},
    {314, "ΝΕΑ ΠΟΛΗ"},
    {315, "ΠΡΟΣΦΥΓΙΚΑ"},
    {316, "ΑΜΠΕΛΟΚΗΠΟΙ"},
    {317, "ΚΑΜΙΝΙΑ"},
    {318, "ΑΛΩΝΙΑ"},
    {319, "ΑΝΕΜΟΜΥΛΟΙ"},
    {320, "ΚΑΤΩ ΜΑΧΑΛΑΣ"},
    {321, "ΠΑΝΩ ΜΑΧΑΛΑΣ"},
    {324, "ΑΓΙΑ ΜΑΡΙΝΑ"},
    {325, "ΑΛΥΚΕΣ"},
    {327, "ΑΜΜΟΥΔΑΡΑ"},
    {328, "ΠΕΡΙΒΟΛΙΑ"},
    {330, "ΒΙΟΜΗΧΑΝΙΚΗ ΖΩΝΗ"},
    {331, "ΒΟΡΕΙΑ ΕΠΕΚΤΑΣΗ"},
}};

} // namespace

std::span<const PlanningRegion> planningRegions()
{
    return kRegions;
}

int planningRegionIndex(int code)
{
    // The codes have gaps, so the position is not code minus 300: 324 stands at 22.
    for (std::size_t i = 0; i < kRegions.size(); ++i) {
        if (kRegions[i].code == code)
            return int(i);
    }
    return -1;
}

} // namespace urbix
