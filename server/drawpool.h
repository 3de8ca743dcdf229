#pragma once
// The maps that draw the service's pictures. Each map of the pool holds the plan's layers as the
// viewer stacks them and is used by one request at a time; their number is the limit of
// drawings at once. A request waits a bounded time for a free map and is turned away when the
// wait is over or too many already wait.
#include "map/mapview.h"
#include "thematic/menumarks.h"
#include "thematic/zonelegend.h"
#include "ui/leasepool.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace urbix::serve {

// What the menus of the viewer do to the map: a zone map (menu name, empty for the plain
// drawing) and the reference switches flipped from their start.
struct MapStyle
{
    QString zone;
    QStringList switches;   // menu names, sorted, each once
    bool operator==(const MapStyle &other) const = default;
};

class DrawSlot
{
public:
    DrawSlot(const QString &dataFolder, int threads, const mapkit::Layers *readFrom = nullptr);
    ~DrawSlot();

    mapkit::MapView &view() { return mView; }
    // Puts the map in style by the viewer's own menu handlers, from the style it is in. Returns
    // what the zone map handler would tell the user (empty when all went well).
    QString applyStyle(const MapStyle &style);
    // The picture as PNG bytes, written by the map component's PNG writer.
    QByteArray png(const QImage &picture);

private:
    QString mDataFolder;
    mapkit::MapView mView;
    PlainMarks mMarks;
    MapStyle mStyle;
    std::unique_ptr<ZoneLegend> mLegend;
    int mFile = -1;   // an anonymous in-memory file the PNG writer writes into
};

class DrawPool
{
public:
    // count maps, each drawing on threads threads; at most maxWaiting requests wait. The maps
    // share the features of readFrom's layers (the plan's, read once) instead of reading them.
    DrawPool(const QString &dataFolder, int count, int threads, int maxWaiting,
             const mapkit::Layers *readFrom = nullptr);

    // A map for the time of one request; empty when none became free in time.
    class Lease
    {
    public:
        Lease() = default;
        Lease(DrawPool *pool, DrawSlot *slot) : mPool(pool), mSlot(slot) {}
        Lease(Lease &&o) noexcept : mPool(o.mPool), mSlot(o.mSlot) { o.mSlot = nullptr; }
        Lease &operator=(Lease &&) = delete;
        ~Lease();
        explicit operator bool() const { return mSlot != nullptr; }
        DrawSlot *operator->() const { return mSlot; }

    private:
        DrawPool *mPool = nullptr;
        DrawSlot *mSlot = nullptr;
    };

    Lease acquire(int waitMs);
    int size() const { return int(mSlots.size()); }

private:
    void release(DrawSlot *slot);

    std::vector<std::unique_ptr<DrawSlot>> mSlots;
    LeasePool<DrawSlot> mFree;
};

} // namespace urbix::serve
