// urbix-thematicbench: the zone maps and the reference switches timed on demo plans, and
// pictures of the main window after each entry of both menus.
//
//   urbix-thematicbench [--sizes N,...] [--work DIR] [--runs R] [--demo DIR] [--shots DIR]
//
// For each size a demo plan of about N blocks is made once into DIR/N (by urbix-demo-plan,
// beside this program) and stacked as the viewer stacks it, on a map of 1920 x 1080 pixels.
// A zone entry is then timed as the viewer runs it, in three parts: every record of "ot" read
// into the collection of distinct texts, the renderer built, and the redraw of the whole map
// (entries chosen in turn, so that no picture of the blocks can be reused). --demo DIR times
// every reference switch (on, then off) on the plan of DIR with its redraw. --shots DIR writes a
// picture of the main window on the --demo plan after each zone entry and each switch.
#include "app/fonts.h"
#include "map/maplayer.h"
#include "map/mapview.h"
#include "map/mapwidget.h"
#include "mapdata/layerstack.h"
#include "shell/mainwindow.h"
#include "thematic/menumarks.h"
#include "thematic/referencelayers.h"
#include "thematic/zonemaps.h"
#include "ui/messages.h"
#include "timing.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace urbix;

namespace {

using benchtiming::median;
using benchtiming::timeMs;

// Messages of the layer stack to stderr.
class StderrMessages : public Messages
{
public:
    QMessageBox::StandardButton show(const MessageRequest &request) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(request.text));
        return request.defaultButton;
    }
};

bool ensurePlan(const QString &dir, int blocks)
{
    if (QFileInfo::exists(QDir(dir).filePath("ot.shp")))
        return true;
    QDir().mkpath(dir);
    std::fprintf(stderr, "making a plan of %d blocks in %s\n", blocks, qPrintable(dir));
    const int rc = QProcess::execute(QCoreApplication::applicationDirPath() + "/urbix-demo-plan",
                                     {"--out", dir, "--blocks", QString::number(blocks), "--quiet"});
    return rc == 0;
}

// A bare map of 1920 x 1080 on the plan of dir, as the viewer stacks it, with a redraw timer.
struct Bench
{
    mapkit::MapView view;
    PlainMarks marks;
    StderrMessages messages;
    std::vector<double> redraws;
    MapTarget target;

    explicit Bench(const QString &dir)
    {
        view.setSize(QSize(1920, 1080));
        buildLayers(view.layers(), dir, messages);
        view.setExtent(view.fullExtent());
        view.draw();
        target.layers = &view.layers();
        target.refresh = [this] { redraws.push_back(timeMs([this] { view.draw(); })); };
        target.setMousePointer = [](int) {};
    }
};

void zoneFigures(const QString &dir, int runs)
{
    Bench b(dir);
    const mapkit::MapLayer *ot = b.view.layers().item("ot");
    if (!ot) {
        std::fprintf(stderr, "%s: no ot\n", qPrintable(dir));
        return;
    }
    ZoneMaps zones(b.target, b.marks, b.messages);
    std::printf("%s: %d blocks\n", qPrintable(dir), ot->recordCount());
    std::printf("  %-10s %8s %8s %8s %8s %8s %8s\n", "field", "classes", "read", "build", "redraw",
                "entry", "plain");
    for (const ZoneEntry &e : zoneEntries()) {
        std::vector<double> read, build, redraw, whole, plain;
        int classes = 0;
        for (int r = 0; r < runs; ++r) {
            mapkit::Strings values;
            read.push_back(timeMs([&] { values = collectZoneValues(*ot, QLatin1String(e.field)); }));
            build.push_back(timeMs([&] {
                classes = makeZoneRenderer(QLatin1String(e.field), QString(), values)->valueCount();
            }));
            b.redraws.clear();
            whole.push_back(timeMs([&] { zones.chooseZone(QLatin1String(e.name)); }));
            redraw.push_back(b.redraws.empty() ? 0 : b.redraws.back());
            b.redraws.clear();
            plain.push_back(timeMs([&] { zones.choosePlain(); }));
        }
        std::printf("  %-10s %8d %8.1f %8.1f %8.1f %8.1f %8.1f\n", e.field, classes, median(read),
                    median(build), median(redraw), median(whole), median(plain));
    }
}

