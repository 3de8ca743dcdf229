#pragma once

#include "map/featurestore.h"

#include <vector>

namespace mapkit {

// The features of a range of records, read apart from the others (by a thread of its own).
struct StorePart
{
    std::vector<uint32_t> featureParts { 0 };
    std::vector<uint32_t> partVertices { 0 };
    std::vector<double, UninitAllocator<double>> xy;
    std::vector<FeatureStore::Box, UninitAllocator<FeatureStore::Box>> boxes;
    std::vector<Column> columns;     // the same fields, in the same order, in every part
    uint32_t damaged = 0;            // records of the range not read whole (see readRange)
};

// Joins the parts, in order, into store: geometry arrays, extent and columns (text columns get
// one dictionary). The parts are emptied. Uses a thread per part and per column.
void joinParts(std::vector<StorePart> &parts, FeatureStore &store);

} // namespace mapkit
