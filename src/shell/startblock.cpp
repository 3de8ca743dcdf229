#include "shell/startblock.h"

#include "map/featurestore.h"
#include "map/layers.h"
#include "map/mapwidget.h"
#include "mapdata/layertable.h"
#include "navigation/blocksearch.h"
#include "navigation/currentblock.h"
#include "navigation/findtool.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"

#include <vector>

namespace urbix {

namespace {

// The records of layer ot whose otcn_id reads as id, compared as View hands identifiers on, so
// that a numeric field and a text field holding the number both match.
mapkit::Recordset blocksWithId(const mapkit::MapLayer *blocks, const QString &id)
{
    if (!blocks || !blocks->valid())
        return {};
    mapkit::Recordset all = blocks->records();
    std::vector<uint32_t> found;
    for (const uint32_t record : all.records()) {
        if (blockIdText(all.field(QStringLiteral("otcn_id"))) == id)
            found.push_back(record);
        all.moveNext();
    }
    return mapkit::Recordset(blocks->store(), std::move(found));
}

} // namespace

bool openAtBlock(MainWindow &window, const QString &blockId)
{
    mapkit::MapWidget &map = *window.mapWidget();
    // Leading zeros would never match the text form of a number.
    const QString id = QString::number(blockId.toLongLong());
    const mapkit::Recordset found = blocksWithId(map.layers().item(layername::Ot), id);
    window.selectedBlocks().replace(found);
    if (!window.selectedBlocks().hasBlock()) {
        map.refresh();
        window.messages().inform(blockNotFoundMessage());
        return false;
    }

    const mapkit::Recordset *records = window.selectedBlocks().records();
    const mapkit::FeatureStore::Box &box = records->store()->boxes[records->records().front()];
    bool ok = false;
    const double area = records->field(QStringLiteral("area")).toDouble(&ok);
    if (const auto side = ok ? FindTool::zoomSide(area) : std::nullopt; side && box.minX <= box.maxX) {
        const mapkit::Point centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
        map.view().setExtent(FindTool::zoomSquare(centre, *side));
    }
    map.refresh();

    setCurrentBlockId(id);
    window.showBlockTerms();
    return true;
}

} // namespace urbix
