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
// All of this runs on the caller's thread and blocks it, as the read in process did.
#include "mapdata/planningdb.h"

#include <QString>

namespace urbix {

struct PlanningReaderSettings {
    QString workerPath;          // empty: urbix-dbworker in the folder of this program's executable
    int timeLimitMs = 8000;      // per read, whatever attempts it takes: the last block of a
                                 // million-block plan takes ~2.5 s by the scan
    int memoryLimitMiB = 1024;   // address space of the worker
    int stallLimitMs = 1500;     // a worker asleep (or stopped) this long without using the
                                 // processor while a read waits for it has stalled
};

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

// One read through the worker, without the checks that queryFirstRow makes in process first.
PlanningRowResult readThroughWorker(const QString &dataFolder, const QString &statement);

} // namespace urbix
