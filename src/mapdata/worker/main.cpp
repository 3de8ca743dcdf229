// urbix-dbworker: the planning database reader process (see mapdata/planningreader.h).
//
// Started by the program with its end of a socket pair as descriptor 3; reads one request at a time
// (data folder and statement), runs it with the same read the program would run in process, and
// writes the reply. Ends when the program closes its end or ends itself. Runs under an address-space
// limit (--memory-mib, default 1024) so that a damaged file that makes the library allocate without
// end costs this process only.
#include "mapdata/planningdb.h"
#include "mapdata/planningwire.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#ifdef URBIX_WORKER_TEST
#include <QFile>
#include <chrono>
#include <vector>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define URBIX_WORKER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define URBIX_WORKER_ASAN 1
#endif
#endif

#ifdef URBIX_WORKER_ASAN
// The sanitizer reserves terabytes of address space, so no address-space limit can be set under it;
// it limits the resident size itself instead.
extern "C" const char *__asan_default_options()
{
    return "hard_rss_limit_mb=1024:allocator_may_return_null=0";
}
#endif

namespace {

constexpr int kChannel = 3;

void limitMemory(long mib)
{
#ifndef URBIX_WORKER_ASAN
    const rlim_t bytes = rlim_t(mib) * 1024 * 1024;
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_AS, &limit);
#else
    (void)mib;
#endif
}

#ifdef URBIX_WORKER_TEST
// Requests that only the test build of the worker knows: how the program copes with a worker that
// hangs, crashes, swallows memory, leaves or talks nonsense. A data folder holding a file
// urbix-test-crash makes every read of it crash the worker, whatever the statement (the program's
// own statements in the windows).
// "urbix-test: spin STATEMENT" keeps the processor busy for a second, then reads STATEMENT;
// "urbix-test: spin-crash" does so and crashes.
void spin(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    volatile unsigned long n = 0;
    while (std::chrono::steady_clock::now() < end)
        n = n + 1;
}

bool testRequest(const QString &folder, QString &statement)
{
    if (statement == QLatin1String("urbix-test: spin-crash")) {
        spin(600);
        std::raise(SIGSEGV);
    }
    if (statement.startsWith(QLatin1String("urbix-test: spin "))) {
        spin(1000);
        statement = statement.mid(17);
        return false;
    }
    if (QFile::exists(folder + QStringLiteral("/urbix-test-crash")))
        std::raise(SIGSEGV);
    if (statement == QLatin1String("urbix-test: sleep")) {
        for (;;)
            ::pause();
    }
    if (statement == QLatin1String("urbix-test: crash"))
        std::raise(SIGSEGV);
    if (statement == QLatin1String("urbix-test: allocate")) {
        std::vector<char *> blocks;
        for (;;) {
            char *p = static_cast<char *>(std::malloc(16 << 20));
            if (!p)
                std::abort();   // as glib's allocator does when the limit is met
            std::memset(p, 1, 16 << 20);
            blocks.push_back(p);
        }
    }
    if (statement == QLatin1String("urbix-test: exit"))
        std::_Exit(0);
    if (statement == QLatin1String("urbix-test: nonsense")) {
        const QByteArray junk("\x05\x00\x00\x00hello", 9);
        urbix::wire::writeAll(kChannel, junk.constData(), std::size_t(junk.size()));
        return true;
    }
    return false;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    long mib = 1024;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--memory-mib") == 0)
            mib = std::strtol(argv[i + 1], nullptr, 10);
    }
    if (::fcntl(kChannel, F_GETFD) < 0) {
        std::fprintf(stderr, "urbix-dbworker: the planning database reader of urbix; it is started by the program.\n");
        return 2;
    }
    // Nothing but the standard descriptors and the channel: whatever else the program had open and
    // did not mark close-on-exec is none of the worker's.
    if (::close_range(kChannel + 1, ~0u, 0) != 0) {
        for (int fd = kChannel + 1; fd < 1024; ++fd)
            ::close(fd);
    }
    // Never outlive the program: a worker looping in the library would otherwise run on.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 0;
    if (mib > 0)
        limitMemory(mib);

    for (;;) {
        char header[4];
        if (!urbix::wire::readAll(kChannel, header, 4))
            return 0;   // the program closed its end
        const std::uint32_t length = urbix::wire::frameLength(header);
        if (length > urbix::wire::kMaxRequest)
            return 1;
        QByteArray payload(qsizetype(length), Qt::Uninitialized);
        if (!urbix::wire::readAll(kChannel, payload.data(), length))
            return 0;
        QString folder;
        QString statement;
        if (!urbix::wire::decodeRequest(payload, &folder, &statement))
            return 1;
#ifdef URBIX_WORKER_TEST
        if (testRequest(folder, statement))
            continue;
#endif
        const QByteArray reply = urbix::wire::encodeReply(urbix::queryFirstRowInProcess(folder, statement));
        const QByteArray frame = urbix::wire::frameHeader(std::uint32_t(reply.size())) + reply;
        if (!urbix::wire::writeAll(kChannel, frame.constData(), std::size_t(frame.size())))
            return 0;
    }
}
