#include "map/picturecache.h"

#include "map/maplayer.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace mapkit {

namespace {

// The memory of pictures given up, kept for the next ones of the same size (a few at most).
struct PicturePool
{
    std::mutex mutex;
    size_t bytes = 0;
    std::vector<void *> spare;
    bool filling = false;     // a picture is being made ready on a thread of its own

    static constexpr size_t Kept = 3;

    void *take(size_t wanted)
    {
        {
            std::lock_guard lock(mutex);
            if (wanted == bytes && !spare.empty()) {
                void *p = spare.back();
                spare.pop_back();
                return p;
            }
            const bool sameSize = wanted == bytes;
            if (!sameSize) {
                for (void *p : spare)
                    std::free(p);
                spare.clear();
                bytes = wanted;
            }
            // No picture of the size the pool keeps is left: a view keeps the pictures of its
            // last draw while it makes the next, so its next draw would take new memory from the
            // system too (its pages zeroed and mapped one by one, some 5 ms at 1920 x 1080).
            // One picture more is made ready beside the drawing, so that the first view a user
            // moves to after the start draws as fast as later ones. Not on a change of size:
            // for pictures of ever new sizes (a map service's) it would be made in vain.
            if (!filling && sameSize) {
                filling = true;
                try {
                    std::thread([this, wanted] {
                        void *p = allocate(wanted);
                        if (p)
                            std::memset(p, 0, wanted);   // its pages mapped now, not in a draw
                        {
                            std::lock_guard lock(mutex);
                            filling = false;
                        }
                        if (p)
                            give(p, wanted);
                    }).detach();
                } catch (const std::system_error &) {
                    filling = false;     // no thread to be had: the next draw takes new memory
                }
            }
        }
        return allocate(wanted);
    }

    static void *allocate(size_t wanted) { return std::aligned_alloc(64, (wanted + 63) / 64 * 64); }

    void give(void *p, size_t size)
    {
        {
            std::lock_guard lock(mutex);
            // A picture from before a size change no longer matches and is freed instead.
            if (size == bytes && spare.size() < Kept) {
                spare.push_back(p);
                return;
            }
        }
        std::free(p);
    }
};

PicturePool &pool()
{
    static PicturePool *p = new PicturePool;    // outlives every picture, even at exit
    return *p;
}

struct Block
{
    void *data;
    size_t size;
};

void release(void *info)
{
    auto *b = static_cast<Block *>(info);
    pool().give(b->data, b->size);
    delete b;
}

} // namespace

QImage newPicture(const QSize &size)
{
    // An empty size still gives a usable picture of at least one pixel: 0 x 5 becomes 1 x 5.
    const int w = std::max(1, size.width()), h = std::max(1, size.height());
    const size_t bpl = size_t(w) * 4;
    const size_t bytes = bpl * size_t(h);
    void *data = pool().take(bytes);
    // Without pool memory Qt allocates the picture itself, and release() is not involved.
    if (!data)
        return QImage(QSize(w, h), QImage::Format_ARGB32_Premultiplied);
    auto *block = new Block{data, bytes};
    return QImage(static_cast<uchar *>(data), w, h, qsizetype(bpl), QImage::Format_ARGB32_Premultiplied, release, block);
}

LayerKey layerKeyOf(const MapLayer &layer)
{
    LayerKey k;
    k.layer = &layer;
    k.store = layer.store().get();
    k.visible = layer.visible();
    // A hidden layer keeps the default symbol and renderer, so restyling it does not outdate a
    // picture.
    if (k.visible) {
        k.symbol = layer.symbol();
        k.symbol.color &= 0xffffffu;
        k.symbol.outlineColor &= 0xffffffu;
        k.renderer = layer.renderer() ? layer.renderer()->stateHash() : 0;
    }
    return k;
}

void PictureCache::checkView(const QSize &size, const Rectangle &extent, const QColor &back)
{
    if (size != mSize || !(extent == mExtent) || back != mBack) {
        mSegments.clear();
        mSize = size;
        mExtent = extent;
        mBack = back;
    }
}

const Segment *PictureCache::find(int first, int last, const std::vector<LayerKey> &keys) const
{
    for (const Segment &s : mSegments) {
        // The last test keeps the key lookup below inside keys when layers have been removed.
        if (s.first != first || s.last > last || s.last >= int(keys.size()))
            continue;
        bool same = true;
        // A segment's keys count from its own first layer: for a run 2 to 4, s.keys[0] is compared
        // with keys[2].
        for (int i = s.first; i <= s.last && same; ++i)
            same = s.keys[size_t(i - s.first)] == keys[size_t(i)];
        if (same)
            return &s;
    }
    return nullptr;
}

} // namespace mapkit
