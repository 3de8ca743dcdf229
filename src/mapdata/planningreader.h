#pragma once
// The database reader process: the Jet library runs in urbix-dbworker, a small program beside this
// one, so that a damaged file that makes the library crash, loop or swallow memory costs a worker and
// not the program with the user's work on screen.
//
// The worker is started once (by startPlanningReader() or by the first read) and kept for the next
// reads; each read sends the data folder and the statement and waits for the row. The worker opens
// the file anew for every request and keeps nothing between two. It runs under a memory limit and
// each request under a time limit; a worker that dies, overruns its time or answers nonsense is
// killed by its process id and reaped, the read fails with FileDamaged ("the database reader stopped
// on this file"), and the next read starts a fresh worker. A worker found dead when a read begins
// (killed from outside) is replaced without blaming the file: each read gets one second attempt on a
// fresh worker when the first dies, never when it overruns its time, and the second attempt has only
// what is left of the read's time limit (a read never waits two time limits in a row).
//
// A worker that stalls (asleep or stopped, not using the processor, for stallLimitMs while the read
// waits: waiting on a lock, a signal, a file that does not answer) is not waited for until the time
// limit: it is killed then, and the read fails the same way, its message saying it stalled.
//
// All of this runs on the caller's thread and blocks it, as the read in process did. The program
// has one such reader; a program that reads on many threads at once holds a pool of them, each
// with its own worker.
#include "mapdata/planningdb.h"
#include "ui/leasepool.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace urbix {

struct PlanningReaderSettings {
    QString workerPath;          // empty: urbix-dbworker in the folder of this program's executable
    int timeLimitMs = 8000;      // per read, whatever attempts it takes: the last block of a
                                 // million-block plan takes ~2.5 s by the scan
    int memoryLimitMiB = 1024;   // address space of the worker
    int stallLimitMs = 1500;     // a worker asleep (or stopped) this long without using the
                                 // processor while a read waits for it has stalled
};

// One guarded reader: a worker process of its own, started by start() or by the first read and
// replaced as above, its settings, and a lock so that it answers one read at a time. A program may
// hold several (a pool: see PlanningReaderPool); each one's worker, limits and failures are its own.
class PlanningReader {
public:
    explicit PlanningReader(const PlanningReaderSettings &settings = PlanningReaderSettings());
    ~PlanningReader();   // the worker is killed and reaped
    PlanningReader(const PlanningReader &) = delete;
    PlanningReader &operator=(const PlanningReader &) = delete;

    // Starts the worker if none runs, without waiting for it to be ready; failing to start is
    // told by the read that needs it.
    void start();
    // Stops the worker (killed and reaped); the next read starts a new one.
    void stop();
    // The process id of the running worker; 0 when none runs.
    long long processId();
    // Other settings; stops the running worker.
    void setSettings(const PlanningReaderSettings &settings);
    PlanningReaderSettings settings();
    // One read through this reader's worker; blocks the caller while another read of it runs.
    PlanningRowResult read(const QString &dataFolder, const QString &statement);

private:
    struct State;
    std::unique_ptr<State> d;
};

// The program's reader: the one the functions below act on, and the one every read goes through
// on a thread that holds no reader of a pool (PlanningReaderPool::Lease).
PlanningReader &programPlanningReader();

// Starts the worker if none runs, without waiting for it to be ready; the main window calls it while
// it loads so that the first read finds the worker up. Failing to start is not reported here: the
// read that needs the worker says so.
void startPlanningReader();

// Stops the worker (killed and reaped); the next read starts a new one.
void stopPlanningReader();

// The process id of the running worker; 0 when none runs.
long long planningReaderProcessId();

// Other settings (tests: a test build of the worker, a short time limit); stops the running worker.
void setPlanningReaderSettings(const PlanningReaderSettings &settings);
PlanningReaderSettings planningReaderSettings();

// The reason given when the worker did not answer a read.
QString readerStoppedReason();

// The path of the worker that settings name.
QString planningWorkerPath(const PlanningReaderSettings &settings);

// One read through a worker, without the checks that queryFirstRow makes in process first: the
// reader the calling thread holds from a pool, else the program's reader.
PlanningRowResult readThroughWorker(const QString &dataFolder, const QString &statement);

// Several readers, each with its worker, for a program that reads on many threads at once (the map
// service): a thread takes a free reader for a while (a lease) and every read it makes meanwhile,
// queryFirstRow included, goes through that reader. A thread waits a bounded time for one, and
// is turned away when the wait is over or too many already wait.
class PlanningReaderPool {
public:
    // count readers (at least one) with settings; at most maxWaiting threads wait for one.
    PlanningReaderPool(int count, const PlanningReaderSettings &settings, int maxWaiting);
    PlanningReaderPool(const PlanningReaderPool &) = delete;
    PlanningReaderPool &operator=(const PlanningReaderPool &) = delete;

    // A reader for the calling thread until the lease ends; the lease is used and ended on the
    // thread that took it. Empty when none became free in time.
    class Lease {
    public:
        Lease() = default;
        Lease(PlanningReaderPool *pool, PlanningReader *reader);
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        ~Lease();
        explicit operator bool() const { return mReader != nullptr; }
        PlanningReader *reader() const { return mReader; }

    private:
        PlanningReaderPool *mPool = nullptr;
        PlanningReader *mReader = nullptr;
        PlanningReader *mBefore = nullptr;   // what the thread held before, given back at the end
    };

    Lease acquire(int waitMs);
    int size() const { return int(mReaders.size()); }
    PlanningReader &reader(int index) { return *mReaders[std::size_t(index)]; }
    // Starts every reader's worker (without waiting for them), or stops them all.
    void start();
    void stop();

private:
    void release(PlanningReader *reader);

    std::vector<std::unique_ptr<PlanningReader>> mReaders;
    LeasePool<PlanningReader> mFree;
};

} // namespace urbix
