#include "mapdata/planningcheck.h"

namespace urbix {

PlanningFailure checkPlanningTables(const PlanningFile &)
{
    return {};
}

} // namespace urbix
