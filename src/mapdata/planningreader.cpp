#include "mapdata/planningreader.h"

#include "mapdata/planningcheck.h"
#include "mapdata/planningfile.h"
#include "mapdata/planningwire.h"

#include "map/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace urbix {

namespace {

using Reason = PlanningFailure::Reason;
using Clock = std::chrono::steady_clock;

// The channel's descriptor number inside the worker.
constexpr int kWorkerChannel = 3;

// The worker asks to be killed when its parent ends, and for the system the parent is the thread
// that started it: a worker started on a thread that ends would die with it, under a read or
// before one. So workers are started on the program's main thread when the read runs there, and
// otherwise on a thread of their own that lasts as long as the program.
class Spawner {
public:
    static int spawn(pid_t *pid, const char *path, const posix_spawn_file_actions_t *actions,
                     const posix_spawnattr_t *attributes, char *const argv[])
    {
        if (::gettid() == ::getpid())
            return ::posix_spawn(pid, path, actions, attributes, argv, environ);
        return instance().run([&] { return ::posix_spawn(pid, path, actions, attributes, argv, environ); });
    }

private:
    static Spawner &instance()
    {
        // Never destroyed: its thread waits on it until the program ends.
        static Spawner *s = new Spawner;
        return *s;
    }

    Spawner()
    {
        std::thread([this] { loop(); }).detach();
    }

    struct Job {
        std::function<int()> work;
        int result = 0;
        bool done = false;
    };

    int run(std::function<int()> work)
    {
        Job job{std::move(work)};
        std::unique_lock lock(mMutex);
        mQueue.push_back(&job);
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return job.done; });
        return job.result;
    }

    void loop()
    {
        std::unique_lock lock(mMutex);
        for (;;) {
            mChanged.wait(lock, [this] { return !mQueue.empty(); });
            Job *job = mQueue.front();
            mQueue.pop_front();
            lock.unlock();
            const int rc = job->work();
            lock.lock();
            job->result = rc;
            job->done = true;
            mChanged.notify_all();
        }
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Job *> mQueue;
};

class Worker {
public:
    ~Worker() { stop(); }

    bool running()
    {
        if (mPid <= 0)
            return false;
        int status = 0;
        // With WNOHANG, 0 means the child is still alive. Its pid as the result means it has just
        // been reaped, after which the system may give that number to another process, so it must
        // not be kept for a later kill.
        const pid_t r = ::waitpid(mPid, &status, WNOHANG);
        if (r == 0)
            return true;
        // Gone (or not ours any more): forget it.
        mPid = 0;
        closeChannel();
        return false;
    }

    bool start(const PlanningReaderSettings &settings, QString *why)
    {
        stop();
        const QByteArray path = QFile::encodeName(planningWorkerPath(settings));
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            *why = QStringLiteral("no socket pair");
            return false;
        }
        // The child's end must not already be the channel's number, or dup2 would keep close-on-exec.
        const int childEnd = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
        ::close(pair[1]);
        if (childEnd < 0) {
            ::close(pair[0]);
            *why = QStringLiteral("no descriptor");
            return false;
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, childEnd, kWorkerChannel);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int s : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGALRM})
            sigaddset(&defaults, s);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        const QByteArray limit = QByteArray::number(settings.memoryLimitMiB);
        char *argv[] = {const_cast<char *>(path.constData()), const_cast<char *>("--memory-mib"),
                        const_cast<char *>(limit.constData()), nullptr};
        pid_t pid = 0;
        const int rc = Spawner::spawn(&pid, path.constData(), &actions, &attributes, argv);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(childEnd);
        if (rc != 0) {
            ::close(pair[0]);
            *why = QStringLiteral("%1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(rc)));
            return false;
        }
        mPid = pid;
        mFd = pair[0];
        return true;
    }

    void stop()
    {
        if (mPid > 0) {
            ::kill(mPid, SIGKILL);
            // SIGKILL cannot be caught, so this wait ends; it is repeated when a signal interrupts
            // it, since an unreaped child would stay behind as a zombie.
            while (::waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
            }
            mPid = 0;
        }
        closeChannel();
    }

    enum class Outcome { Reply, Died, TimedOut, Stalled };

    // Sends the request and waits for the reply until deadline, or until the worker has stalled
    // for stallMs.
    Outcome exchange(const QByteArray &request, QByteArray *reply, Clock::time_point deadline, int stallMs)
    {
        const QByteArray frame = wire::frameHeader(std::uint32_t(request.size())) + request;
        if (!wire::writeAll(mFd, frame.constData(), std::size_t(frame.size())))
            return Outcome::Died;
        mStallMs = stallMs;
        mLastProgress = Clock::now();
        mLastCpu = -1;
        char header[4];
        Outcome o = receive(header, 4, deadline);
        if (o != Outcome::Reply)
            return o;
        const std::uint32_t length = wire::frameLength(header);
        if (length > wire::kMaxFrame)
            return Outcome::Died;
        reply->clear();
        // Grown as the bytes come, so that a length out of a worker gone wrong costs nothing.
        constexpr std::uint32_t kChunk = 1u << 20;
        while (std::uint32_t(reply->size()) < length) {
            const qsizetype have = reply->size();
            const std::uint32_t piece = std::min(kChunk, length - std::uint32_t(have));
            reply->resize(have + piece);
            o = receive(reply->data() + have, piece, deadline);
            if (o != Outcome::Reply)
                return o;
        }
        return Outcome::Reply;
    }

    long long pid() const { return mPid; }

