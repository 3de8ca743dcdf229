// urbix-render [--size WxH] [--extent L,B,R,T] [--repeat N] [--threads N] [--label FIELD]
//              [--fill R,G,B] [--json] [--zone FIELD] [--switch ENTRY[,ENTRY...]]
//              [--legend] [--print-colours bw|colour] [--page [--block OTCN_ID] [--paper A4|A3]]
//              [--start-full]
//              --out FILE.png|FILE.pdf INPUT...
//
// Draws the given shapefiles, in the order given (the first at the bottom), with the map
// component's default symbols, to a PNG or a PDF. A single folder as INPUT is stacked as the
// viewer stacks its data folder: its thirteen layers with their colours, visibility and labels. With --repeat N it draws N times and prints the
// median drawing time: how the map component is timed against other renderers as a whole process.
// --json prints those times (and the memory resident before and after, and at most) as one line
// for other harnesses; --fill gives a lone shapefile the
// look they draw it with (the fill given, a 1 px black outline).
// With a data folder, --switch flips the named entries of the menu "mapleg" and --zone chooses the
// zone map of that field, both by the viewer's own handlers, and the legend is drawn as the viewer
// draws it. A zone map that cannot be made is told on stderr; the plain drawing is written and the
// exit status is 1. --legend prints that legend instead of the times, one class a line: its
// text as shown, a TAB, the swatch colour as #rrggbb. --start-full first draws the full view,
// untimed, as the viewer does when it starts, so that the timed draws of --extent are those of a
// view a user zooms to after the start (not the first draw of a fresh process, which also takes
// its pictures' memory from the system).
#include "ui/quietqt.h"
#include "map/mapview.h"
#include "map/pngwriter.h"
#include "printoptions.h"
#include "mapdata/layerstack.h"
#include "thematic/menumarks.h"
#include "thematic/referencelayers.h"
#include "thematic/zonelegend.h"
#include "thematic/zonemaps.h"
#include "ui/fontnames.h"
#include "ui/locale.h"
#include "ui/messages.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace mapkit;

namespace {

// What the layer stack would show in a message box goes to stderr.
class StderrMessages : public urbix::Messages
{
public:
    QMessageBox::StandardButton show(const urbix::MessageRequest &request) override
    {
        std::fprintf(stderr, "urbix-render: %s\n", qPrintable(request.text));
        ++shown;
        return request.defaultButton;
    }
    int shown = 0;
};

int fail(const QString &text)
{
    std::fprintf(stderr, "urbix-render: %s\n", qPrintable(text));
    return 2;
}

bool parseSize(const QString &text, QSize *size)
{
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW), h = parts[1].toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0 || w > 20000 || h > 20000)
        return false;
    *size = QSize(w, h);
    return true;
}

bool parseExtent(const QString &text, Rectangle *extent)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok)
            return false;
    }
    if (v[2] <= v[0] || v[3] <= v[1])
        return false;
    *extent = Rectangle(v[0], v[1], v[2], v[3]);
    return true;
}

// --fill R,G,B: three numbers 0..255.
bool parseFill(const QString &text, QColor *color)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[i] < 0 || v[i] > 255)
            return false;
    }
    *color = QColor(v[0], v[1], v[2]);
    return true;
}

// The fill of --fill with a 1 px black outline, solid.
void applyFill(MapLayer &layer, const QColor &color)
{
    Symbol s;
    s.color = bgr(color.red(), color.green(), color.blue());
    s.style = FillSolid;
    s.outline = true;
    s.outlineColor = 0;
    s.size = 1;
    layer.symbol() = s;
}

// A line of /proc/self/status in MB (VmRSS: resident now, VmHWM: the most so far); 0 elsewhere.
double statusMb(const char *key)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0) {
            kb = std::atof(line + n);
            break;
        }
    }
    std::fclose(f);
    return kb / 1024.0;
}

