/*
 * Builds the members in declaration order: the coordinate systems, the drawing pool and its layers
 * are made from the plan, so it must come first.
 */
#include "service.h"

#include <algorithm>

namespace urbix::serve {

Service::Service(const QString &dataFolder, int workers, int drawThreads, int readers, QStringList *notes)
    : plan(dataFolder, notes)
    , projections(plan.projectionText())
    , pool(dataFolder, workers, drawThreads, workers * 8, &plan.layers())
    , readers(readers, planningReaderSettings(), std::max(4, workers * 2))
{
    if (!projections.planCrsNote().isEmpty() && notes)
        notes->append(projections.planCrsNote());
}

} // namespace urbix::serve