private:
    Outcome receive(char *data, std::size_t size, Clock::time_point deadline)
    {
        while (size > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return Outcome::TimedOut;
            pollfd p{mFd, POLLIN, 0};
            const int r = ::poll(&p, 1, int(std::min<long long>(left, kWatchMs)));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                return Outcome::Died;
            if (r == 0) {
                if (stalled())
                    return Outcome::Stalled;
                continue;   // the deadline is checked above
            }
            const ssize_t n = ::read(mFd, data, size);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return Outcome::Died;
            data += n;
            size -= std::size_t(n);
        }
        return Outcome::Reply;
    }

    // Whether the worker has been asleep or stopped, without using the processor, for the stall
    // limit. A worker that runs, waits for the disk or has used processor time since the last look
    // is making progress.
    bool stalled()
    {
        if (mStallMs <= 0)
            return false;
        const Clock::time_point now = Clock::now();
        char state = 0;
        long long cpu = 0;
        if (!processState(mPid, &state, &cpu))
            return false;   // gone: the read sees it
        const bool asleep = state == 'S' || state == 'T' || state == 't';
        if (!asleep || cpu != mLastCpu) {
            mLastCpu = cpu;
            mLastProgress = now;
            return false;
        }
        return now - mLastProgress >= std::chrono::milliseconds(mStallMs);
    }

    // The state letter and the processor time used (in clock ticks) of a process, from /proc.
    static bool processState(pid_t pid, char *state, long long *cpu)
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        char buf[1024];
        const ssize_t n = ::read(fd, buf, sizeof buf - 1);
        ::close(fd);
        if (n <= 0)
            return false;
        buf[n] = '\0';
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so count from the last ')'.
        const char *p = std::strrchr(buf, ')');
        if (!p)
            return false;
        unsigned long long fields[13] = {};
        char s = 0;
        if (std::sscanf(p + 1, " %c %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu", &s, &fields[0], &fields[1],
                        &fields[2], &fields[3], &fields[4], &fields[5], &fields[6], &fields[7], &fields[8], &fields[9],
                        &fields[10], &fields[11])
            != 13)
            return false;
        *state = s;
        *cpu = (long long)(fields[10] + fields[11]);   // utime + stime
        return true;
    }

    void closeChannel()
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = -1;
    }

    static constexpr int kWatchMs = 250;   // how often a waiting read looks at the worker

    pid_t mPid = 0;
    int mFd = -1;
    int mStallMs = 0;
    Clock::time_point mLastProgress;
    long long mLastCpu = -1;
};

// The reader a thread holds from a pool, for the time of the lease.
thread_local PlanningReader *tHeld = nullptr;

// The failure of a read the worker did not answer; why says how it ended when it did not die.
PlanningFailure stopped(const QString &dataFolder, const QString &why = QString())
{
    const PlanningResult<PlanningFile> file = findPlanningFile(dataFolder);
    const QString path = file.isValid() ? QDir::toNativeSeparators(file.value().path) : dataFolder;
    return PlanningFailure(Reason::FileDamaged, why.isEmpty() ? QStringLiteral("%1: %2").arg(path, readerStoppedReason())
                                                              : QStringLiteral("%1: %2; %3").arg(path, why, readerStoppedReason()));
}

QString seconds(int ms)
{
    return QString::number(ms / 1000.0, 'g', 3);
}

} // namespace

QString readerStoppedReason()
{
    return QStringLiteral("the database reader stopped on this file");
}

QString planningWorkerPath(const PlanningReaderSettings &settings)
{
    if (!settings.workerPath.isEmpty())
        return settings.workerPath;
    return mapkit::programFolder() + QStringLiteral("/urbix-dbworker");
}

struct PlanningReader::State {
    std::mutex mutex;
    PlanningReaderSettings settings;
    Worker worker;
};

PlanningReader::PlanningReader(const PlanningReaderSettings &settings)
    : d(std::make_unique<State>())
{
    d->settings = settings;
}

