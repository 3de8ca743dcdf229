#include "printing/printcolours.h"

#include "map/layers.h"
#include "map/maplayer.h"
#include "mapdata/layertable.h"

namespace urbix {

namespace {

void setColor(mapkit::Layers &layers, const QString &name, quint32 color)
{
    if (mapkit::MapLayer *layer = layers.item(name))
        layer->symbol().color = color;
}

void setStyle(mapkit::Layers &layers, const QString &name, int style)
{
    if (mapkit::MapLayer *layer = layers.item(name))
        layer->symbol().style = style;
}

void removeRenderer(mapkit::Layers &layers, const QString &name)
{
    if (mapkit::MapLayer *layer = layers.item(name))
        layer->removeRenderer();
}

} // namespace

void setBlackAndWhiteColours(mapkit::Layers &layers)
{
    using namespace printcolour;
    removeRenderer(layers, layername::Ot);
    setColor(layers, layername::Ot, White);
    setColor(layers, layername::Akto, Black);
    setColor(layers, layername::Land, White);
    setColor(layers, layername::Sea, White);
    setColor(layers, layername::Oikodom, Black);
    setColor(layers, layername::Kx, Black);
    setStyle(layers, layername::Kx, KxBlackAndWhiteStyle);
}

void setPlainColours(mapkit::Layers &layers)
{
    using namespace printcolour;
    removeRenderer(layers, layername::Ot);
    setColor(layers, layername::Akto, PlainAkto);
    setColor(layers, layername::Land, PlainLand);
    setColor(layers, layername::Sea, PlainSea);
    setStyle(layers, layername::Kx, PlainKxStyle);
    setColor(layers, layername::Kx, PlainKx);
    setColor(layers, layername::Ot, PlainOt);
    setColor(layers, layername::Oikodom, PlainOikodom);
}

} // namespace urbix
