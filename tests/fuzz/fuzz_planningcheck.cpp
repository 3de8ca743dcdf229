// libFuzzer entry: one input is a planning database. It is found and checked as the viewer does
// in its own process before the Jet library sees it (findPlanningFile, checkPlanningTables): any
// bytes must give a verdict, without a crash, a hang or undefined behaviour.
#include "fuzzfiles.h"

#include "mapdata/planningcheck.h"
#include "mapdata/planningfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzfiles::write(QStringLiteral("urbixdb.mdb"), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const urbix::PlanningResult<urbix::PlanningFile> file = urbix::findPlanningFile(fuzzfiles::folder());
    if (file.isValid())
        (void)urbix::checkPlanningTables(file.value());
    return 0;
}
