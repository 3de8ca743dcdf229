#pragma once
// The columns of table ottotal, one row per city block, in the order the planning database keeps
// them: the generator writes them, and the reader's tests and the benchmarks build their files
// from the same list.

#include "jet/jetwriter.h"

#include <string>
#include <vector>

namespace demo {

inline std::vector<jet::Column> ottotalColumns()
{
    using jet::Type;
    std::vector<jet::Column> c{{"otcn_id", Type::Long}, {"otno", Type::Text, 50}};
    for (int k = 0; k < 5; ++k)
        c.push_back({"face" + std::to_string(k), Type::Double});
    for (int k = 0; k < 5; ++k)
        c.push_back({"area" + std::to_string(k), Type::Double});
    for (int k = 1; k <= 4; ++k)
        c.push_back({"artio_note" + std::to_string(k), Type::Text, 255});
    const std::vector<jet::Column> rest{
        {"region_name", Type::Text, 255}, {"region_decree", Type::Text, 255}, {"region_notes", Type::Memo},
        {"far1", Type::Double}, {"far_note1", Type::Text, 255}, {"cover_factor", Type::Double},
        {"cover_pe", Type::Text, 255}, {"height1", Type::Double}, {"height_note1", Type::Text, 255},
        {"region_height", Type::Double}, {"far2", Type::Double}, {"far_note2", Type::Text, 255},
        {"far3", Type::Double}, {"far_note3", Type::Text, 255}, {"cover_exception", Type::Double},
        {"height2", Type::Double}, {"height_note2", Type::Text, 255}, {"density_code", Type::Integer},
        {"lu", Type::Text, 255}, {"lu_decree", Type::Text, 255}, {"lu_notes", Type::Memo},
        {"lu_file", Type::Text, 50}};
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

} // namespace demo
