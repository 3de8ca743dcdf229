#include "map/mapview.h"

#include "map/featurestore.h"
#include "map/layerpainter.h"
#include "map/picturecache.h"

#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <latch>
#include <thread>

namespace mapkit {

namespace {

// Layers with more features than this in view are drawn in horizontal bands, one thread per
// band (starting the threads costs about as much as drawing a few hundred features).
constexpr size_t BandThreshold = 300;

// Band threads live as long as the program: Qt keeps font caches per thread, and threads made
// anew for every draw would lay out every label's glyphs again.
QThreadPool &bandPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setExpiryTimeout(-1);
        p->setMaxThreadCount(int(std::max(1u, std::thread::hardware_concurrency())));
        return p;
    }();
    return *pool;
}

template<typename F> void parallelFor(int n, F &&f)
{
    if (n <= 1) {
        f(0);
        return;
    }
    std::latch done(n - 1);
    for (int i = 1; i < n; ++i) {
        bandPool().start([&f, &done, i] {
            f(i);
            done.count_down();
        });
    }
    f(0);
    done.wait();
}

} // namespace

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

    DrawPass(MapView &v) : view(v) {}

    void drawLayerInto(QImage &img, int index)
    {
        const MapLayer &layer = *view.mLayers.item(index);
        const LayerPlan plan = planLayer(layer);
        if (!plan.store)
            return;
        const int w = img.width(), h = img.height();
        // Estimate the features in view from the share of the layer's area in view: threads pay
        // off only for many.
        const Rectangle ext = plan.store->extent;
        const FeatureStore::Box vb = t.mapBox(0, 0, w, h);
        double share = 1.0;
        if (!ext.isNull() && ext.width() > 0 && ext.height() > 0) {
            const double ix = std::max(0.0, std::min(vb.maxX, ext.right()) - std::max(vb.minX, ext.left()));
            const double iy = std::max(0.0, std::min(vb.maxY, ext.top()) - std::max(vb.minY, ext.bottom()));
            share = std::min(1.0, ix * iy / (ext.width() * ext.height()));
        }
        // Polygons cost by the pixels they fill as much as by their number: a few big ones
        // already pay for the threads.
        const double threshold = plan.store->shapeType == ShapePolygon ? 16.0 : double(BandThreshold);
        // Text does not gain from threads: Qt's glyph caches are shared under a lock.
        const bool many = !plan.labels && double(plan.store->count()) * share > threshold;
        const int bands = many ? std::min(view.mThreads, std::max(1, h / 16)) : 1;
        if (bands <= 1) {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            paintLayer(p, plan, t, 0, 0, w, h);
            return;
        }
        uchar *bits = img.bits();   // detached here, on this thread
        const qsizetype bpl = img.bytesPerLine();
        const QImage::Format format = img.format();
        parallelFor(bands, [&](int b) {
            const int y0 = h * b / bands, y1 = h * (b + 1) / bands;
            QImage band(bits + y0 * bpl, w, y1 - y0, bpl, format);
            band.setDotsPerMeterX(img.dotsPerMeterX());
            band.setDotsPerMeterY(img.dotsPerMeterY());
            ViewTransform bt = t;
            bt.oy -= y0;
            QPainter p(&band);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrushOrigin(0, -y0);   // hatches line up across bands
            paintLayer(p, plan, bt, 0, 0, w, y1 - y0);
        });
    }

    void ensureUpTo(int j)
    {
        if (painter) {
            for (; pos <= j; ++pos) {
                if (!keys[size_t(pos)].visible)
                    continue;
                const LayerPlan plan = planLayer(*view.mLayers.item(pos));
                painter->save();
                painter->setClipRect(target, Qt::IntersectClip);
                paintLayer(*painter, plan, t, target.left(), target.top(), target.right(), target.bottom());
                painter->restore();
            }
            return;
        }
        PictureCache &cache = *view.mCache;
        while (pos <= j) {
            if (const Segment *kept = cache.find(pos, j, keys)) {
                compose(kept->image, pos == 0);
                pos = kept->last + 1;
                cache.keep(*kept);
                continue;
            }
            Segment seg;
            seg.first = pos;
            seg.last = j;
            seg.keys.assign(keys.begin() + pos, keys.begin() + j + 1);
            const bool anyVisible = std::any_of(seg.keys.begin(), seg.keys.end(), [](const LayerKey &k) { return k.visible; });
            if (pos == 0 || anyVisible) {
                QImage img(canvas->size(), QImage::Format_ARGB32_Premultiplied);
                img.setDotsPerMeterX(canvas->dotsPerMeterX());
                img.setDotsPerMeterY(canvas->dotsPerMeterY());
                img.fill(pos == 0 ? view.mBackColor : QColor(Qt::transparent));
                for (int i = pos; i <= j; ++i) {
                    if (keys[size_t(i)].visible)
                        drawLayerInto(img, i);
                }
                seg.image = img;
                compose(img, pos == 0);
            }
            cache.keep(std::move(seg));
            pos = j + 1;
        }
    }

    void compose(const QImage &img, bool base)
    {
        if (img.isNull())
            return;
        if (base) {
            *canvas = img;      // shared until painted on, then copied
            return;
        }
        QPainter p(canvas);
        p.drawImage(0, 0, img);
    }
};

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
    pass.t.scale = upp > 0 ? 1.0 / upp : 1.0;
    for (int i = 0; i < mLayers.count(); ++i)
        pass.keys.push_back(layerKeyOf(*mLayers.item(i)));

    QImage canvas(mSize, QImage::Format_ARGB32_Premultiplied);
    const int dpm = int(std::lround(mDpi / 0.0254));
    canvas.setDotsPerMeterX(dpm);
    canvas.setDotsPerMeterY(dpm);
    canvas.fill(mBackColor);
    pass.canvas = &canvas;
    mCache->checkView(mSize, mExtent, mBackColor);
    mCache->beginDraw();
    mPass = &pass;
    if (upp > 0) {
        for (int i = 0; i < mLayers.count(); ++i) {
            pass.reported = i;
            if (mHook && pass.keys[size_t(i)].visible)
                mHook(i);
        }
        pass.ensureUpTo(mLayers.count() - 1);
    }
    mPass = nullptr;
    mCache->endDraw();
    mPicture = canvas;
    return mPicture;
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
            QPainter p(mPass->canvas);
            p.setRenderHint(QPainter::Antialiasing);
            paintRecords(p, *records.store(), records.records(), symbol, mPass->t);
        }
        return;
    }
    if (mPicture.isNull() || mapUnitsPerPixel() <= 0)
        return;
    ViewTransform t;
    t.left = mExtent.left();
    t.top = mExtent.top();
    t.scale = 1.0 / mapUnitsPerPixel();
    QPainter p(&mPicture);
    p.setRenderHint(QPainter::Antialiasing);
    paintRecords(p, *records.store(), records.records(), symbol, t);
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
    for (int i = 0; i < mLayers.count(); ++i)
        pass.keys.push_back(layerKeyOf(*mLayers.item(i)));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(target, mBackColor);
    mPass = &pass;
    for (int i = 0; i < mLayers.count(); ++i) {
        pass.reported = i;
        if (mHook && pass.keys[size_t(i)].visible)
            mHook(i);
    }
    pass.ensureUpTo(mLayers.count() - 1);
    mPass = nullptr;
    painter->restore();
}

} // namespace mapkit
