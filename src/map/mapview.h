#pragma once

#include "map/geometry.h"
#include "map/layers.h"
#include "map/recordset.h"
#include "map/symbol.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <functional>
#include <memory>

class QPainter;

namespace mapkit {

class PictureCache;
struct DrawPass;

// The map without a window: layers, the area shown, and the drawing of the picture. The map
// widget shows one; a command line renderer or a printout uses one directly.
//
// Drawing: layers are drawn bottom to top, visible layers only, and only the features in view.
// After each visible layer is drawn the after-layer-draw hook is called with the layer's index,
// synchronously, while the picture is being made: drawShape() called from the hook paints over
// that layer and under the next one. A hidden layer is not drawn and not reported, so what a
// hook draws over a layer goes away with the layer.
//
// Pictures of unchanged layers are kept between draws: when only what the hook paints changes,
// a redraw composes the kept pictures and repaints the hook's shapes alone.
class MapView
{
public:
    using LayerHook = std::function<void(int index)>;

    MapView();
    ~MapView();

    Layers &layers() { return mLayers; }
    const Layers &layers() const { return mLayers; }

    // The picture size in pixels and its resolution (for twips).
    void setSize(const QSize &size);
    QSize size() const { return mSize; }
    void setDpi(double dpi) { mDpi = dpi > 0 ? dpi : 96.0; }
    double dpi() const { return mDpi; }
    // Device pixels per pixel of size() (2 on a high-density screen): the picture is drawn at
    // the device's resolution, size() x ratio device pixels with the ratio set on it, while
    // extents, toPixel() and toMap() stay in pixels of size(). A line of one pixel is one
    // device pixel thin, as on the screen's own drawings.
    void setDevicePixelRatio(double ratio);
    double devicePixelRatio() const { return mRatio; }

    // The area shown. Setting fits the rectangle to the picture's aspect ratio around its centre
    // (the whole rectangle stays in view). A rectangle of no size recentres on its point and
    // keeps the scale; a null one is ignored. Does not draw.
    Rectangle extent() const { return mExtent; }
    void setExtent(const Rectangle &rect);
    // The union of the layers' extents (all layers, visible or not); null without layers.
    Rectangle fullExtent() const;

    QColor backColor() const { return mBackColor; }
    void setBackColor(const QColor &color) { mBackColor = color; }

    void setAfterLayerDraw(LayerHook hook) { mHook = std::move(hook); }
    const LayerHook &afterLayerDraw() const { return mHook; }

    // Draws the picture of the current extent and size, and returns it.
    const QImage &draw();
    // The last picture drawn (with what drawShape() added since).
    const QImage &picture() const { return mPicture; }

    // Draws the records' features with symbol: into the picture being drawn when called from
    // the after-layer-draw hook, otherwise onto the current picture (until the next draw).
    void drawShape(const Recordset &records, const Symbol &symbol);

    // Paints over what is drawn so far with paint(painter, area, unit): area is where the map
    // lies on the painter, unit the size there of one screen pixel (1 on screen, more on a
    // printer page). Like drawShape(): from the after-layer-draw hook into the picture being
    // drawn (screen or print), over that layer and under the next; otherwise onto the current
    // picture. For what belongs to the view rather than to the map, such as a legend.
    using OverlayPaint = std::function<void(QPainter &painter, const QRectF &area, double unit)>;
    void drawOverlay(const OverlayPaint &paint);
    // Where map point p lies on the painter that drawOverlay() hands its paint now: in the
    // drawing in progress (screen or print), otherwise on the current picture.
    QPointF overlayPoint(const Point &p) const;

    // The one draw function behind screen, print and PDF: draws extent (fitted to target's
    // aspect) into target of painter, single-threaded, calling the hook after each layer.
    void render(QPainter *painter, const QRectF &target, const Rectangle &extent);

    // Pixel of the picture <-> map point, for the current extent and size.
    QPointF toPixel(const Point &p) const;
    Point toMap(const QPointF &pixel) const;
    // Map units per pixel (0 without an extent).
    double mapUnitsPerPixel() const;

    // Forgets the kept pictures: the next draw draws every visible layer (for timing draws).
    void invalidate();

    // Threads used to draw big layers in bands (default: the machine's cores).
    void setThreadCount(int n) { mThreads = n > 0 ? n : 1; }
    int threadCount() const { return mThreads; }

private:
    friend struct DrawPass;

    Rectangle fitted(const Rectangle &rect, const QSize &size) const;
    // The picture's size in device pixels and its resolution.
    QSize deviceSize() const;
    int dotsPerMeter() const;
    // Runs pass over every layer with the after-layer hook between them.
    void drawLayers(DrawPass &pass);

    Layers mLayers;
    QSize mSize { 1, 1 };
    double mDpi = 96.0;
    double mRatio = 1.0;
    Rectangle mExtent;       // as shown: fitted to the picture's aspect
    Rectangle mRequested;    // as last set: fitted again when the size changes
    QColor mBackColor = Qt::white;
    LayerHook mHook;
    QImage mPicture;
    int mThreads = 1;
    std::unique_ptr<PictureCache> mCache;
    DrawPass *mPass = nullptr;               // the draw in progress, if any
};

} // namespace mapkit
