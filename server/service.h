#pragma once
// Everything one service process holds: the plan, its coordinate systems, the drawing maps, the
// database readers and the limits. Nothing in it changes after start, so requests share it without state.
#include "drawpool.h"
#include "plan.h"
#include "projections.h"

#include "mapdata/planningreader.h"

#include <QString>

#include <memory>

namespace urbix::serve {

class WindowlessReports;

struct ServiceLimits
{
    int maxPixels = 4096;        // width and height of a picture
    int drawWaitMs = 3000;       // a request waits this long for a drawing map, then 503
    int reportWaitMs = 10000;    // the same for a printed page
    int readWaitMs = 3000;       // a request waits this long for a database reader, then 503
};

struct Service
{
    // workers drawing maps of drawThreads threads each; readers database readers (each with its
    // worker process) with the program reader's settings.
    Service(const QString &dataFolder, int workers, int drawThreads, int readers, QStringList *notes);

    ServiceLimits limits;
    Plan plan;
    Projections projections;
    DrawPool pool;
    mutable PlanningReaderPool readers;   // taken and given back by requests, nothing else
    WindowlessReports *reports = nullptr;   // set by main(): lives on the program's main thread
};

} // namespace urbix::serve
