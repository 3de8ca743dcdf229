#pragma once

#include "map/layerpainter.h"
#include "map/picturecache.h"

#include <QImage>
#include <QRectF>

#include <vector>

class QPainter;

namespace mapkit {

class MapView;

// One draw of all layers, to the screen picture (with kept pictures) or to any painter.
struct DrawPass
{
    MapView &view;
    ViewTransform t;
    std::vector<LayerKey> keys;
    int pos = 0;                 // the next layer not yet in the picture
    int reported = -1;           // the layer whose after-layer-draw is running
    QImage *canvas = nullptr;    // screen: the picture being made
    QPainter *painter = nullptr; // print: the target painter
    QRectF target;               // print: the area of the painter drawn into

    explicit DrawPass(MapView &v) : view(v) {}

    // Draws layer index into img, in bands on several threads when it has many features in view.
    void drawLayerInto(QImage &img, int index);

    // Brings the picture up to layer j: kept pictures of unchanged runs of layers are composed,
    // the rest drawn (and kept for the next draw).
    void ensureUpTo(int j);

    // Puts img over the picture (base: it becomes the picture).
    void compose(const QImage &img, bool base);
    // The screen picture, made (filled with the background) when no layer has made it yet.
    void makeCanvas();
};

} // namespace mapkit
