#include "service.h"

namespace urbix::serve {

Service::Service(const QString &dataFolder, int workers, int drawThreads, QStringList *notes)
    : plan(dataFolder, notes)
    , projections(plan.projectionText())
    , pool(dataFolder, workers, drawThreads, workers * 8)
{
    if (!projections.planCrsNote().isEmpty() && notes)
        notes->append(projections.planCrsNote());
}

} // namespace urbix::serve
