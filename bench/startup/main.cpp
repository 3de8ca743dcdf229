// urbix-startupbench: the time from leaving the entry screen to the main window shown and drawn,
// on the plan of a folder.
//
//   urbix-startupbench [--plan DIR] [--runs N] [--processes P] [--stack-only] [--reader fast|gdal]
//
// Each run makes a new entry screen, shows it, then times the hand-over (report windows, main
// window, its load step with the thirteen layers, the window shown) up to the end of the map's
// first paint. The first run of a process is what a user waits for: it pays for the libraries'
// first use; later runs in the same process are warmer. --processes P starts the program P times
// with one run each and gives the median of those first runs, for the program's own shapefile
// reader and for GDAL alone side by side (the processes taking turns). --stack-only times the
// layer stack alone on a bare map of the screen's size. --reader gdal reads every layer through
// GDAL (the way before the direct reader); --reader shapelib puts a direct reader built on
// shapelib in the place of the program's own (when the benchmark is built with libshp-dev). Each process also gives its peak memory above what it
// held before the hand-over, against the size of the plan's shapefiles.
#include "app/fonts.h"
#include "map/mapwidget.h"
#include "map/shapefiledump.h"
#include "map/shapefilereader.h"
#ifdef URBIX_BENCH_SHAPELIB
#include "shapelibreader.h"
#endif
#include "mapdata/layerstack.h"
#include "shell/entryscreen.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// The resident memory of the process now, and the most it has held, in bytes.
qint64 residentNow()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}
qint64 residentPeak()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_maxrss) * 1024;
}

// The bytes of the plan's shapefiles (.shp, .shx, .dbf).
qint64 shapefileBytes(const QString &plan)
{
    qint64 total = 0;
    const QFileInfoList files = QDir(plan).entryInfoList(QDir::Files);
    for (const QFileInfo &f : files) {
        const QString ext = f.suffix().toLower();
        if (ext == QLatin1String("shp") || ext == QLatin1String("shx") || ext == QLatin1String("dbf"))
            total += f.size();
    }
    return total;
}

// Notes the first paint of a widget.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Runs the events until the watched widget has painted (and the paint is done).
void waitForPaint(PaintWatch &watch)
{
    QElapsedTimer guard;
    guard.start();
    while (!watch.painted && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

struct Run
{
    double ms = 0;
    int layers = 0;
};

Run handOver(const QString &plan, urbix::Messages &messages)
{
    auto *entry = new urbix::EntryScreen(plan, messages);
    entry->showCentred();
    QCoreApplication::processEvents();

    QElapsedTimer t;
    t.start();
    urbix::MainWindow *window = entry->enterMainWindow();
    PaintWatch watch;
    window->map()->installEventFilter(&watch);
    waitForPaint(watch);
    Run r;
    r.ms = t.nsecsElapsed() / 1e6;
    if (auto *map = qobject_cast<mapkit::MapWidget *>(window->map()))
        r.layers = map->layers().count();
    window->map()->removeEventFilter(&watch);
    window->exitProgram();
    QCoreApplication::processEvents();
    return r;
}

Run stackOnly(const QString &plan, urbix::Messages &messages)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QElapsedTimer t;
    t.start();
    auto *map = new mapkit::MapWidget;
    QLineEdit date;
    QComboBox names;
    QListWidget codes;
    urbix::LayerStackTargets targets;
    targets.map = map;
    targets.dataFolder = plan;
    targets.messages = &messages;
    targets.dateBox = &date;
    targets.regionNames = &names;
    targets.regionCodes = &codes;
    urbix::loadLayerStack(targets);
    map->resize(area.width(), area.height() - 48);
    PaintWatch watch;
    map->installEventFilter(&watch);
    map->show();
    waitForPaint(watch);
    Run r;
    r.ms = t.nsecsElapsed() / 1e6;
    r.layers = map->layers().count();
    delete map;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("urbix"));
    urbix::installGreekFonts();

    QCommandLineParser parser;
    const QCommandLineOption planOpt(QStringLiteral("plan"), QStringLiteral("Folder of the plan."),
                                     QStringLiteral("DIR"), QCoreApplication::applicationDirPath());
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Number of runs."),
                                     QStringLiteral("N"), QStringLiteral("7"));
    const QCommandLineOption stackOpt(QStringLiteral("stack-only"),
                                      QStringLiteral("Time the layer stack alone on a bare map."));
    parser.addHelpOption();
    const QCommandLineOption processesOpt(QStringLiteral("processes"),
                                          QStringLiteral("Start the program this many times per reader, one run each."),
                                          QStringLiteral("P"), QStringLiteral("0"));
    const QCommandLineOption readerOpt(QStringLiteral("reader"),
                                       QStringLiteral("How shapefiles are read: fast (the program's own reader "
                                                      "where it can), shapelib (one built on shapelib "
                                                      "instead) or gdal."),
                                       QStringLiteral("fast|shapelib|gdal"), QStringLiteral("fast"));
    const QCommandLineOption checkOpt(QStringLiteral("check"),
                                      QStringLiteral("Check that the reader reads every layer of the plan itself, "
                                                     "and as GDAL does; no timing."));
    parser.addOptions({planOpt, runsOpt, processesOpt, stackOpt, readerOpt, checkOpt});
    parser.process(app);
    if (parser.value(readerOpt) == QLatin1String("gdal"))
        mapkit::setShapefileReading(mapkit::ShapefileReading::GdalOnly);
