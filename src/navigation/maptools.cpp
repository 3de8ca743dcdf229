#include "navigation/maptools.h"

#include "map/mapwidget.h"
#include "map/units.h"
#include "navigation/currentblock.h"
#include "navigation/selectedblocks.h"
#include "navigation/toolkeys.h"

namespace urbix {

MapTools::MapTools(mapkit::MapWidget *map, MapToolContext context, QObject *parent)
    : QObject(parent)
    , mMap(map)
    , mContext(std::move(context))
    , mZoomIn(*map)
    , mZoomOut(*map)
    , mPan(*map)
    , mFind(*map, *mContext.selection)
    , mHighlight(*map, *mContext.selection)
    , mTools{&mZoomIn, &mZoomOut, &mPan, &mFind}
{
    connect(map, &mapkit::MapWidget::mouseDown, this, &MapTools::mouseDown);
    connect(map, &mapkit::MapWidget::afterLayerDraw, this,
            [this](int index) { mHighlight.afterLayerDraw(index); });
}

void MapTools::buttonClicked(const QString &key)
{
    for (MapTool *tool : mTools) {
        if (tool->key() == key) {
            mMap->setMousePointer(tool->pointer());
            return;
        }
    }
    if (key == maptoolkey::FullExtent) {
        fullExtent();
        mMap->setMousePointer(mapkit::PointerDefault);
    } else if (key == maptoolkey::View) {
        view();
    }
}

void MapTools::fullExtent()
{
    mMap->setExtent(mMap->fullExtent());
}

void MapTools::view()
{
    mMap->setMousePointer(mapkit::PointerBusy);
    const SelectedBlocks &selection = *mContext.selection;
    if (selection.hasBlock()) {
        // The identifier as the report asks for it; one that is no number is handed on as it
        // reads, and the report tells the user that such a block cannot be asked for.
        const mapkit::Value otcnId = selection.records()->field(QStringLiteral("otcn_id"));
        const QString id = blockIdText(otcnId).value_or(otcnId.toString());
        if (mContext.setCurrentBlockId)
            mContext.setCurrentBlockId(id);
        if (mContext.showBlockTerms)
            mContext.showBlockTerms();
    }
    mMap->setMousePointer(mapkit::PointerDefault);
}

MapTool *MapTools::activeTool() const
{
    if (!mContext.isPressed)
        return nullptr;
    // The order decides if a toolbar ever reports more than one button pressed.
    for (MapTool *tool : mTools) {
        if (mContext.isPressed(tool->key()))
            return tool;
    }
    return nullptr;
}

void MapTools::mouseDown(int button, int shift, float x, float y)
{
    // Another button pressed during a rubber band or a pan belongs to that drag.
    if (mMap->isTracking())
        return;
    if (MapTool *tool = activeTool())
        tool->mouseDown(button, shift, x, y);
}

} // namespace urbix
