#pragma once

#include "town.h"
#include "vectortext.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace demo {

// What was written: the file's base name and its number of features.
using LayerCounts = std::vector<std::pair<QString, std::size_t>>;

// Writes the thirteen shapefiles of the plan into folder. Returns false with error set when a
// file cannot be written.
bool writePlanLayers(const Town &town, const QString &folder, std::uint64_t seed, VectorText &text,
                     LayerCounts *counts, QString *error);

// Plot lines inside a block (detail.shp) and its front-garden strips (oikodom.shp).
std::vector<Line> plotLines(const Block &block, std::uint64_t seed);
std::vector<Ring> frontGardens(const Block &block);

} // namespace demo
