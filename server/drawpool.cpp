/*
 * Keeps a fixed set of maps, built once by DrawPool and lent out one lease at a time. A slot
 * remembers the style it is in, so applyStyle makes just the changes that lead to the next one,
 * and png carries a picture through the slot's in-memory file. Slots have no lock of their own:
 * the lease must be held from applyStyle to the end of png.
 */
#include "drawpool.h"

#include "map/pngwriter.h"
#include "mapdata/layerstack.h"
#include "thematic/maptarget.h"
#include "thematic/referencelayers.h"
#include "thematic/zonemaps.h"
#include "ui/messages.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace urbix::serve {

DrawSlot::DrawSlot(const QString &dataFolder, int threads, const mapkit::Layers *readFrom)
    : mDataFolder(dataFolder)
{
    KeptMessages quiet;   // the plan's damage is told once, at start, by the plan itself
    buildLayers(mView.layers(), dataFolder, quiet, {}, readFrom);
    mView.setThreadCount(threads);
    // The legend of a zone map is part of the picture, as in urbix-render and on screen.
    mLegend = std::make_unique<ZoneLegend>(mView);
    mView.setAfterLayerDraw([legend = mLegend.get()](int index) { legend->afterLayerDraw(index); });
    // If this fails mFile is -1, and png then returns no bytes.
    mFile = ::memfd_create("urbix-serve-png", MFD_CLOEXEC);
}

DrawSlot::~DrawSlot()
{
    if (mFile >= 0)
        ::close(mFile);
}

QString DrawSlot::applyStyle(const MapStyle &style)
{
    if (style == mStyle)
        return {};
    KeptMessages messages;
    const MapTarget target = MapTarget::of(mView);
    ReferenceLayers references(target, mMarks);
    // A switch flipped in one style and not in the other is flipped back or forth.
    for (const ReferenceEntry &e : referenceEntries()) {
        const QString name = QLatin1String(e.name);
        // Going from switches {a, b} to {b, c} toggles a and c and leaves b alone. This holds
        // while mStyle matches what the view really shows.
        if (mStyle.switches.contains(name) != style.switches.contains(name))
            references.toggle(name);
    }
    if (style.zone != mStyle.zone) {
        ZoneMaps zones(target, mMarks, messages);
        if (style.zone.isEmpty())
            zones.choosePlain();
        else
            zones.chooseZone(style.zone);
    }
    mStyle = style;
    return messages.texts().join(QLatin1Char(' '));
}

QByteArray DrawSlot::png(const QImage &picture)
{
    if (mFile < 0)
        return {};
    ::ftruncate(mFile, 0);
    // The writer takes a path, so the open descriptor is named through /proc. The file is emptied
    // first, because it is used again for every picture of this slot.
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(mFile);
    if (!mapkit::writePng(picture, path, 1))
        return {};
    struct stat st {};
    if (::fstat(mFile, &st) != 0 || st.st_size <= 0)
        return {};
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // pread may return less than asked, hence the loop; its explicit offset makes the
        // descriptor's own position irrelevant.
        const ssize_t n = ::pread(mFile, bytes.data() + done, std::size_t(bytes.size() - done), off_t(done));
        if (n <= 0)
            return {};
        done += n;
    }
    return bytes;
}

DrawPool::DrawPool(const QString &dataFolder, int count, int threads, int maxWaiting,
                   const mapkit::Layers *readFrom)
    : mFree(maxWaiting)
{
    // Even a count of 0 or less gives one map. mSlots owns the slots and mFree lends bare
    // pointers, which stay valid as the vector grows.
    for (int i = 0; i < std::max(1, count); ++i) {
        mSlots.push_back(std::make_unique<DrawSlot>(dataFolder, threads, readFrom));
        mFree.add(mSlots.back().get());
    }
}

DrawPool::Lease::~Lease()
{
    // A moved-from lease has a null slot, so a map is given back once.
    if (mSlot)
        mPool->release(mSlot);
}

DrawPool::Lease DrawPool::acquire(int waitMs)
{
    DrawSlot *slot = mFree.take(waitMs);
    return slot ? Lease(this, slot) : Lease();
}

void DrawPool::release(DrawSlot *slot)
{
    mFree.give(slot);
}

} // namespace urbix::serve