void switchFigures(const QString &dir, int runs)
{
    Bench b(dir);
    ReferenceLayers switches(b.target, b.marks);
    std::printf("%s: reference switches, redraw in ms (on / off)\n", qPrintable(dir));
    for (const ReferenceEntry &e : referenceEntries()) {
        std::vector<double> first, second;
        for (int r = 0; r < runs; ++r) {
            b.redraws.clear();
            switches.toggle(QLatin1String(e.name));
            switches.toggle(QLatin1String(e.name));
            first.push_back(b.redraws.at(0));
            second.push_back(b.redraws.at(1));
        }
        const bool startsOn = e.onAtStart;
        std::printf("  %-12s on %7.1f   off %7.1f\n", e.name, median(startsOn ? second : first),
                    median(startsOn ? first : second));
    }
}

void grab(MainWindow &w, const QString &file)
{
    QCoreApplication::processEvents();
    w.grab().save(file);
    std::printf("  %s\n", qPrintable(file));
}

void shots(const QString &plan, const QString &out)
{
    QDir().mkpath(out);
    StderrMessages messages;
    auto *w = new MainWindow(plan, messages);
    w->load();
    w->showAtStart();
    w->resize(1600, 1000);
    QCoreApplication::processEvents();
    const auto click = [w](const char *entry) { w->menuAction(QLatin1String(entry))->activate(QAction::Trigger); };
    std::printf("pictures of the window:\n");
    grab(*w, QDir(out).filePath("start.png"));
    for (const ZoneEntry &e : zoneEntries()) {
        click(e.name);
        grab(*w, QDir(out).filePath(QStringLiteral("zone-%1.png").arg(QLatin1String(e.name))));
    }
    click("thematicnone");
    // The reference layers on the whole plan, then on a part of it, where names and numbers
    // can be read.
    mapkit::MapWidget *map = w->mapWidget();
    for (const char *view : {"full", "part"}) {
        if (QLatin1String(view) == QLatin1String("part")) {
            mapkit::Rectangle r = map->fullExtent();
            r.scaleRectangle(0.22);
            map->setExtent(r);
        }
        grab(*w, QDir(out).filePath(QStringLiteral("switch-none-%1.png").arg(QLatin1String(view))));
        for (const ReferenceEntry &e : referenceEntries()) {
            click(e.name);
            grab(*w, QDir(out).filePath(
                         QStringLiteral("switch-%1-%2.png").arg(QLatin1String(e.name), QLatin1String(view))));
            click(e.name);
        }
    }
    // Everything on, with a zone map under it.
    for (const ReferenceEntry &e : referenceEntries()) {
        if (!e.onAtStart)
            click(e.name);
    }
    click("luview");
    grab(*w, QDir(out).filePath("all-switches-luview.png"));
    w->close();
    delete w;
}

} // namespace

int main(int argc, char **argv)
{
    // Without a display the figures are taken offscreen (the pictures want Xvfb, see README.md).
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installGreekFonts();
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption sizesOpt("sizes", "Plan sizes in blocks.", "N,...", "5000,100000");
    const QCommandLineOption workOpt("work", "Folder of the generated plans.", "DIR", "thematicbench-data");
    const QCommandLineOption runsOpt("runs", "Runs per figure (median).", "R", "5");
    const QCommandLineOption demoOpt("demo", "Time the reference switches on this plan.", "DIR");
    const QCommandLineOption shotsOpt("shots", "Pictures of the window on the --demo plan into DIR.", "DIR");
    parser.addOptions({sizesOpt, workOpt, runsOpt, demoOpt, shotsOpt});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOpt).toInt());

    if (!parser.value(sizesOpt).isEmpty()) {
        for (const QString &s : parser.value(sizesOpt).split(',', Qt::SkipEmptyParts)) {
            const QString dir = QDir(parser.value(workOpt)).filePath(s.trimmed());
            if (!ensurePlan(dir, s.toInt()))
                return 1;
            zoneFigures(dir, runs);
        }
    }
    if (parser.isSet(demoOpt)) {
        zoneFigures(parser.value(demoOpt), runs);
        switchFigures(parser.value(demoOpt), runs);
        if (parser.isSet(shotsOpt))
            shots(parser.value(demoOpt), parser.value(shotsOpt));
    }
    return 0;
}