// Draw times as the other harnesses read them: seconds, drawing only (no file writing). The
// warm figure is the median of the draws after the first, or the first when there is one. The
// memory: resident before reading the layers and after the draws (before the file is written),
// and the most resident at any time, MB.
void printJson(double loadMs, const std::vector<double> &drawMs, double rssBefore, double rssAfter)
{
    std::vector<double> warm(drawMs.size() > 1 ? drawMs.begin() + 1 : drawMs.begin(), drawMs.end());
    std::sort(warm.begin(), warm.end());
    const double first = drawMs.empty() ? 0.0 : drawMs.front();
    const double median = warm.empty() ? first : warm[warm.size() / 2];
    std::printf("{\"load_s\": %.6f, \"first_s\": %.6f, \"warm_median_s\": %.6f, \"draws\": %zu, "
                "\"rss_before_mb\": %.1f, \"rss_after_mb\": %.1f, \"peak_mb\": %.1f}\n",
                loadMs / 1000.0, first / 1000.0, median / 1000.0, drawMs.size(), rssBefore, rssAfter,
                statusMb("VmHWM:"));
}

// The menus of the viewer on the stacked folder: the reference entries of switches (comma
// separated menu names) flipped in turn, then the zone entry of zoneField, as the menus do.
// The legend joins the view's drawing. Returns 0, 1 when the zone map was refused (told on
// stderr; the plain drawing stays), 2 for a wrong option.
struct MenuOptions
{
    urbix::PlainMarks marks;
    std::unique_ptr<urbix::ZoneLegend> legend;
};