#ifdef URBIX_BENCH_SHAPELIB
    if (parser.value(readerOpt) == QLatin1String("shapelib"))
        mapkit::setDirectReader(&readShapefileWithShapelib);
#endif
    const QString plan = parser.value(planOpt);
    const int runs = std::max(1, parser.value(runsOpt).toInt());
    const int processes = parser.value(processesOpt).toInt();
    const bool stack = parser.isSet(stackOpt);

    if (parser.isSet(checkOpt)) {
        // The timing is worth something only if the reader took the direct way and read right.
        int bad = 0;
        const QFileInfoList layers = QDir(plan).entryInfoList({QStringLiteral("*.shp")}, QDir::Files, QDir::Name);
        for (const QFileInfo &f : layers) {
            const mapkit::ShapefileRead read = mapkit::readShapefile(f.filePath());
            const bool same = mapkit::dumpShapefile(read)
                              == mapkit::dumpShapefile(mapkit::readShapefile(f.filePath(), mapkit::ShapefileReading::GdalOnly));
            std::printf("%-14s %s, %s\n", qPrintable(f.fileName()), read.direct ? "read directly" : "left to GDAL",
                        same ? "as GDAL reads it" : "NOT as GDAL reads it");
            bad += !read.direct || !same;
        }
        return bad == 0 ? 0 : 1;
    }

    if (processes > 0) {
        QStringList readers = {QStringLiteral("fast"), QStringLiteral("gdal")};
#ifdef URBIX_BENCH_SHAPELIB
        readers.insert(1, QStringLiteral("shapelib"));
#endif
        std::map<QString, std::vector<double>> firsts, peaks;
        const QRegularExpression first(QStringLiteral("first ([0-9.]+) ms"));
        const QRegularExpression peak(QStringLiteral("peak ([0-9.]+) MB above"));
        for (int i = 0; i < processes; ++i) {
            for (const QString &reader : readers) {
                QProcess child;
                QStringList args = {QStringLiteral("--plan"), plan, QStringLiteral("--runs"), QStringLiteral("1"),
                                    QStringLiteral("--reader"), reader};
                if (stack)
                    args << QStringLiteral("--stack-only");
                child.start(QCoreApplication::applicationFilePath(), args);
                child.waitForFinished(300000);
                const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
                const QRegularExpressionMatch m = first.match(out), p = peak.match(out);
                if (!m.hasMatch() || !p.hasMatch()) {
                    std::fprintf(stderr, "run %d gave no time:\n%s\n", i + 1, qPrintable(out));
                    return 1;
                }
                firsts[reader].push_back(m.captured(1).toDouble());
                peaks[reader].push_back(p.captured(1).toDouble());
                std::printf("process %d, %s reader: %.1f ms, peak %.1f MB\n", i + 1, qPrintable(reader),
                            firsts[reader].back(), peaks[reader].back());
            }
        }
        const double files = double(shapefileBytes(plan)) / 1e6;
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        std::printf("%s on %s, shapefiles %.1f MB, load average %.1f %.1f %.1f\n", stack ? "layer stack" : "start-up",
                    qPrintable(plan), files, load[0], load[1], load[2]);
        for (const QString &reader : readers) {
            std::vector<double> &t = firsts[reader], &m = peaks[reader];
            std::sort(t.begin(), t.end());
            std::sort(m.begin(), m.end());
            std::printf("  %-8s reader, fresh processes: median %.1f ms (min %.1f, max %.1f), peak memory "
                        "median %.1f MB = %.2f x the shapefiles\n",
                        qPrintable(reader), t[t.size() / 2], t.front(), t.back(), m[m.size() / 2],
                        files > 0 ? m[m.size() / 2] / files : 0.0);
        }
        return 0;
    }

    urbix::ScriptedMessages messages;   // a message would otherwise wait for a user
    const qint64 before = residentNow();
    std::vector<double> times;
    int layers = 0;
    for (int i = 0; i < runs; ++i) {
        const Run r = stack ? stackOnly(plan, messages) : handOver(plan, messages);
        std::printf("run %d: %.1f ms, %d layers\n", i + 1, r.ms, r.layers);
        times.push_back(r.ms);
        layers = r.layers;
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("%s on %s (%dx%d): first %.1f ms, median %.1f ms, %d layers, %d messages\n",
                stack ? "layer stack" : "start-up", qPrintable(plan), screen.width(),
                screen.height(), times.front(), sorted[sorted.size() / 2], layers,
                int(messages.shown().size()));
    for (const QString &text : messages.texts())
        std::printf("  message: %s\n", qPrintable(text));
    std::printf("memory: peak %.1f MB above the %.1f MB held before, shapefiles %.1f MB\n",
                double(residentPeak() - before) / 1e6, double(before) / 1e6, double(shapefileBytes(plan)) / 1e6);
    return 0;
}
