#include "mapdata/layertable.h"

namespace urbix {

namespace {

// Names of the first five rows are what the map makes of their files; they are listed so that
// a file found under another case still ends up with the name the program relies on.
constexpr LayerRow kRows[] = {
    {"akto.shp", "akto", true, 0x02FFFF80, true, false, 0},
    {"land.shp", "land", true, 0x02AACACC, true, false, 0},
    {"sea.shp", "sea", true, 0x02FFFF80, true, false, 0},
    {"kx.shp", "kx", true, 0x00808080, true, false, 0},
    {"ot.shp", "ot", true, 0x02C6FFFF, true, false, 0},
    {"oikodom.shp", "oikodom", false, 0x020000FF, false, true, 0},
    {"odoi.shp", "odoi", false, 0x00000000, false, true, 0},
    {"train.shp", "train", false, 0x00000000, false, true, 0},
    {"detail.shp", "details", false, 0x00000000, true, true, 0},
    // The fault-zone limits: a line attribute of 4, taken as a width of 4 pixels.
    {"rigma.shp", "rigmal", false, 0x020000FF, false, true, 4},
    {"notes.shp", "notes", false, 0x00000000, false, true, 0},
    {"ottxt.shp", "ottxt", false, 0x00FFFF00, false, true, 0},
    {"per.shp", "per", false, 0x020000FF, false, true, 0},
};

} // namespace

std::span<const LayerRow> layerTable()
{
    return kRows;
}

} // namespace urbix
