#pragma once
// A free list of items that threads take for a while and give back: the maps of a drawing
// service, the database readers of a program that reads on many threads. It owns nothing.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace urbix {

template <typename T>
class LeasePool
{
public:
    // At most maxWaiting threads wait for an item at a time; the others are refused at once.
    explicit LeasePool(int maxWaiting) : mMaxWaiting(maxWaiting) {}
    LeasePool(const LeasePool &) = delete;
    LeasePool &operator=(const LeasePool &) = delete;

    // Makes item one of the free ones.
    void add(T *item) { give(item); }

    // A free item, waiting for one up to waitMs milliseconds; null when none came free in
    // time, or when maxWaiting threads are waiting already.
    T *take(int waitMs)
    {
        std::unique_lock lock(mMutex);
        if (mFree.empty()) {
            if (mWaiting >= mMaxWaiting)
                return nullptr;
            ++mWaiting;
            const bool got = mFreed.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMs)),
                                             [this] { return !mFree.empty(); });
            --mWaiting;
            if (!got)
                return nullptr;
        }
        T *item = mFree.back();
        mFree.pop_back();
        return item;
    }

    // Gives back an item that take() gave.
    void give(T *item)
    {
        {
            const std::lock_guard lock(mMutex);
            mFree.push_back(item);
        }
        mFreed.notify_one();
    }

private:
    std::vector<T *> mFree;
    int mWaiting = 0;
    const int mMaxWaiting;
    std::mutex mMutex;
    std::condition_variable mFreed;
};

} // namespace urbix
