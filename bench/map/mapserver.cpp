/*
 * Times external map renderers as child processes and compares the pictures they leave behind. A
 * mapfile is first filled in from a template, with its configuration written beside it; the
 * MapServer timers look for that configuration in the mapfile's folder, so the writing has to come
 * first. Those timers start a new process for every run, drop the first run and take medians,
 * whereas the mapnik timer hands the run count to one script and reads back its JSON result. A
 * failed measurement comes back with ok false. The picture comparison needs nothing but two image
 * files.
 */
#include "mapserver.h"
#include "timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using benchtiming::median;
} // namespace

// Looks for map2img on the PATH only; mapserv is a separate program, and timeMapServerQuery checks
// for it itself.
bool haveMapServer()
{
    return !QStandardPaths::findExecutable("map2img").isEmpty();
}

// Fills the template by plain text replacement. classColors must be at least as long as
// zoneValues, since both are read with the same index. *mapfile is set before the file is opened,
// so it holds a path even when false is returned.
bool writeMapfile(const QString &templatePath, const QString &dir, double width, double height,
                  const QStringList &zoneValues, const QStringList &classColors, QString *mapfile)
{
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(in.readAll());
    QString classes;
    for (int i = 0; i < zoneValues.size(); ++i) {
        // The two-argument arg() substitutes both places in one pass, so a zone value that itself
        // contains %2 is kept as it is.
        classes += QStringLiteral("    CLASS\n      EXPRESSION \"%1\"\n      STYLE\n        COLOR %2\n"
                                  "        OUTLINECOLOR 0 0 0\n        WIDTH 1\n      END\n    END\n")
                       .arg(zoneValues[i], classColors[i]);
    }
    text.replace("@SHAPEPATH@", QDir(dir).absolutePath());
    text.replace("@WIDTH@", QString::number(width, 'f', 0));
    text.replace("@HEIGHT@", QString::number(height, 'f', 0));
    // Replaced last, so that a zone value that happens to contain one of the other placeholders is
    // not altered.
    text.replace("@ZONECLASSES@", classes);
    *mapfile = QDir(dir).filePath("plan.map");
    QFile out(*mapfile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text.toUtf8());
    // MapServer 8 wants a configuration file; a minimal one that allows any mapfile.
    QFile conf(QDir(dir).filePath("mapserver.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    conf.write("CONFIG\n  ENV\n    MS_MAP_PATTERN \".\"\n  END\nEND\n");
    QFile tmpl(QDir(dir).filePath("query.tmpl"));
    if (!tmpl.open(QIODevice::WriteOnly))
        return false;
    tmpl.write("<!-- MapServer Template -->\n[otcn_id]\n");
    return true;
}

namespace {

// Runs mapserv once as a CGI program: the request goes in through environment variables, not
// arguments. Returns the wall time in milliseconds, or -1 with *error set, so callers test for a
// negative value.
double mapservMs(const QString &mapfile, const QString &query, QString *error)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MAPSERVER_CONFIG_FILE", QFileInfo(mapfile).dir().filePath("mapserver.conf"));
    env.insert("REQUEST_METHOD", "GET");
    env.insert("QUERY_STRING", "map=" + QFileInfo(mapfile).absoluteFilePath() + "&" + query);
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer wall;
    wall.start();
    p.start("mapserv", {});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError()).left(400);
        return -1;
    }
    // Taken before the output is searched, so that the search is not part of the measured time.
    const double ms = wall.nsecsElapsed() / 1e6;
    // mapserv can report an error as an ordinary page with exit status 0, so the text has to be
    // checked as well.
    if (p.readAllStandardOutput().contains("MapServer Message")) {
        *error = QStringLiteral("mapserv refused the query");
        return -1;
    }
    return ms;
}

} // namespace

MapServerTiming timeMapServerQuery(const QString &mapfile, const QString &query, int runs)
{
    MapServerTiming t;
    if (QStandardPaths::findExecutable("mapserv").isEmpty()) {
        t.error = QStringLiteral("mapserv not found");
        return t;
    }
    std::vector<double> work, idle;
    for (int i = 0; i < runs + 1; ++i) {
        const double a = mapservMs(mapfile, query, &t.error);
        // The idle query runs right after the real one in each round, so both medians are taken
        // under the same machine load. Its point lies far outside the plan, which leaves start-up
        // and mapfile reading as its cost.
        const double b = mapservMs(mapfile, QStringLiteral("mode=query&qlayer=blocks&mapxy=-1e9+-1e9"), &t.error);
        if (a < 0 || b < 0)
            return t;
        if (i == 0)
            continue;    // warm-up
        work.push_back(a);
        idle.push_back(b);
    }
    t.ok = true;
    t.processMs = median(work);
    // With medians of 42 ms for the query and 30 ms for the idle one, drawMs is 12. Noise can make
    // the idle median the larger, hence the floor at zero. processMs keeps the whole 42.
    t.drawMs = std::max(0.0, median(work) - median(idle));
    return t;
}

