// libFuzzer entry: one input is a whole layer, its .shp, .shx and .dbf one after the other, the
// first six bytes giving the lengths of the .shp and the .shx (24-bit little-endian numbers; the
// .dbf is the rest). The layer is read by the viewer's reader and by GDAL alone; the two must give
// the same (pack-seed.py makes such an input from a shapefile).
#include "fuzzfiles.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    const auto length = [data](int at) { return size_t(data[at]) | size_t(data[at + 1]) << 8 | size_t(data[at + 2]) << 16; };
    const char *bytes = reinterpret_cast<const char *>(data) + 6;
    const size_t rest = size - 6;
    const size_t shpLength = std::min(length(0), rest);
    const size_t shxLength = std::min(length(3), rest - shpLength);
    const QString shp = fuzzfiles::write(QStringLiteral("layer.shp"), QByteArray(bytes, qsizetype(shpLength)));
    fuzzfiles::write(QStringLiteral("layer.shx"), QByteArray(bytes + shpLength, qsizetype(shxLength)));
    fuzzfiles::write(QStringLiteral("layer.dbf"),
                     QByteArray(bytes + shpLength + shxLength, qsizetype(rest - shpLength - shxLength)));
    fuzzfiles::compareReadings(shp);
    return 0;
}
