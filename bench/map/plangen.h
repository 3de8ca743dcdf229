#pragma once

#include <QString>

// Synthetic town plans for the benchmark: n city blocks on a street grid (polygons with six to
// eight vertices, one in twenty with a courtyard hole), one street segment and one label point
// per block, with block attributes like a real plan's (otcn_id, otno, per_map, area and zones).
struct PlanFiles
{
    QString blocks, streets, points;   // .shp paths
    double width = 0, height = 0;      // the plan's extent from (0, 0)
};

// Writes the plan of n blocks into dir unless it is there already; builds MapServer's .qix
// indexes with shptree when available. Returns false on failure.
bool generatePlan(const QString &dir, int n, PlanFiles *files);