PlanningReader::~PlanningReader() = default;

void PlanningReader::start()
{
    const std::lock_guard lock(d->mutex);
    if (!d->worker.running()) {
        QString why;
        d->worker.start(d->settings, &why);
    }
}

void PlanningReader::stop()
{
    const std::lock_guard lock(d->mutex);
    d->worker.stop();
}

long long PlanningReader::processId()
{
    const std::lock_guard lock(d->mutex);
    return d->worker.running() ? d->worker.pid() : 0;
}

void PlanningReader::setSettings(const PlanningReaderSettings &settings)
{
    const std::lock_guard lock(d->mutex);
    d->worker.stop();
    d->settings = settings;
}

PlanningReaderSettings PlanningReader::settings()
{
    const std::lock_guard lock(d->mutex);
    return d->settings;
}

PlanningRowResult PlanningReader::read(const QString &dataFolder, const QString &statement)
{
    const std::lock_guard lock(d->mutex);
    const PlanningReaderSettings &settings = d->settings;
    const QByteArray request = wire::encodeRequest(dataFolder, statement);
    // One time limit for the whole read: a second attempt gets what the first left.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(settings.timeLimitMs);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Worker &w = d->worker;
        if (!w.running()) {
            QString why;
            if (!w.start(settings, &why))
                return PlanningFailure(Reason::FileUnreadable, QStringLiteral("the database reader could not be started (%1)").arg(why));
        }
        QByteArray reply;
        switch (w.exchange(request, &reply, deadline, settings.stallLimitMs)) {
        case Worker::Outcome::Reply:
            if (std::optional<PlanningRowResult> result = wire::decodeReply(reply))
                return *std::move(result);
            w.stop();
            return stopped(dataFolder);
        case Worker::Outcome::TimedOut:
            w.stop();
            return stopped(dataFolder, QStringLiteral("no answer within the time limit of %1 s").arg(seconds(settings.timeLimitMs)));
        case Worker::Outcome::Stalled:
            w.stop();
            return stopped(dataFolder, QStringLiteral("the read stalled (no progress for %1 s)").arg(seconds(settings.stallLimitMs)));
        case Worker::Outcome::Died:
            w.stop();
            break;   // once more on a fresh worker: this one may have been killed from outside
        }
    }
    return stopped(dataFolder);
}

PlanningReader &programPlanningReader()
{
    static PlanningReader reader;
    return reader;
}

void startPlanningReader()
{
    programPlanningReader().start();
}

void stopPlanningReader()
{
    programPlanningReader().stop();
}

long long planningReaderProcessId()
{
    return programPlanningReader().processId();
}

void setPlanningReaderSettings(const PlanningReaderSettings &settings)
{
    programPlanningReader().setSettings(settings);
}

PlanningReaderSettings planningReaderSettings()
{
    return programPlanningReader().settings();
}

PlanningRowResult readThroughWorker(const QString &dataFolder, const QString &statement)
{
    return (tHeld ? *tHeld : programPlanningReader()).read(dataFolder, statement);
}

PlanningReaderPool::PlanningReaderPool(int count, const PlanningReaderSettings &settings, int maxWaiting)
    : mFree(maxWaiting)
{
    for (int i = 0; i < std::max(1, count); ++i) {
        mReaders.push_back(std::make_unique<PlanningReader>(settings));
        mFree.add(mReaders.back().get());
    }
}

PlanningReaderPool::Lease::Lease(PlanningReaderPool *pool, PlanningReader *reader)
    : mPool(pool)
    , mReader(reader)
    , mBefore(tHeld)
{
    tHeld = reader;
}

PlanningReaderPool::Lease::~Lease()
{
    if (!mReader)
        return;
    tHeld = mBefore;
    mPool->release(mReader);
}

PlanningReaderPool::Lease PlanningReaderPool::acquire(int waitMs)
{
    PlanningReader *reader = mFree.take(waitMs);
    return reader ? Lease(this, reader) : Lease();
}

void PlanningReaderPool::release(PlanningReader *reader)
{
    mFree.give(reader);
}

void PlanningReaderPool::start()
{
    for (const auto &r : mReaders)
        r->start();
}

void PlanningReaderPool::stop()
{
    for (const auto &r : mReaders)
        r->stop();
}

PlanningRowResult queryFirstRow(const QString &dataFolder, const QString &statement)
{
    const PlanningResult<PlanningFile> file = findPlanningFile(dataFolder);
    if (!file.isValid())
        return file.failure();
    // Reason::None means that no damage was found; only then does the worker get the file.
    const PlanningFailure damage = checkPlanningTables(file.value());
    if (damage.reason() != Reason::None)
        return damage;
    return readThroughWorker(dataFolder, statement);
}

} // namespace urbix
