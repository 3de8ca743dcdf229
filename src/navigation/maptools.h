#pragma once

#include "navigation/blockhighlight.h"
#include "navigation/findtool.h"
#include "navigation/pantool.h"
#include "navigation/zoomtools.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

namespace mapkit {
class MapWidget;
}

namespace urbix {

class SelectedBlocks;

// What the map tools need from the window around them, and nothing more.
struct MapToolContext
{
    // Whether the toolbar button with this key is the pressed one of the tool group.
    std::function<bool(const QString &key)> isPressed;
    // The found blocks; lives as long as the tools.
    SelectedBlocks *selection = nullptr;
    // View: stores the found block's otcn_id for the report, then runs the report.
    std::function<void(const QString &blockId)> setCurrentBlockId;
    std::function<void()> showBlockTerms;
};

// The map tools of the toolbar: the click of a button by its key, the mouse press on the map
// (handed to the first pressed tool of ZoomIn, ZoomOut, Pan, Find) and the red highlight of the
// found blocks after each drawing of the block layer. Connects itself to the map's mouse-down
// and after-layer-draw signals; the map must outlive it.
class MapTools : public QObject
{
    Q_OBJECT

public:
    MapTools(mapkit::MapWidget *map, MapToolContext context, QObject *parent = nullptr);

    // A toolbar button was clicked: FullExtent and View act, then every key sets its pointer.
    // Unknown keys do nothing.
    void buttonClicked(const QString &key);
    // A mouse press on the map, x, y in twips. Ignored while a drag of the map goes on.
    void mouseDown(int button, int shift, float x, float y);

    // FullExtent: the whole plan.
    void fullExtent();
    // View: the building terms of the first found block, if there is one and its otcn_id is a
    // number (see blockIdText()).
    void view();

    // The tool that a mouse press goes to now, or null when no tool button is pressed.
    MapTool *activeTool() const;

    ZoomInTool &zoomIn() { return mZoomIn; }
    ZoomOutTool &zoomOut() { return mZoomOut; }
    PanTool &pan() { return mPan; }
    FindTool &find() { return mFind; }
    BlockHighlight &highlight() { return mHighlight; }

private:
    mapkit::MapWidget *mMap;
    MapToolContext mContext;
    ZoomInTool mZoomIn;
    ZoomOutTool mZoomOut;
    PanTool mPan;
    FindTool mFind;
    BlockHighlight mHighlight;
    std::array<MapTool *, 4> mTools;   // in the order a mouse press asks them
};

} // namespace urbix
