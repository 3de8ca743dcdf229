#pragma once

#include "town.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace demo {

// A land use of the plan, set by one decree; its document is file + ".rtf" when file is set.
struct LandUse
{
    const char *code;    // the value of lu_map on the blocks
    const char *name;    // "Γενική κατοικία", ...
    const char *decree;  // "ΦΕΚ 416/Δ/1988"
    const char *file;    // land-use document base name, or nullptr when there is none
    const char *notes;
};

const std::vector<LandUse> &landUses();

// The zone values that hold for one block: the region's terms changed by the districts it
// lies in (main street, sea front, fault zone, local centres).
struct Zone
{
    double far = 1;
    double artioFace = 10, artioArea = 250;
    double height = 11;
    double cover = 60;
    int density = 1;     // 1 sparsely, 2 densely built
    int landUse = 0;     // index into landUses()
};

Zone zoneOf(const Block &block);

// The zone fields of a block as its attribute table holds them; empty for a few blocks, as
// real data has. Order: far_map, artio_map, ipsos_map, cover_map, pykno_map, lu_map.
struct ZoneTexts
{
    QString far, artio, ipsos, cover, pykno, lu;
};
ZoneTexts zoneTexts(const Block &block, const Zone &zone, std::uint64_t seed);

// Numbers the Greek way: 1,6 and 7,5 and 250.
QString greekNumber(double value);

// One row of the planning database's ottotal table, field by field, in the table's order.
struct TermsRow
{
    std::optional<double> face[5], area[5];
    std::optional<QString> artioNote[4];
    QString regionName, regionDecree;
    std::optional<QString> regionNotes;
    double far1 = 0;
    std::optional<QString> farNote1;
    double coverFactor = 0;
    std::optional<QString> coverPe;
    double height1 = 0;
    std::optional<QString> heightNote1;
    std::optional<double> regionHeight;
    std::optional<double> far2, far3;
    std::optional<QString> farNote2, farNote3;
    std::optional<double> coverException, height2;
    std::optional<QString> heightNote2;
    int densityCode = 1;
    QString lu, luDecree;
    std::optional<QString> luNotes, luFile;
};
TermsRow termsOf(const Block &block, const Zone &zone);

} // namespace demo
