#include "map/drawpass.h"

#include "map/featurestore.h"
#include "map/mapview.h"

#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <latch>
#include <thread>

namespace mapkit {

namespace {

// Layers with more features than this in view are drawn in horizontal bands on several threads
// (starting the threads costs about as much as drawing a few hundred features).
constexpr size_t BandThreshold = 300;

// Band threads live as long as the program: starting threads anew for every draw would cost
// about as much as drawing a small layer.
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

void DrawPass::drawLayerInto(QImage &img, int index)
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
    // Three bands a thread, taken in turn by whichever thread is free: bands differ in what they
    // hold, and on a busy machine a thread may lose its core for a while; the draw lasts as long
    // as its slowest thread.
    const int workers = many ? std::min(view.mThreads, std::max(1, h / 16)) : 1;
    const int bands = workers <= 1 ? 1 : std::min(3 * workers, std::max(1, h / 16));
    if (bands <= 1) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        paintLayer(p, plan, t, 0, 0, w, h);
        return;
    }
    uchar *bits = img.bits();   // detached here, on this thread
    const qsizetype bpl = img.bytesPerLine();
    const QImage::Format format = img.format();
    std::atomic<int> next = 0;
    parallelFor(workers, [&](int) {
        for (int b = next++; b < bands; b = next++) {
            const int y0 = h * b / bands, y1 = h * (b + 1) / bands;
            // Every band paints on the whole picture, with the picture's own transform, clipped to
            // its rows: edges that cross a band edge get the coverage one painter gives them, and
            // hatches keep their step, so the picture is the one a single thread draws.
            QImage whole(bits, w, h, bpl, format);
            whole.setDevicePixelRatio(img.devicePixelRatio());
            whole.setDotsPerMeterX(img.dotsPerMeterX());
            whole.setDotsPerMeterY(img.dotsPerMeterY());
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipRect(QRect(0, y0, w, y1 - y0));
            paintLayer(p, plan, t, 0, y0, w, y1);
        }
    });
}

void DrawPass::makeCanvas()
{
    if (!canvas->isNull())
        return;
    *canvas = newPicture(view.deviceSize());
    canvas->setDotsPerMeterX(view.dotsPerMeter());
    canvas->setDotsPerMeterY(view.dotsPerMeter());
    canvas->fill(view.mBackColor);
}

void DrawPass::ensureUpTo(int j)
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
        // A run drawn anew holds layers that are all shown or all hidden (the bottom run: hidden
        // ones, then shown ones), and its picture is kept apart: switching a layer on or off
        // then draws that layer's run alone, over and under the kept pictures of the others.
        // A run of hidden layers has no picture and costs nothing to compose.
        int last = pos;
        bool shown = keys[size_t(pos)].visible;
        while (last < j) {
            const bool next = keys[size_t(last + 1)].visible;
            if (next != shown) {
                if (pos != 0 || shown)
                    break;
                shown = true;      // the bottom run takes the shown layers over its hidden ones
            }
            ++last;
        }
        Segment seg;
        seg.first = pos;
        seg.last = last;
        seg.keys.assign(keys.begin() + pos, keys.begin() + last + 1);
        const bool anyVisible = std::any_of(seg.keys.begin(), seg.keys.end(), [](const LayerKey &k) { return k.visible; });
        if (pos == 0 || anyVisible) {
            QImage img = newPicture(view.deviceSize());
            img.setDotsPerMeterX(view.dotsPerMeter());
            img.setDotsPerMeterY(view.dotsPerMeter());
            img.fill(pos == 0 ? view.mBackColor : QColor(Qt::transparent));
            for (int i = pos; i <= last; ++i) {
                if (keys[size_t(i)].visible)
                    drawLayerInto(img, i);
            }
            seg.image = img;
            compose(img, pos == 0);
        }
        cache.keep(std::move(seg));
        pos = last + 1;
    }
}

void DrawPass::compose(const QImage &img, bool base)
{
    if (img.isNull())
        return;
    if (base) {
        *canvas = img;      // shared until painted on, then copied
        return;
    }
    makeCanvas();
    if (!canvas->isDetached()) {
        // Still the bottom run's kept picture: painted on, it would be copied into memory Qt
        // takes from the system; the copy is made in a picture of the pool instead.
        QImage own = newPicture(canvas->size());
        own.setDotsPerMeterX(canvas->dotsPerMeterX());
        own.setDotsPerMeterY(canvas->dotsPerMeterY());
        if (own.bytesPerLine() == canvas->bytesPerLine() && own.format() == canvas->format()) {
            std::memcpy(own.bits(), canvas->constBits(), size_t(own.sizeInBytes()));
            *canvas = own;
        }
    }
    QPainter p(canvas);
    p.drawImage(0, 0, img);
}
} // namespace mapkit
