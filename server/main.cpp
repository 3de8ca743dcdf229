// urbix-serve [--data DIR] [--listen ADDR:PORT] [--workers N] [--draw-threads N] [--readers N]
//
// Serves one plan folder read-only over HTTP/1.1: the map as an OGC WMS 1.3.0 (/wms), the
// regions, blocks and building terms as JSON with the printed pages as PDF (/api/...), and a
// Greek page for citizens (/). The plan is the one beside the executable unless --data names
// another; the address is 127.0.0.1:8080 unless --listen names another (port 0: a free one).
// --workers: drawings at once (each on a map of its own); --draw-threads: threads per drawing;
// --readers: database reads at once (each through a reader process of its own).
// Every request leaves one access-log line on stderr; the first line tells the address.
// SIGTERM or SIGINT stop it. Exit status 2 for wrong usage or a plan that cannot be served.
#include "httpservice.h"
#include "reports.h"
#include "service.h"
#include "ui/quietqt.h"

#include "app/fonts.h"
#include "mapdata/planningreader.h"
#include "ui/locale.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <thread>

using namespace urbix::serve;

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "urbix-serve: %s\n", qPrintable(text));
    return 2;
}

bool parseListen(const QString &text, QString *host, int *port)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    *host = text.left(colon);
    if (host->startsWith(QLatin1Char('[')) && host->endsWith(QLatin1Char(']')))
        *host = host->mid(1, host->size() - 2);
    bool ok = false;
    *port = text.mid(colon + 1).toInt(&ok);
    return ok && *port >= 0 && *port <= 65535 && !host->isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    // A service has no screen: draw off screen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // SIGTERM and SIGINT are waited for by a thread of their own (below); block them in every
    // thread before any is started. Programs started later get the defaults back.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Standard error is the service's log: its own lines only, not Qt's start-up notices.
    urbix::quietQtNotices();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("urbix-serve"));
    urbix::installGreekFonts();
    urbix::installProgramLocale();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a plan folder: WMS 1.3.0, a JSON API and a page for citizens."));
    parser.addHelpOption();
    const QCommandLineOption dataOpt("data", "The plan's folder (default: beside the program).", "DIR");
    const QCommandLineOption listenOpt("listen", "Address and port (default 127.0.0.1:8080; port 0: a free one).", "ADDR:PORT", "127.0.0.1:8080");
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const QCommandLineOption workersOpt("workers", "Drawings at once (default: the cores, at most 8).", "N", QString::number(std::min(cores, 8)));
    const QCommandLineOption threadsOpt("draw-threads", "Threads of one drawing (default 1).", "N", "1");
    const QCommandLineOption readersOpt("readers", "Database reads at once, each through a reader process of its own (default: the cores, at most 4).", "N", QString::number(std::min(cores, 4)));
    parser.addOptions({dataOpt, listenOpt, workersOpt, threadsOpt, readersOpt});
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    QString host;
    int port = 0;
    if (!parseListen(parser.value(listenOpt), &host, &port))
        return fail(QStringLiteral("--listen wants ADDR:PORT, e.g. 127.0.0.1:8080"));
    bool ok = false;
    const int workers = parser.value(workersOpt).toInt(&ok);
    if (!ok || workers < 1 || workers > 256)
        return fail(QStringLiteral("--workers wants a number from 1 to 256"));
    const int drawThreads = parser.value(threadsOpt).toInt(&ok);
    if (!ok || drawThreads < 1 || drawThreads > 256)
        return fail(QStringLiteral("--draw-threads wants a number from 1 to 256"));
    const int readers = parser.value(readersOpt).toInt(&ok);
    if (!ok || readers < 1 || readers > 64)
        return fail(QStringLiteral("--readers wants a number from 1 to 64"));
    const QString folder = QDir(parser.isSet(dataOpt) ? parser.value(dataOpt) : QCoreApplication::applicationDirPath()).absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1: no such folder").arg(folder));

    urbix::startPlanningReader();
    QStringList notes;
    Service service(folder, workers, drawThreads, readers, &notes);
    service.readers.start();
    for (const QString &n : notes)
        std::fprintf(stderr, "urbix-serve: %s\n", qPrintable(n));
    if (!service.plan.isUsable())
        return fail(QStringLiteral("%1 holds no blocks layer (ot.shp): nothing to serve").arg(folder));

    QString error;
    QHash<QString, StaticFile> files = loadStaticFiles(QCoreApplication::applicationDirPath() + QStringLiteral("/www"), &error);
    if (files.isEmpty())
        return fail(QStringLiteral("the page's files are missing: %1").arg(error));

    WindowlessReports reports(folder, &service.plan.layers());
    service.reports = &reports;

    // Enough connections for every drawing map to be busy while others wait or are turned away.
    HttpService http(service, std::move(files), std::max(64, workers * 8));
    const int bound = http.bind(host, port);
    if (bound < 0)
        return fail(QStringLiteral("cannot listen on %1").arg(parser.value(listenOpt)));
    std::fprintf(stderr, "urbix-serve: serving %s on http://%s:%d/ with %d workers and %d readers\n", qPrintable(folder),
                 qPrintable(host), bound, workers, readers);
    std::fflush(stderr);

    std::thread server([&http] { http.listen(); });
    std::thread stopper([&http, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        http.stop();
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int status = app.exec();
    server.join();
    // The signal thread waits on; the process ends with it.
    stopper.detach();
    service.readers.stop();
    urbix::stopPlanningReader();
    return status;
}