MapServerTiming timeMapServer(const QString &mapfile, const QString &layer, double minx, double miny,
                              double maxx, double maxy, int w, int h, int runs, const QString &outPng)
{
    MapServerTiming t;
    const QString conf = QFileInfo(mapfile).dir().filePath("mapserver.conf");
    // map2img takes a relative output file from the mapfile's folder, not from ours.
    const QStringList args = {"-conf", conf, "-m", mapfile, "-o", QFileInfo(outPng).absoluteFilePath(), "-l", layer, "-s", QString::number(w), QString::number(h),
                              "-e", QString::number(minx, 'f', 3), QString::number(miny, 'f', 3),
                              QString::number(maxx, 'f', 3), QString::number(maxy, 'f', 3),
                              "-map_debug", "2"};
    // The drawing time is printed by map2img itself at debug level 2, on standard error. A
    // captured "0.125" seconds becomes 125 ms below.
    static const QRegularExpression total(QStringLiteral("msDrawMap\\(\\) total time: ([0-9.]+)s"));
    std::vector<double> draws, procs;
    for (int i = 0; i < runs + 1; ++i) {    // the first run warms the caches
        QProcess p;
        QElapsedTimer wall;
        wall.start();
        p.start("map2img", args);
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            t.error = QString::fromLocal8Bit(p.readAllStandardError()).left(400);
            return t;
        }
        const double ms = wall.nsecsElapsed() / 1e6;
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        const auto m = total.match(err);
        if (i == 0)
            continue;
        procs.push_back(ms);
        if (m.hasMatch())
            draws.push_back(m.captured(1).toDouble() * 1000.0);
    }
    // A run without a timing line still counts in procs but adds nothing to draws, so one matching
    // run is enough for ok.
    t.ok = !draws.empty();
    if (!t.ok)
        t.error = QStringLiteral("no timing in map2img's output");
    // map2img ends with status 0 even when it could not write its picture; the pixel check needs it.
    if (t.ok && !QFileInfo::exists(outPng))
        std::fprintf(stderr, "map2img wrote no %s: the pixel check against it fails\n", qPrintable(outPng));
    t.drawMs = median(draws);
    t.processMs = median(procs);
    return t;
}

namespace {
QString mapnikScript()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/urbix-mapbench-mapnik.py");
}
} // namespace

bool haveMapnik()
{
    // The static local runs the check once per process and keeps the answer, so later calls start
    // no Python. Importing the module is the real test, because an interpreter may be present
    // without it.
    static const bool have = [] {
        if (!QFileInfo(mapnikScript()).exists())
            return false;
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {"-c", "import mapnik"});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return have;
}

// Leaves processMs at 0, because a single Python process does all the runs and only the script's
// own drawing time is reported. zoneColors must be at least as long as zoneValues when zoneField
// is given.
MapServerTiming timeMapnik(const QString &shp, double minx, double miny, double maxx, double maxy, int w, int h,
                           int runs, const QString &outPng, const QString &zoneField, const QStringList &zoneValues,
                           const QStringList &zoneColors)
{
    MapServerTiming t;
    QStringList args = {mapnikScript(), shp, QString::number(minx, 'f', 3), QString::number(miny, 'f', 3),
                        QString::number(maxx, 'f', 3), QString::number(maxy, 'f', 3), QString::number(w),
                        QString::number(h), QString::number(runs), outPng};
    if (!zoneField.isEmpty()) {
        QJsonArray classes;
        for (int i = 0; i < zoneValues.size(); ++i)
            classes.append(QJsonArray{zoneValues[i], zoneColors[i]});
        const QString file = QFileInfo(outPng).dir().filePath(QStringLiteral("mapnik-classes.json"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) {
            t.error = QStringLiteral("cannot write %1").arg(file);
            return t;
        }
        f.write(QJsonDocument(classes).toJson(QJsonDocument::Compact));
        // Closed before the script starts, so that the buffered JSON is on disk when it is read.
        f.close();
        args << zoneField << file;
    }
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
        // The end of the text is kept, not the beginning as for MapServer, because a Python
        // traceback names the exception on its last line.
        t.error = QString::fromLocal8Bit(p.readAllStandardError()).right(400);
        return t;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput().trimmed()).object();
    // Empty or malformed output parses to an empty object, so the missing key also covers those
    // cases.
    t.ok = o.contains(QStringLiteral("draw_ms"));
    t.drawMs = o.value(QStringLiteral("draw_ms")).toDouble();
    if (!t.ok)
        t.error = QStringLiteral("no timing in mapnik_draw.py's output");
    return t;
}

double differingBlocks(const QString &pngA, const QString &pngB)
{
    // Both pictures are brought to 32 bits per pixel so that their scan lines can be read as QRgb
    // arrays below.
    const QImage a = QImage(pngA).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(pngB).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || a.size() != b.size())
        return 1.0;
    long differ = 0, total = 0;
    // Only whole blocks are compared: a remainder of up to three pixels at the right and bottom
    // edges is ignored.
    for (int by = 0; by + 4 <= a.height(); by += 4) {
        for (int bx = 0; bx + 4 <= a.width(); bx += 4) {
            int sa = 0, sb = 0;
            for (int y = by; y < by + 4; ++y) {
                const QRgb *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
                const QRgb *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
                for (int x = bx; x < bx + 4; ++x) {
                    sa += qGray(la[x]);
                    sb += qGray(lb[x]);
                }
            }
            // The sums cover 16 pixels, so a mean difference of 64 grey levels is 1024 here. Flat
            // blocks of 200 and 130 differ by 1120 and count; a difference of exactly 1024 does
            // not. Summing first lets small shifts of an edge within a block cancel out.
            differ += std::abs(sa - sb) > 64 * 16;
            ++total;
        }
    }
    // Pictures smaller than one block give no total and count as wholly different.
    return total ? double(differ) / double(total) : 1.0;
}
