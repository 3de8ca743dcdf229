// urbix-navbench [--sizes N,...] [--runs R] [--work DIR]
//
// Makes demo plans of N blocks with urbix-demo-plan (once, into DIR/N) and times, on a map of
// 1920 x 1080 holding the plan's blocks and regions:
//   - the block search's expression search (otno = '<number>' AND per_map = '<code>'), and the
//     whole search button (search, found set replaced, redraw at the region's view);
//   - the region zoom (the PERIOXES row read from urbixdb.mdb, the view set and redrawn), two
//     regions in turn;
//   - the map tip's search: a mouse move and the tick that finds the mouse at rest, at random
//     points of the plan, per rest (one point-in-polygon search of the regions and the tip shown).
// Medians of R runs. Defaults: --sizes 5000,100000,1000000 --runs 9 --work navbench-data.
#include "map/maplayer.h"
#include "map/mapwidget.h"
#include "mapdata/layertable.h"
#include "mapdata/regions.h"
#include "navigation/blocksearch.h"
#include "navigation/maptip.h"
#include "navigation/regionzoom.h"
#include "navigation/selectedblocks.h"
#include "ui/messages.h"
#include "timing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace urbix;

namespace {

using benchtiming::median;
using benchtiming::medianMs;

bool makePlan(const QString &folder, int blocks)
{
    if (QFileInfo::exists(QDir(folder).filePath("ot.shp")) && QFileInfo::exists(QDir(folder).filePath("urbixdb.mdb")))
        return true;
    QDir().mkpath(folder);
    const QString generator = QDir(QCoreApplication::applicationDirPath()).filePath("urbix-demo-plan");
    std::printf("generating %d blocks into %s ...\n", blocks, qPrintable(folder));
    std::fflush(stdout);
    return QProcess::execute(generator, {"--out", folder, "--blocks", QString::number(blocks)}) == 0;
}

std::unique_ptr<mapkit::MapLayer> openLayer(const QString &folder, const char *file, const QString &name)
{
    auto layer = std::make_unique<mapkit::MapLayer>();
    if (!layer->setFile(QDir(folder).filePath(file)))
        return nullptr;
    layer->setName(name);
    return layer;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes = {5000, 100000, 1000000};
    int runs = 9;
    QString work = QStringLiteral("navbench-data");
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--sizes") {
            sizes.clear();
            for (const QString &s : args[i + 1].split(','))
                sizes.push_back(s.toInt());
        } else if (args[i] == "--runs") {
            runs = std::max(1, args[i + 1].toInt());
        } else if (args[i] == "--work") {
            work = args[i + 1];
        }
    }

    std::printf("%-10s %14s %14s %14s %14s %12s\n", "blocks", "search ms", "button ms", "region ms",
                "tip µs/rest", "found");
    for (const int n : sizes) {
        const QString folder = QDir(work).filePath(QString::number(n));
        if (!makePlan(folder, n)) {
            std::fprintf(stderr, "cannot make the plan of %d blocks\n", n);
            return 1;
        }
        mapkit::MapWidget map;
        map.resize(1920, 1080);
        auto blocks = openLayer(folder, "ot.shp", layername::Ot);
        auto regions = openLayer(folder, "per.shp", layername::Per);
        if (!blocks || !regions) {
            std::fprintf(stderr, "cannot read the plan in %s\n", qPrintable(folder));
            return 1;
        }
        mapkit::MapLayer *regionLayer = regions.get();
        regionLayer->setVisible(false);   // as in the viewer
        map.layers().add(std::move(blocks));
        map.layers().add(std::move(regions));
        map.setExtent(map.fullExtent());

        ScriptedMessages messages;
        SelectedBlocks selection;
        const mapkit::MapLayer *ot = map.layers().item(layername::Ot);
        const QString region = planningRegions()[0].codeText();
        const QString regionName = planningRegions()[0].displayName();

        // Warm: the R-trees built, the region's view drawn once.
        zoomToRegion(map, folder, region, regionName, messages);
        const QString expression = blockSearchExpression(QStringLiteral("12"), region);
        int found = 0;
        const double search = medianMs(runs, [&] { found = ot->searchExpression(expression).count(); });
        BlockSearch button(map, selection, messages);
        const double whole = medianMs(runs, [&] { button.search(QStringLiteral("12"), region); });
        // Two regions in turn, so that every zoom draws a new view.
        int turn = 0;
        const double zoom = medianMs(runs, [&] {
            const PlanningRegion &r = planningRegions()[size_t(++turn % 2)];
            zoomToRegion(map, folder, r.codeText(), r.displayName(), messages);
        });

        // The tip at random points of the whole plan.
        map.setExtent(map.fullExtent());
        QTimer timer;
        QWidget box(&map);
        QLabel label(&box);
        MapTip tip;
        tip.initialize(&map, &timer, &box, &label);
        tip.setLayer(regionLayer, QStringLiteral("Region_nam"));
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> px(0, 1920 * 15.f), py(0, 1080 * 15.f);
        std::vector<double> perRest;
        const int rests = 1000;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < rests; ++i) {
                tip.mouseMove(px(rng), py(rng));
                tip.timer();
            }
            perRest.push_back(double(t.nsecsElapsed()) / 1e3 / rests);
        }
        const double tipUs = median(perRest);
        if (tip.searchCount() != runs * rests || !messages.shown().isEmpty()) {
            std::fprintf(stderr, "unexpected: %d searches, %lld messages\n", tip.searchCount(),
                         qlonglong(messages.shown().size()));
            return 1;
        }
        std::printf("%-10d %14.2f %14.2f %14.2f %14.2f %12d\n", n, search, whole, zoom, tipUs, found);
        std::fflush(stdout);
    }
    return 0;
}
