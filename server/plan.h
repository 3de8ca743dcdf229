#pragma once
// The plan one service answers for, read once at start and never changed: the layers for the
// searches (which block lies under a point, the block search, a block by its identifier), the
// plan's coordinate system and the regions with their extents.
#include "map/geometry.h"
#include "map/mapview.h"
#include "map/recordset.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <unordered_map>
#include <vector>

namespace urbix::serve {

// One city block, as the answers of the service name it.
struct BlockInfo
{
    qint64 id = 0;              // otcn_id
    QString number;             // otno
    int regionCode = 0;         // per_map as a number, 0 when it is none
    QString regionName;         // empty for a code of no region
    mapkit::Rectangle box;      // in the plan's coordinates
    std::vector<std::vector<QPointF>> rings;   // the outline, plan coordinates
};

struct RegionInfo
{
    int code = 0;
    QString name;
    mapkit::Rectangle extent;   // null when the planning database gives none
};

class Plan
{
public:
    // Reads the thirteen layers of dataFolder as the viewer stacks them and the regions' extents
    // from its planning database. What the viewer would tell in a message box is appended to
    // *notes, one line each.
    Plan(const QString &dataFolder, QStringList *notes);

    QString dataFolder() const { return mDataFolder; }
    // Whether the blocks layer "ot" could be read: without it the service has nothing to answer.
    bool isUsable() const { return mBlocks != nullptr; }
    // The layers as the viewer stacks them (names, visibility at start, extents).
    const mapkit::Layers &layers() const { return mView.layers(); }
    mapkit::Rectangle fullExtent() const { return mFullExtent; }
    // The .prj text of the blocks layer; empty when the plan carries none.
    QString projectionText() const { return mPrj; }

    const std::vector<RegionInfo> &regions() const { return mRegions; }
    const RegionInfo *region(int code) const;

    // The blocks containing point (plan coordinates), in file order.
    std::vector<BlockInfo> blocksAt(const mapkit::Point &point) const;
    // The block search of the viewer: number as typed, in the region of code.
    std::vector<BlockInfo> searchBlocks(const QString &number, int code) const;
    // The block of that otcn_id, if any.
    std::optional<BlockInfo> block(qint64 id) const;

private:
    std::vector<BlockInfo> infos(const mapkit::Recordset &records, bool withOutline) const;

    QString mDataFolder;
    mapkit::MapView mView;
    const mapkit::MapLayer *mBlocks = nullptr;
    mapkit::Rectangle mFullExtent;
    QString mPrj;
    std::vector<RegionInfo> mRegions;
    std::unordered_map<qint64, uint32_t> mById;
};

} // namespace urbix::serve
