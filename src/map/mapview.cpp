#include "map/mapview.h"

#include "map/drawpass.h"
#include "map/featurestore.h"
#include "map/layerpainter.h"
#include "map/picturecache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <thread>

namespace mapkit {

namespace {
// Below this size on paper, in millimetres, a polygon or a line is printed as a dot: its 0.1 mm
// outline leaves next to nothing of its fill.
constexpr double kTinyOnPaperMm = 0.35;
// Polygon outlines on paper, in millimetres (a screen pixel would make 0.26 mm).
constexpr double kOutlineOnPaperMm = 0.1;
} // namespace

MapView::MapView() : mThreads(int(std::max(1u, std::thread::hardware_concurrency()))), mCache(std::make_unique<PictureCache>())
{
}

MapView::~MapView() = default;

Rectangle MapView::fitted(const Rectangle &rect, const QSize &size) const
{
    Rectangle r = rect.normalized();
    const double aspect = size.height() > 0 ? double(size.width()) / size.height() : 1.0;
    double w = r.width(), h = r.height();
    if (w <= 0 && h <= 0) {
        // A point: keep the scale shown (or one map unit per pixel without one).
        const double upp = mapUnitsPerPixel() > 0 ? mapUnitsPerPixel() : 1.0;
        w = upp * size.width();
        h = upp * size.height();
    } else if (h <= 0 || w / h > aspect) {
        h = w / aspect;
    } else {
        w = h * aspect;
    }
    const Point c = r.center();
    return Rectangle(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2);
}

void MapView::setSize(const QSize &size)
{
    const QSize s(std::max(1, size.width()), std::max(1, size.height()));
    if (s == mSize)
        return;
    mSize = s;
    if (!mRequested.isNull())
        mExtent = fitted(mRequested, mSize);
}

QSize MapView::deviceSize() const
{
    return {std::max(1, int(std::lround(mSize.width() * mRatio))), std::max(1, int(std::lround(mSize.height() * mRatio)))};
}

int MapView::dotsPerMeter() const
{
    return int(std::lround(mDpi * mRatio / 0.0254));
}

void MapView::setDevicePixelRatio(double ratio)
{
    mRatio = std::isfinite(ratio) && ratio >= 1.0 ? std::min(ratio, 8.0) : 1.0;
}

void MapView::setExtent(const Rectangle &rect)
{
    if (rect.isNull() || !std::isfinite(rect.left()) || !std::isfinite(rect.right())
        || !std::isfinite(rect.top()) || !std::isfinite(rect.bottom()))
        return;
    mExtent = fitted(rect, mSize);
    mRequested = rect.width() == 0 && rect.height() == 0 ? mExtent : rect.normalized();
}

Rectangle MapView::fullExtent() const
{
    Rectangle r;
    for (int i = 0; i < mLayers.count(); ++i)
        r = r.united(mLayers.item(i)->extent());
    return r;
}

void MapView::invalidate()
{
    mCache->clear();
}

double MapView::mapUnitsPerPixel() const
{
    return mExtent.isNull() || mSize.width() <= 0 ? 0.0 : mExtent.width() / mSize.width();
}

QPointF MapView::toPixel(const Point &p) const
{
    const double upp = mapUnitsPerPixel();
    if (upp <= 0)
        return {};
    return {(p.x - mExtent.left()) / upp, (mExtent.top() - p.y) / upp};
}

QPointF MapView::overlayPoint(const Point &p) const
{
    return mPass ? mPass->t.toPixel(p.x, p.y) : toPixel(p);
}

Point MapView::toMap(const QPointF &pixel) const
{
    const double upp = mapUnitsPerPixel();
    return {mExtent.left() + pixel.x() * upp, mExtent.top() - pixel.y() * upp};
}

const QImage &MapView::draw()
{
    if (mPass)
        return mPicture;    // a draw asked for from inside a draw: the one running will do
    if (mExtent.isNull()) {
        const Rectangle full = fullExtent();
        if (!full.isNull())
            setExtent(full);
    }
    DrawPass pass(*this);
    const double upp = mapUnitsPerPixel();
    pass.t.left = mExtent.left();
    pass.t.top = mExtent.top();
    pass.t.scale = upp > 0 ? mRatio / upp : 1.0;    // device pixels per map unit
    pass.t.ratio = mRatio;
    for (int i = 0; i < mLayers.count(); ++i)
        pass.keys.push_back(layerKeyOf(*mLayers.item(i)));

    // Drawn in device pixels; the ratio is set on the finished picture only (a painter on an
    // image with a ratio would scale everything drawn on it). The bottom run of layers makes
    // the picture; only without one is it made here.
    const QSize device = deviceSize();
    QImage canvas;
    pass.canvas = &canvas;
    mCache->checkView(device, mExtent, mBackColor);
    mCache->beginDraw();
    if (upp > 0)
        drawLayers(pass);
    pass.makeCanvas();
    mCache->endDraw();
    mPicture = canvas;
    mPicture.setDevicePixelRatio(mRatio);
    return mPicture;
}

void MapView::drawLayers(DrawPass &pass)
{
    // Layers are drawn lazily: the after-layer hook of layer i first brings the picture up to
    // layer i, so what the hook draws lies over it and under the next.
    mPass = &pass;
    for (int i = 0; i < mLayers.count(); ++i) {
        pass.reported = i;
        if (mHook && pass.keys[size_t(i)].visible)
            mHook(i);
    }
    pass.ensureUpTo(mLayers.count() - 1);
    mPass = nullptr;
}

void MapView::drawShape(const Recordset &records, const Symbol &symbol)
{
    if (!records.store() || records.records().empty())
        return;
    if (mPass) {
        mPass->ensureUpTo(mPass->reported);
        if (mPass->painter) {
            mPass->painter->save();
            mPass->painter->setClipRect(mPass->target, Qt::IntersectClip);
            mPass->painter->setRenderHint(QPainter::Antialiasing);
            paintRecords(*mPass->painter, *records.store(), records.records(), symbol, mPass->t);
            mPass->painter->restore();
        } else {
            mPass->makeCanvas();
            QPainter p(mPass->canvas);
            p.setRenderHint(QPainter::Antialiasing);
            paintRecords(p, *records.store(), records.records(), symbol, mPass->t);
        }
        return;
    }
    if (mPicture.isNull() || mapUnitsPerPixel() <= 0)
        return;
    // Onto the finished picture: its painter works in pixels of size(), scaled to the device.
    ViewTransform t;
    t.left = mExtent.left();
    t.top = mExtent.top();
    t.scale = 1.0 / mapUnitsPerPixel();
    t.unit = 1.0 / mRatio;
    QPainter p(&mPicture);
    p.setRenderHint(QPainter::Antialiasing);
    paintRecords(p, *records.store(), records.records(), symbol, t);
}

void MapView::drawOverlay(const OverlayPaint &paint)
{
    if (!paint)
        return;
    if (mPass) {
        mPass->ensureUpTo(mPass->reported);
        if (mPass->painter) {
            mPass->painter->save();
            mPass->painter->setClipRect(mPass->target, Qt::IntersectClip);
            paint(*mPass->painter, mPass->target, mPass->t.unit);
            mPass->painter->restore();
        } else {
            // The picture being made is in device pixels: a screen pixel is mRatio of them.
            mPass->makeCanvas();
            QPainter p(mPass->canvas);
            paint(p, QRectF(QPointF(0, 0), QSizeF(mPass->canvas->size())), mRatio);
        }
        return;
    }
    if (mPicture.isNull())
        return;
    // The finished picture carries its ratio: its painter works in screen pixels.
    QPainter p(&mPicture);
    paint(p, QRectF(QPointF(0, 0), mPicture.deviceIndependentSize()), 1.0);
}

void MapView::render(QPainter *painter, const QRectF &target, const Rectangle &extent)
{
    if (!painter || mPass || target.isEmpty() || extent.isNull())
        return;
    const QSize size(std::max(1, int(target.width())), std::max(1, int(target.height())));
    const Rectangle shown = fitted(extent, size);
    DrawPass pass(*this);
    pass.painter = painter;
    pass.target = target;
    pass.t.left = shown.left();
    pass.t.top = shown.top();
    pass.t.scale = shown.width() > 0 ? target.width() / shown.width() : 1.0;
    pass.t.ox = target.left();
    pass.t.oy = target.top();
    pass.t.unit = painter->device() ? std::max(1.0, painter->device()->logicalDpiX() / 96.0) : 1.0;
    // Paper shows shapes far smaller than a screen pixel: only a feature under about a third of a
    // millimetre becomes a dot there, and outlines are drawn as thin as a plan draws them.
    if (painter->device() && pass.t.unit > 1.0) {
        pass.t.tiny = std::max(1.0, painter->device()->logicalDpiX() * kTinyOnPaperMm / 25.4);
        pass.t.outline = std::max(1.0, painter->device()->logicalDpiX() * kOutlineOnPaperMm / 25.4);
    }
    for (int i = 0; i < mLayers.count(); ++i)
        pass.keys.push_back(layerKeyOf(*mLayers.item(i)));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(target, mBackColor);
    drawLayers(pass);
    painter->restore();
}

} // namespace mapkit
