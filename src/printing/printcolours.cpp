/*
 * Writes colours and styles into the symbols of layers found by name, for the black-and-white
 * print and for the way back. Nothing is saved beforehand: the way back reads the start colours
 * from layerTable(), so it gives the same colours whether or not the map was recoloured first.
 * Both directions also drop the renderer of the ot layer.
 */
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

// The colour the layer stack starts the layer with.
quint32 startColor(const QString &name)
{
    // The first row with this name decides; a name the table lacks gives 0, which is black.
    for (const LayerRow &row : layerTable()) {
        if (name == QLatin1String(row.name))
            return row.color;
    }
    return 0;
}

void setStartColor(mapkit::Layers &layers, const QString &name)
{
    setColor(layers, name, startColor(name));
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
    removeRenderer(layers, layername::Ot);
    setStartColor(layers, layername::Akto);
    setStartColor(layers, layername::Land);
    setStartColor(layers, layername::Sea);
    // The start colour brings back the colour alone, so the style needs its own step; without it
    // kx would keep the pattern set for black and white.
    setStyle(layers, layername::Kx, printcolour::PlainKxStyle);
    setStartColor(layers, layername::Kx);
    setStartColor(layers, layername::Ot);
    setStartColor(layers, layername::Oikodom);
}

} // namespace urbix