int applyMenuOptions(MapView &view, const QString &zoneField, const QString &switches,
                     MenuOptions &menus)
{
    QStringList entries;
    for (const QString &e : switches.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!urbix::referenceEntry(e.trimmed())) {
            QStringList names;
            for (const urbix::ReferenceEntry &r : urbix::referenceEntries())
                names << QLatin1String(r.name);
            fail(QStringLiteral("--switch: no entry %1; the entries are %2").arg(e, names.join(QLatin1Char(','))));
            return 2;
        }
        entries << e.trimmed();
    }
    const urbix::ZoneEntry *zone = nullptr;
    if (!zoneField.isEmpty() && !(zone = urbix::zoneEntryOfField(zoneField))) {
        QStringList fields;
        for (const urbix::ZoneEntry &z : urbix::zoneEntries())
            fields << QLatin1String(z.field);
        fail(QStringLiteral("--zone wants one of %1").arg(fields.join(QLatin1Char(','))));
        return 2;
    }
    StderrMessages messages;
    const urbix::MapTarget target = urbix::MapTarget::of(view);
    urbix::ReferenceLayers references(target, menus.marks);
    for (const QString &e : entries)
        references.toggle(e);
    if (zone)
        urbix::ZoneMaps(target, menus.marks, messages).chooseZone(QLatin1String(zone->name));
    menus.legend = std::make_unique<urbix::ZoneLegend>(view);
    view.setAfterLayerDraw([legend = menus.legend.get()](int index) { legend->afterLayerDraw(index); });
    return messages.shown > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing needs no window: run without a display unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries this command's own messages only.
    urbix::quietQtNotices();
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("urbix-render"));
    // Labels in the fonts the viewer draws them with, numbers and dates in its locale.
    urbix::installFontSubstitutions();
    urbix::installProgramLocale();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws shapefiles with the map component to a PNG or PDF."));
    parser.addHelpOption();
    const QCommandLineOption sizeOpt("size", "Picture size in pixels (default 1920x1080).", "WxH", "1920x1080");
    const QCommandLineOption extentOpt("extent", "Area to draw, map units (default: all layers).", "L,B,R,T");
    const QCommandLineOption repeatOpt("repeat", "Draw N times and print the median drawing time.", "N", "1");
    const QCommandLineOption threadsOpt("threads", "Threads for drawing (default: all cores).", "N");
    const QCommandLineOption outOpt("out", "Output file, .png or .pdf.", "FILE");
    const QCommandLineOption labelOpt("label", "Draw the last input as labels of this field.", "FIELD");
    const QCommandLineOption fillOpt("fill", "Fill of a lone shapefile (outline black, 1 px).", "R,G,B");
    const QCommandLineOption jsonOpt("json", "Print load_s, first_s and warm_median_s as one JSON line.");
    const QCommandLineOption zoneOpt("zone", "Data folder: the zone map of this field, as the viewer draws it.", "FIELD");
    const QCommandLineOption switchOpt("switch", "Data folder: flip these entries of the menu mapleg first.", "ENTRY,...");
    const QCommandLineOption legendOpt("legend", "With --zone: print the legend, one class a line (text, TAB, #rrggbb).");
    const QCommandLineOption startFullOpt("start-full", "PNG: draw the full view first, untimed, as the viewer does when it starts.");
    parser.addOptions({sizeOpt, extentOpt, repeatOpt, threadsOpt, outOpt, labelOpt, fillOpt, jsonOpt, zoneOpt,
                       switchOpt, legendOpt, startFullOpt});
    const PrintOptions printOpts;
    printOpts.addTo(parser);
    parser.addPositionalArgument("INPUT", "Shapefiles (.shp), drawn in the order given; or one data folder, stacked as the viewer does.", "INPUT...");
    parser.process(app);

    QSize size;
    if (!parseSize(parser.value(sizeOpt), &size))
        return fail(QStringLiteral("--size wants WxH, e.g. 1920x1080"));
    bool ok = false;
    const int repeat = parser.value(repeatOpt).toInt(&ok);
    if (!ok || repeat < 1)
        return fail(QStringLiteral("--repeat wants a positive number"));
    const QString out = parser.value(outOpt);
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (out.isEmpty() || (suffix != QLatin1String("png") && suffix != QLatin1String("pdf")))
        return fail(QStringLiteral("--out FILE.png or FILE.pdf is needed"));
    if (const QString e = printOpts.check(parser, suffix); !e.isEmpty())
        return fail(e);
    const QStringList inputs = parser.positionalArguments();
    if (inputs.isEmpty())
        return fail(QStringLiteral("no input shapefile given"));
    QColor fill;
    if (parser.isSet(fillOpt)) {
        if (!parseFill(parser.value(fillOpt), &fill))
            return fail(QStringLiteral("--fill wants R,G,B, each 0 to 255"));
        if (inputs.size() != 1 || QFileInfo(inputs.first()).isDir())
            return fail(QStringLiteral("--fill is for a lone shapefile"));
    }

    MapView view;
    view.setSize(size);
    if (parser.isSet(threadsOpt))
        view.setThreadCount(parser.value(threadsOpt).toInt());
    const double rssBefore = statusMb("VmRSS:");
    QElapsedTimer loadTimer;
    loadTimer.start();
    int loaded = 0;
    const bool stackFolder = inputs.size() == 1 && QFileInfo(inputs.first()).isDir();
    if (stackFolder) {
        StderrMessages messages;
        urbix::buildLayers(view.layers(), QFileInfo(inputs.first()).absoluteFilePath(), messages);
        loaded = view.layers().count();
        for (int i = 0; i < loaded; ++i) {
            const MapLayer *layer = view.layers().item(i);
            std::fprintf(stderr, "%s: %d records, %s\n", qPrintable(layer->name()), layer->recordCount(),
                         layer->visible() ? "shown" : "hidden");
        }
    }
    for (const QString &input : stackFolder ? QStringList() : inputs) {
        if (QFileInfo(input).isDir()) {
            std::fprintf(stderr, "urbix-render: %s: a folder; give it alone, or give its shapefiles\n",
                         qPrintable(input));
            continue;
        }
        auto layer = std::make_unique<MapLayer>();
        if (!layer->setFile(input)) {
            std::fprintf(stderr, "urbix-render: %s: %s\n", qPrintable(input), qPrintable(layer->errorString()));
            continue;
        }
        std::fprintf(stderr, "%s: %d records, shape type %d, code page %s\n", qPrintable(input),
                     layer->recordCount(), layer->shapeType(), qPrintable(layer->encoding()));
        if (parser.isSet(labelOpt) && &input == &inputs.last()) {
            if (!layer->fieldNames().contains(parser.value(labelOpt), Qt::CaseInsensitive))
                return fail(QStringLiteral("%1 has no field %2").arg(input, parser.value(labelOpt)));
            auto labels = std::make_unique<LabelRenderer>();
            labels->setField(parser.value(labelOpt));
            labels->setDrawBackground(false);
            layer->setRenderer(std::move(labels));
        }
        if (fill.isValid())
            applyFill(*layer, fill);
        view.layers().add(std::move(layer));
        ++loaded;
    }
    const double loadMs = loadTimer.nsecsElapsed() / 1e6;
    if (loaded == 0)
        return fail(QStringLiteral("nothing could be read"));
    if (parser.isSet(legendOpt) && !parser.isSet(zoneOpt))
        return fail(QStringLiteral("--legend wants --zone FIELD"));
    MenuOptions menus;
    int menuStatus = 0;
    if (parser.isSet(zoneOpt) || parser.isSet(switchOpt)) {
        if (!stackFolder)
            return fail(QStringLiteral("--zone and --switch want one data folder as input"));
        menuStatus = applyMenuOptions(view, parser.value(zoneOpt), parser.value(switchOpt), menus);
        if (menuStatus == 2)
            return 2;
    }
    // Black and white drops a zone map, as the printout does.
    printOpts.applyColours(parser, view.layers());

    Rectangle extent = view.fullExtent();
    if (parser.isSet(extentOpt) && !parseExtent(parser.value(extentOpt), &extent))
        return fail(QStringLiteral("--extent wants L,B,R,T with L < R and B < T"));
    if (extent.isNull())
        return fail(QStringLiteral("the layers hold no geometry"));
    view.setExtent(extent);
    std::fprintf(stderr, "extent %.3f,%.3f,%.3f,%.3f\n", view.extent().left(), view.extent().bottom(),
                 view.extent().right(), view.extent().top());

    std::vector<double> times;
    double rssAfter = 0;
    if (suffix == QLatin1String("png")) {
        if (parser.isSet(startFullOpt)) {
            view.setExtent(view.fullExtent());
            view.draw();
            view.setExtent(extent);
        }
        for (int i = 0; i < repeat; ++i) {
            view.invalidate();
            QElapsedTimer t;
            t.start();
            view.draw();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        rssAfter = statusMb("VmRSS:");
        const Status written = writePng(view.picture(), out, view.threadCount());
        if (!written)
            return fail(written.errorString());
    } else if (parser.isSet(printOpts.page)) {
        const QString folder = stackFolder ? QFileInfo(inputs.first()).absoluteFilePath() : QString();
        if (const QString e = printOpts.writePage(parser, view, out, folder, repeat, times); !e.isEmpty())
            return fail(e);
    } else {
        for (int i = 0; i < repeat; ++i) {
            QPdfWriter pdf(out);
            pdf.setTitle(QFileInfo(out).completeBaseName());
            pdf.setPageOrientation(size.width() >= size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
            QPainter painter;
            if (!painter.begin(&pdf))
                return fail(QStringLiteral("cannot write %1").arg(out));
            QElapsedTimer t;
            t.start();
            view.render(&painter, QRectF(0, 0, pdf.width(), pdf.height()), view.extent());
            painter.end();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    if (rssAfter == 0)
        rssAfter = statusMb("VmRSS:");
    if (parser.isSet(legendOpt)) {
        // The legend of what was drawn: none when the zone map was refused or dropped.
        if (const urbix::ZoneRenderer *zones = urbix::shownZoneMap(view.layers())) {
            for (const urbix::LegendEntry &e : urbix::ZoneLegend::entries(*zones))
                std::printf("%s\t%s\n", e.text.toUtf8().constData(),
                            colorFromBgr(e.color).name().toUtf8().constData());
        }
        return menuStatus;
    }
    if (parser.isSet(jsonOpt)) {
        printJson(loadMs, times, rssBefore, rssAfter);
        return menuStatus;
    }
    std::sort(times.begin(), times.end());
    std::printf("load %.1f ms\n", loadMs);
    std::printf("draw median %.2f ms over %d\n", times[times.size() / 2], repeat);
    return menuStatus;
}
