#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace testsupport {

// Ends the process, with what on stderr, if the thread that made it does not come back (destroy
// it) within the given time: a test of something that must not block fails instead of hanging.
class Watchdog
{
public:
    Watchdog(std::chrono::seconds limit, const char *what)
        : mThread([this, limit, what] {
              std::unique_lock<std::mutex> lock(mMutex);
              if (!mDone.wait_for(lock, limit, [this] { return mStop; })) {
                  std::fprintf(stderr, "watchdog: %s\n", what);
                  std::fflush(stderr);
                  ::_exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStop = true;
        }
        mDone.notify_all();
        mThread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mStop = false;
    std::thread mThread;
};

} // namespace testsupport
