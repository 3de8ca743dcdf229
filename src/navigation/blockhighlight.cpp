#include "navigation/blockhighlight.h"

#include "map/mapwidget.h"
#include "mapdata/layertable.h"
#include "navigation/selectedblocks.h"

namespace urbix {

mapkit::Symbol BlockHighlight::symbol()
{
    mapkit::Symbol s;
    s.color = 255;   // 0x0000FF: red
    return s;
}

mapkit::Symbol BlockHighlight::blackAndWhiteSymbol()
{
    mapkit::Symbol s;
    s.color = 0x00FFFFFF;
    s.style = mapkit::FillTransparent;
    return s;
}

void BlockHighlight::afterLayerDraw(int index)
{
    const mapkit::MapLayer *layer = mMap.layers().item(index);
    if (!layer || layer->name() != layername::Ot || !mSelection.exists())
        return;
    // Into the picture being drawn; the widget shows it when the draw is done.
    mMap.view().drawShape(*mSelection.records(), mBlackAndWhite ? blackAndWhiteSymbol() : symbol());
}

} // namespace urbix
