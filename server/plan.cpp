/*
 * Loads a plan folder's layers, projection text and region extents in the constructor, then
 * answers block queries from what was loaded. The queries differ in how they pick records: by a
 * point, by a search expression or through the identifier index. Each hands its records to infos,
 * which turns them into BlockInfo values and takes the region names from mRegions. Without a
 * blocks layer they return empty results.
 */
#include "plan.h"

#include "map/featurestore.h"
#include "mapdata/layerstack.h"
#include "mapdata/layertable.h"
#include "mapdata/planningdb.h"
#include "mapdata/regions.h"
#include "navigation/blocksearch.h"
#include "navigation/regionzoom.h"
#include "ui/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace urbix::serve {

namespace {

// What buildLayers would show in a box becomes a line of the start-up log.
class NoteMessages : public Messages
{
public:
    explicit NoteMessages(QStringList *notes) : mNotes(notes) {}
    QMessageBox::StandardButton show(const MessageRequest &request) override
    {
        if (mNotes)
            mNotes->append(request.text);
        // Answering with the default button lets loading go on with nobody there to click.
        return request.defaultButton;
    }

private:
    // Not owned, and may be null: the messages are then dropped.
    QStringList *mNotes;
};

// The .prj beside a shapefile, found without regard to case as the viewer finds its files.
QString prjText(const QString &shapefile)
{
    const QFileInfo info(shapefile);
    // Only the last suffix is cut, so "a.b.shp" looks for "a.b.prj".
    const QString wanted = info.completeBaseName() + QStringLiteral(".prj");
    const QDir dir = info.dir();
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QFile f(dir.filePath(name));
        // A file of 64 KiB or more, or one that won't open, is passed over and the loop goes on to
        // the next name.
        if (f.size() < 65536 && f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.readAll()).trimmed();
    }
    return {};
}

} // namespace

Plan::Plan(const QString &dataFolder, QStringList *notes)
    : mDataFolder(dataFolder)
{
    NoteMessages messages(notes);
    buildLayers(mView.layers(), dataFolder, messages);
    // Points into the layers mView owns, so they must be built before this lookup; null when there
    // is no such layer.
    mBlocks = mView.layers().item(layername::Ot);
    mFullExtent = mView.fullExtent();
    if (mBlocks) {
        mPrj = prjText(mBlocks->file());
        // otcn_id -> record, so that a block by its number costs no scan.
        mapkit::Recordset all = mBlocks->records();
        // The cursor and i advance together, so records()[i] is the store's record number of the
        // row being read. Rows without a numeric otcn_id are left out of the index, and of two
        // rows with the same id emplace keeps the first.
        for (std::size_t i = 0; !all.eof(); all.moveNext(), ++i) {
            bool ok = false;
            const double id = all.field(QStringLiteral("otcn_id")).toDouble(&ok);
            if (ok)
                mById.emplace(qint64(id), all.records()[i]);
        }
    }
    bool databaseFailed = false;
    for (const PlanningRegion &r : planningRegions()) {
        RegionInfo info;
        info.code = r.code;
        info.name = r.displayName();
        // After a failure the remaining regions are still listed, with null extents and without
        // another query.
        if (databaseFailed) {
            mRegions.push_back(info);
            continue;
        }
        const PlanningRowResult row = queryFirstRow(dataFolder, regionExtentStatement(r.codeText()));
        if (row.isValid()) {
            // The full extent goes into this call, so mFullExtent has to be set before the loop.
            if (const auto extent = regionExtent(row.value(), mFullExtent))
                info.extent = *extent;
        } else if (row.failure().reason() != PlanningFailure::Reason::NoRow && !databaseFailed) {
            // A database that cannot be read is told once, not for every region.
            if (notes)
                notes->append(QStringLiteral("region extents: %1").arg(row.errorString()));
            databaseFailed = true;
        }
        mRegions.push_back(info);
    }
}

// The pointer leads into mRegions, which grows only in the constructor; null when no region has
// the code.
const RegionInfo *Plan::region(int code) const
{
    for (const RegionInfo &r : mRegions) {
        if (r.code == code)
            return &r;
    }
    return nullptr;
}

std::vector<BlockInfo> Plan::infos(const mapkit::Recordset &records, bool withOutline) const
{
    std::vector<BlockInfo> out;
    if (!records.isValid() || !records.store())
        return out;
    // Reading fields moves the cursor, so the work is done on a local copy of the const argument.
    mapkit::Recordset rs = records;
    const mapkit::FeatureStore &store = *rs.store();
    const std::vector<uint32_t> &numbers = rs.records();
    rs.moveFirst();
    // The cursor steps in the loop header so that a skipped row also advances it; otherwise
    // numbers[i] and the fields would belong to different blocks.
    for (std::size_t i = 0; i < numbers.size(); ++i, rs.moveNext()) {
        BlockInfo b;
        bool ok = false;
        const double id = rs.field(QStringLiteral("otcn_id")).toDouble(&ok);
        if (!ok)
            continue;
        b.id = qint64(id);
        b.number = rs.field(QStringLiteral("otno")).toString();
        // Text that is no number gives 0, and the name stays empty unless a region has that code.
        b.regionCode = rs.field(QStringLiteral("per_map")).toString().trimmed().toInt();
        if (const RegionInfo *r = region(b.regionCode))
            b.regionName = r->name;
        const uint32_t rec = numbers[i];
        const mapkit::FeatureStore::Box &box = store.boxes[rec];
        // A box with minX above maxX holds nothing, and b.box then keeps its default.
        if (box.minX <= box.maxX)
            b.box = mapkit::Rectangle(box.minX, box.minY, box.maxX, box.maxY);
        if (withOutline) {
            // Both tables hold start offsets, the next entry being the end. With featureParts 0,
            // 2, 3, record 0 owns parts 0 and 1 and record 1 owns part 2; partVertices cuts the
            // vertices in the same way.
            for (uint32_t part = store.featureParts[rec]; part < store.featureParts[rec + 1]; ++part) {
                std::vector<QPointF> ring;
                for (uint32_t v = store.partVertices[part]; v < store.partVertices[part + 1]; ++v)
                    ring.emplace_back(store.x(v), store.y(v));
                b.rings.push_back(std::move(ring));
            }
        }
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<BlockInfo> Plan::blocksAt(const mapkit::Point &point) const
{
    if (!mBlocks)
        return {};
    return infos(mBlocks->searchShape(point, mapkit::MapLayer::PointInPolygon), false);
}

std::vector<BlockInfo> Plan::searchBlocks(const QString &number, int code) const
{
    if (!mBlocks || number.isEmpty())
        return {};
    return infos(mBlocks->searchExpression(blockSearchExpression(number, QString::number(code))), false);
}

std::optional<BlockInfo> Plan::block(qint64 id) const
{
    if (!mBlocks)
        return std::nullopt;
    const auto it = mById.find(id);
    if (it == mById.end())
        return std::nullopt;
    // A recordset of the one indexed record, the only query that asks for the outline.
    const std::vector<BlockInfo> found = infos(mapkit::Recordset(mBlocks->store(), {it->second}), true);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

} // namespace urbix::serve
