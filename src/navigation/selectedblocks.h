#pragma once

#include "map/recordset.h"

#include <optional>

namespace urbix {

// The blocks found by the last Find click or block search: a record set over the block layer.
// Absent until the first of these; each one replaces it whole, an empty result too. Its cursor
// stands on the first found block, which decides the Find zoom and what View reports.
class SelectedBlocks
{
public:
    bool exists() const { return mRecords.has_value(); }
    // Present and not at its end.
    bool hasBlock() const { return mRecords && !mRecords->eof(); }

    // Null while absent.
    const mapkit::Recordset *records() const { return mRecords ? &*mRecords : nullptr; }

    void replace(mapkit::Recordset records) { mRecords = std::move(records); }

private:
    std::optional<mapkit::Recordset> mRecords;
};

} // namespace urbix
