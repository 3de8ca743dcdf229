// urbix-startupbench: the time from leaving the entry screen to the main window shown and drawn,
// on the plan of a folder.
//
//   urbix-startupbench [--plan DIR] [--runs N] [--processes P] [--stack-only]
//
// Each run makes a new entry screen, shows it, then times the hand-over (report windows, main
// window, its load step with the thirteen layers, the window shown) up to the end of the map's
// first paint. The first run of a process is what a user waits for: it pays for the libraries'
// first use; later runs in the same process are warmer. --processes P starts the program P times
// with one run each and gives the median of those first runs. --stack-only times the layer stack
// alone on a bare map of the screen's size.
#include "app/fonts.h"
#include "map/mapwidget.h"
#include "mapdata/layerstack.h"
#include "shell/entryscreen.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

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
                                          QStringLiteral("Start the program this many times, one run each."),
                                          QStringLiteral("P"), QStringLiteral("0"));
    parser.addOptions({planOpt, runsOpt, processesOpt, stackOpt});
    parser.process(app);
    const QString plan = parser.value(planOpt);
    const int runs = std::max(1, parser.value(runsOpt).toInt());
    const int processes = parser.value(processesOpt).toInt();
    const bool stack = parser.isSet(stackOpt);

    if (processes > 0) {
        std::vector<double> firsts;
        const QRegularExpression first(QStringLiteral("first ([0-9.]+) ms"));
        for (int i = 0; i < processes; ++i) {
            QProcess child;
            QStringList args = {QStringLiteral("--plan"), plan, QStringLiteral("--runs"), QStringLiteral("1")};
            if (stack)
                args << QStringLiteral("--stack-only");
            child.start(QCoreApplication::applicationFilePath(), args);
            child.waitForFinished(120000);
            const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
            const QRegularExpressionMatch m = first.match(out);
            if (!m.hasMatch()) {
                std::fprintf(stderr, "run %d gave no time:\n%s\n", i + 1, qPrintable(out));
                return 1;
            }
            firsts.push_back(m.captured(1).toDouble());
            std::printf("process %d: %.1f ms\n", i + 1, firsts.back());
        }
        std::sort(firsts.begin(), firsts.end());
        std::printf("%s on %s, fresh processes: median %.1f ms, min %.1f ms, max %.1f ms\n",
                    stack ? "layer stack" : "start-up", qPrintable(plan), firsts[firsts.size() / 2],
                    firsts.front(), firsts.back());
        return 0;
    }

    urbix::ScriptedMessages messages;   // a message would otherwise wait for a user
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
    return 0;
}
