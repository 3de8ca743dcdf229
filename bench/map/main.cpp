// urbix-mapbench: times the map component on synthetic plans and, in the same run, MapServer's
// map2img on the same data, views and look. See README.md for the commands.
#include "mapserver.h"
#include "plangen.h"

#include "map/mapview.h"
#include "map/strings.h"
#include "timing.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QColor>
#include <QGuiApplication>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace mapkit;

namespace {

using benchtiming::median;
using benchtiming::timeMs;
using benchtiming::medianMs;

// Resident memory of this process in MiB, from the VmRSS line of /proc/self/status; 0 where that
// file can't be opened or has no such line. main takes it before and after loading and uses the
// difference.
double rssMb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Read in one go: files under /proc report a size of zero, so a loop that tests for the end of
    // the file first could stop before the first line.
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The kernel gives the value in kB after padding: "VmRSS:   204800 kB" is cut to "204800"
        // and becomes 200.0.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Size in MiB of a layer's shapes, index and attribute table together, found from the path of its
// .shp. A file that doesn't exist adds 0.
double diskMb(const QString &shp)
{
    double bytes = 0;
    const QFileInfo info(shp);
    // completeBaseName() drops the last suffix only, so "plan.v2.shp" leads to "plan.v2.dbf" and
    // not to "plan.dbf".
    for (const char *ext : {"shp", "shx", "dbf"})
        bytes += QFileInfo(info.path() + "/" + info.completeBaseName() + "." + ext).size();
    return bytes / (1024.0 * 1024.0);
}

// One measured case. The figures of ours and of both peers share the one unit, so that their
// quotient is a plain ratio. The order of the fields matters: main fills them by position, and
// peer2 comes last so that it can be left out and set afterwards.
struct Figure
{
    QString name;
    double ours = 0;
    double peer = -1;       // MapServer's, -1 when not measured
    QString unit;
    // Printed as it stands and also parsed by verdict(), so a new target must start with "ratio <=
    // " or "< ", then the number and, if more text follows, a space.
    QString target;
    double peer2 = -1;      // mapnik's, -1 when not measured
};

// Each figure with its block count, in the order measured. report() fills it while the plans run,
// and main goes through it once at the end for the list of targets.
std::vector<std::pair<int, Figure>> gFigures;

// Whether a figure meets its target ("ratio <= 0.5" against the peer, or "< X ...").
QString verdict(const Figure &f)
{
    // The prefix is 9 characters long, hence mid(9) below: with "ratio <= 0.25", ours 20 and peer
    // 100 give 0.20, which is met.
    if (f.target.startsWith(QLatin1String("ratio <= "))) {
        // Without this test the -1 of an unmeasured peer would give a negative ratio, which would
        // pass as met.
        if (f.peer <= 0)
            return QStringLiteral("no peer figure");
        return f.ours / f.peer <= f.target.mid(9).toDouble() ? QStringLiteral("met") : QStringLiteral("MISSED");
    }
    if (f.target.startsWith(QLatin1String("< "))) {
        // Only the number up to the next space counts, so "< 300 ms (demo)" gives 300. The limit
        // itself is already a miss.
        const double limit = f.target.mid(2).section(QLatin1Char(' '), 0, 0).toDouble();
        return f.ours < limit ? QStringLiteral("met") : QStringLiteral("MISSED");
    }
    return QStringLiteral("-");
}

// Keeps the figure for the closing list and prints it at once, with the ratios to the peers that
// were measured. A mapnik figure is printed here only beside a MapServer one.
void report(int n, const Figure &f)
{
    gFigures.emplace_back(n, f);
    if (f.peer > 0) {
        const QString mapnik = f.peer2 > 0 ? QStringLiteral("   mapnik %1 %2   ratio %3").arg(f.peer2, 10, 'f', 2).arg(f.unit).arg(f.ours / f.peer2, 5, 'f', 2)
                                           : QString();
        std::printf("%8d  %-28s ours %10.2f %s   MapServer %10.2f %s   ratio %5.2f%s   target %s\n", n,
                    qPrintable(f.name), f.ours, qPrintable(f.unit), f.peer, qPrintable(f.unit), f.ours / f.peer,
                    qPrintable(mapnik), qPrintable(f.target));
    } else {
        std::printf("%8d  %-28s ours %10.2f %s   target %s\n", n, qPrintable(f.name), f.ours, qPrintable(f.unit),
                    qPrintable(f.target));
    }
    // A large plan can take long, and output to a pipe or a file is buffered, so each line is
    // pushed out as soon as it is known.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin while it is
    // constructed. Offscreen lets the benchmark run without a display; a value already set by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Benchmark of the map component against MapServer.");
    parser.addHelpOption();
    const QCommandLineOption sizesOpt("sizes", "Block counts, comma separated.", "N,...", "5000,100000");
    const QCommandLineOption workOpt("work", "Folder for the generated plans.", "DIR", "mapbench-data");
    const QCommandLineOption runsOpt("runs", "Runs per figure (median).", "N", "7");
    const QCommandLineOption noPeerOpt("no-mapserver", "Do not run MapServer.");
    const QCommandLineOption noMapnikOpt("no-mapnik", "Do not run mapnik.");
    parser.addOptions({sizesOpt, workOpt, runsOpt, noPeerOpt, noMapnikOpt});
    parser.process(app);

    // Text that is no number converts to 0, which becomes one run here, so a median has at least
    // one time to work on.
    const int runs = std::max(1, parser.value(runsOpt).toInt());
    // The option is tested first, so MapServer isn't looked for when it was turned off.
    const bool peer = !parser.isSet(noPeerOpt) && haveMapServer();
    const bool mapnikToo = !parser.isSet(noMapnikOpt);
    if (mapnikToo && !haveMapnik())
        std::fprintf(stderr, "mapnik (python3-mapnik) not found: its figures are left out\n");
    const QString templatePath = QCoreApplication::applicationDirPath() + "/urbix-mapbench.map.in";
    if (!parser.isSet(noPeerOpt) && !peer)
        std::fprintf(stderr, "map2img not found: MapServer's figures are left out\n");

    // An entry that is no number becomes 0 and is turned down in the loop below, while the other
    // sizes still run.
    std::vector<int> sizes;
    for (const QString &s : parser.value(sizesOpt).split(',', Qt::SkipEmptyParts))
        sizes.push_back(s.toInt());

    std::printf("%8s  %-28s figures (median of %d runs; 1920x1080; threads %d)\n", "blocks", "case", runs,
                MapView().threadCount());
    for (int n : sizes) {
        PlanFiles files;
        const QString dir = QDir(parser.value(workOpt)).filePath(QString::number(n));
        // A size of 0 or less is refused before the generator is called. It also must not get
        // further because the random block numbers below need a range from 0 to n - 1.
        if (n <= 0 || !generatePlan(dir, n, &files)) {
            std::fprintf(stderr, "cannot generate the plan of %d blocks\n", n);
            continue;
        }

        // Load: the three layers into memory.
        MapView view;
        view.setSize(QSize(1920, 1080));
        // Taken when the view exists but has no layers, so the difference to rss1 is what loading
        // added.
        const double rss0 = rssMb();
        const double loadMs = timeMs([&] {
            for (const QString &shp : {files.blocks, files.streets, files.points}) {
                auto layer = std::make_unique<MapLayer>();
                layer->setFile(shp);
                view.layers().add(std::move(layer));
            }
        });
        const double rss1 = rssMb();
        const double disk = diskMb(files.blocks) + diskMb(files.streets) + diskMb(files.points);
        report(n, {"load 3 layers", loadMs, -1, "ms", n >= 1000000 ? "< 3000 ms (13 layers)" : "< 300 ms (demo)"});
        report(n, {"memory / size on disk", (rss1 - rss0) / disk, -1, "x", "< 4"});
        // The lines below fetch the layers by name and use them without a null test, so a plan
        // with a layer missing is left here, after its load figures.
        if (view.layers().count() != 3) {
            std::fprintf(stderr, "a layer could not be read\n");
            continue;
        }
        MapLayer *blocks = view.layers().item("blocks");
        blocks->symbol() = Symbol();
        blocks->symbol().color = bgr(255, 255, 198);
        view.layers().item("streets")->setVisible(false);
        view.layers().item("labels")->setVisible(false);

        QString mapfile;
        // Parallel lists: the colour at index i belongs to the value at index i. Both peers get
        // them for the zone map.
        QStringList zoneValues, zoneColors;
        {
            Strings s;
            for (Recordset rs = blocks->records(); !rs.eof(); rs.moveNext())
                s.add(rs.field("far_map").toString());
            for (int i = 0; i < s.count(); ++i) {
                zoneValues << s.item(i);
                // The peers' colours come from the renderer's own palette, written as decimal "red
                // green blue", such as "255 0 0".
                const QColor c = colorFromBgr(ValueRenderer::paletteColor(i));
                zoneColors << QStringLiteral("%1 %2 %3").arg(c.red()).arg(c.green()).arg(c.blue());
            }
        }
        // False also when the mapfile can't be written; the cases of this plan then run without
        // MapServer.
        const bool mapserver = peer && writeMapfile(templatePath, dir, files.width, files.height, zoneValues, zoneColors, &mapfile);

        // Drawing: full extent and 1% of the area around the centre, at two screen sizes, on all
        // cores and on one; MapServer and mapnik draw the same views (fitted as they fit them),
        // and their pictures are compared with ours.
        const Rectangle full(0, 0, files.width, files.height);
        const bool withMapnik = mapnikToo && haveMapnik();
        // Times one view on all cores and on one, lets the peers draw the same, and reports the
        // times and the differences between the pictures. It leaves the view at the given screen
        // size and extent, so callers set these again for what follows.
        auto drawCase = [&](const QString &what, const QString &layerName, const Rectangle &area, const QSize &screen,
                            const QStringList &zoneValues2, const QStringList &zoneColors2) {
            view.setSize(screen);
            view.setExtent(area);
            // Read back after setExtent, so the peers are given the extent the view really shows
            // and not the area asked for.
            const Rectangle shown = view.extent();
            const QString tag = QStringLiteral("%1-%2x%3").arg(what).arg(screen.width()).arg(screen.height());
            // invalidate() makes each run a complete redraw. The highlight timing further down
            // leaves it out on purpose, to measure a partial one.
            const double allMs = medianMs(runs, [&] { view.invalidate(); view.draw(); });
            const QString oursPng = QDir(dir).filePath("ours-" + tag + ".png");
            view.picture().save(oursPng);
            view.setThreadCount(1);
            const double oneMs = medianMs(runs, [&] { view.invalidate(); view.draw(); });
            // A new view tells the default number of threads. The ratio 2 timing below relies on
            // this, as it is divided by the time on all cores.
            view.setThreadCount(MapView().threadCount());
            // Stays -1 when a peer is off or fails, which report() and verdict() take as not
            // measured.
            double msMs = -1, mkMs = -1;
            const QString msPng = QDir(dir).filePath("mapserver-" + tag + ".png");
            const QString mkPng = QDir(dir).filePath("mapnik-" + tag + ".png");
            if (mapserver) {
                const MapServerTiming t = timeMapServer(mapfile, layerName, shown.left(), shown.bottom(), shown.right(),
                                                        shown.top(), screen.width(), screen.height(), runs, msPng);
                if (!t.ok)
                    std::fprintf(stderr, "map2img: %s\n", qPrintable(t.error));
                msMs = t.ok ? t.drawMs : -1;
            }
            if (withMapnik) {
                // mapnik takes colours as "#rrggbb", so "255 0 0" becomes "#ff0000".
                QStringList hex;
                for (const QString &c : zoneColors2) {
                    const QStringList rgb = c.split(' ');
                    hex << QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()).name();
                }
                const MapServerTiming t = timeMapnik(files.blocks, shown.left(), shown.bottom(), shown.right(), shown.top(),
                                                     screen.width(), screen.height(), runs, mkPng,
                                                     zoneValues2.isEmpty() ? QString() : QStringLiteral("far_map"), zoneValues2, hex);
                if (!t.ok)
                    std::fprintf(stderr, "mapnik: %s\n", qPrintable(t.error));
                mkMs = t.ok ? t.drawMs : -1;
            }
            const QString label = QStringLiteral("%1 %2x%3").arg(what).arg(screen.width()).arg(screen.height());
            if (what == QLatin1String("full") && screen.width() == 1920) {
                // A high-density screen: the same view with two device pixels to a pixel.
                view.setDevicePixelRatio(2.0);
                // Ratio 2 doubles both sides and so means four times the pixels; the target allows
                // 2.5 times the time. 36 ms against 15 ms gives 2.4, which is met.
                const double hiMs = medianMs(runs, [&] { view.invalidate(); view.draw(); });
                view.picture().save(QDir(dir).filePath("ours-" + tag + "-ratio2.png"));
                view.setDevicePixelRatio(1.0);
                report(n, {label + ", ratio 2 / ratio 1", hiMs / allMs, -1, "x", "< 2.5"});
            }
            // Both figures are held against the same MapServer time: if that is 100 ms, all cores
            // may take 25 ms and one core 50 ms.
            Figure all{label + ", all cores", allMs, msMs, "ms", "ratio <= 0.25"};
            all.peer2 = mkMs;
            report(n, all);
            Figure one{label + ", one core", oneMs, msMs, "ms", "ratio <= 0.5"};
            one.peer2 = mkMs;
            report(n, one);
            if (mapserver)
                report(n, {label + ", pixels vs MapServer", 100.0 * differingBlocks(oursPng, msPng), -1, "%", "< 2 % of 4x4 blocks"});
            if (withMapnik)
                report(n, {label + ", pixels vs mapnik", 100.0 * differingBlocks(oursPng, mkPng), -1, "%", "< 2 % of 4x4 blocks"});
        };
        Rectangle zoom = full;
        // A tenth of the width and of the height is a hundredth of the area, hence the name "1%".
        zoom.scaleRectangle(0.1);
        for (const QSize &screen : {QSize(1920, 1080), QSize(800, 600)}) {
            drawCase(QStringLiteral("full"), QStringLiteral("blocks"), full, screen, {}, {});
            drawCase(QStringLiteral("1%"), QStringLiteral("blocks"), zoom, screen, {}, {});
        }
        view.setSize(QSize(1920, 1080));

        // A highlight over the blocks: only what is drawn after the layer changes.
        view.setExtent(full);
        // A fixed seed, set anew for each plan, so repeated runs search for the same blocks and
        // points.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pick(0, n - 1);
        Recordset found = blocks->searchExpression(QStringLiteral("otcn_id = %1").arg(pick(rng) + 1));
        // The callback holds found by reference: each timed run puts another block in it and the
        // next draw() shows that one. The test of index keeps it from being drawn again after the
        // other layers.
        view.setAfterLayerDraw([&](int index) {
            if (index == 0) {
                Symbol red;
                red.color = 255;
                view.drawShape(found, red);
            }
        });
        // Draws the new extent once outside the timing, so the runs measure the change of
        // highlight alone.
        view.draw();
        const double highlightMs = medianMs(runs, [&] {
            found = blocks->searchExpression(QStringLiteral("otcn_id = %1").arg(pick(rng) + 1));
            view.draw();
        });
        // The same with the streets shown over the blocks (and the highlight).
        view.layers().item("streets")->setVisible(true);
        view.draw();
        const double highlightAboveMs = medianMs(runs, [&] {
            found = blocks->searchExpression(QStringLiteral("otcn_id = %1").arg(pick(rng) + 1));
            view.draw();
        });
        view.layers().item("streets")->setVisible(false);
        // Removed so that no highlight gets into the zone map drawn later.
        view.setAfterLayerDraw(nullptr);
        // The search itself is timed below; take it out of the redraw figure.
        const double idSearchMs = medianMs(runs, [&] { blocks->searchExpression(QStringLiteral("otcn_id = 17")); });
        // Each timed run held one search and one redraw: 6.0 ms less 2.5 ms for the search leaves
        // 3.5 ms. The two medians are measured apart, so a tiny redraw could come out negative; it
        // is then shown as 0.
        report(n, {"highlight redraw", std::max(0.0, highlightMs - idSearchMs), -1, "ms", "< 5 ms"});
        report(n, {"highlight, streets above", std::max(0.0, highlightAboveMs - idSearchMs), -1, "ms", "< 5 ms"});

        // Point in polygon at random points of the plan.
        std::uniform_real_distribution<double> ux(0, files.width), uy(0, files.height);
        std::vector<Point> points(1000);
        for (Point &p : points)
            p = Point(ux(rng), uy(rng));
        // Collects the results of both point searches and is tested at the end of the loop, so the
        // searches have a use that can't be dropped.
        int hits = 0;
        // One search is too short to time well, so all 1000 are timed together and divided: 50 ms
        // in total is 0.05 ms each, reported as 50 us.
        const double pipMs = timeMs([&] {
            for (const Point &p : points)
                hits += blocks->searchShape(p, MapLayer::PointInPolygon).count();
        }) / double(points.size());
        double peerPip = -1;
        if (mapserver) {
            // The + stands for a space in a query string and separates the two coordinates.
            const MapServerTiming q = timeMapServerQuery(mapfile, QStringLiteral("mode=query&qlayer=blocks&mapxy=%1+%2")
                                                                     .arg(files.width / 2 + 50).arg(files.height / 2 + 50), runs);
            if (q.ok)
                peerPip = q.drawMs * 1000.0;
            else
                std::fprintf(stderr, "mapserv: %s\n", qPrintable(q.error));
        }
        report(n, {"point search (per search)", pipMs * 1000.0, peerPip, "us", "< 1000 us"});
        const double distMs = timeMs([&] {
            for (const Point &p : points)
                hits += view.layers().item("streets")->searchByDistance(p, 5.0).count();
        }) / double(points.size());
        report(n, {"distance search on lines", distMs * 1000.0, -1, "us", "< 1000 us"});

        // Block search by region and number.
        int found12 = 0;
        const double exprMs = medianMs(runs, [&] {
            found12 = blocks->searchExpression(QStringLiteral("otno = '12' AND per_map = '300'")).count();
        });
        double peerExpr = -1;
        if (mapserver) {
            // The expression holds quotes, brackets, spaces and equals signs, which would break up
            // the query string, so it is percent-encoded: "[otno]" becomes %5Botno%5D.
            const MapServerTiming q = timeMapServerQuery(
                mapfile, QStringLiteral("mode=itemnquery&qlayer=blocks&qstring=%1")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("(\"[otno]\"=\"12\" AND \"[per_map]\"=\"300\")")))),
                runs);
            if (q.ok)
                peerExpr = q.drawMs;
            else
                std::fprintf(stderr, "mapserv: %s\n", qPrintable(q.error));
        }
        report(n, {"expression search", exprMs, peerExpr, "ms", "< 50 ms (MapServer 900 ms at 1M)"});

        // Zone map: read every record's value, build the renderer, redraw.
        view.setExtent(full);
        // At most three runs, as each one reads all records of the layer again.
        const double zoneMs = medianMs(std::min(runs, 3), [&] {
            // Every run starts without the renderer that the run before it left behind.
            blocks->removeRenderer();
            Strings s;
            for (Recordset rs = blocks->records(); !rs.eof(); rs.moveNext())
                s.add(rs.field("far_map").toString());
            auto vr = std::make_unique<ValueRenderer>();
            vr->setField("far_map");
            vr->setValueCount(s.count());
            // An empty value is entered as "0".
            for (int i = 0; i < s.count(); ++i)
                vr->setValue(i, s.item(i).isEmpty() ? QStringLiteral("0") : s.item(i));
            blocks->setRenderer(std::move(vr));
            view.invalidate();
            view.draw();
        });
        report(n, {"zone map: build + redraw", zoneMs, -1, "ms", "< 1000 ms at 1M"});
        // Draws with the renderer left by the last timed run, so it has to come before
        // removeRenderer().
        drawCase(QStringLiteral("zones"), QStringLiteral("zones"), full, QSize(1920, 1080), zoneValues, zoneColors);
        blocks->removeRenderer();
        if (found12 < 0 || hits < 0)
            std::printf("unreachable\n");
    }

    std::printf("\ntargets\n");
    int met = 0;
    for (const auto &[n, f] : gFigures) {
        const QString v = verdict(f);
        // Only "met" counts. Figures that were missed, lack a peer or have no testable target
        // still belong to the total printed below.
        met += v == QLatin1String("met");
        QString figure = f.peer > 0 ? QStringLiteral("%1 %2 (ratio %3)").arg(f.ours, 0, 'f', 2).arg(f.unit).arg(f.ours / f.peer, 0, 'f', 2)
                                    : QStringLiteral("%1 %2").arg(f.ours, 0, 'f', 2).arg(f.unit);
        if (f.peer2 > 0)
            figure += QStringLiteral(" (mapnik %1)").arg(f.ours / f.peer2, 0, 'f', 2);
        std::printf("%8d  %-30s %-40s target %-34s %s\n", n, qPrintable(f.name), qPrintable(figure),
                    qPrintable(f.target), qPrintable(v));
    }
    std::printf("%d of %zu targets met\n", met, gFigures.size());
    // Missed targets show in the list only; the exit status doesn't tell of them.
    return 0;
}
