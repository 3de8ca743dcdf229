#pragma once

#include "map/shapefilereader.h"

#include <QByteArray>

namespace mapkit {

// What the program read of one layer, as text that two reads can compare byte for byte: the
// layer's shape type, record count, records not read whole, encoding, extent and columns, then
// per record its parts with their vertices and its values. Numbers are written with every digit
// a double holds (%.17g), texts as UTF-8 with backslash escapes for control characters and
// backslashes. A read that failed gives one line with its error.
QByteArray dumpShapefile(const ShapefileRead &read);

} // namespace mapkit
