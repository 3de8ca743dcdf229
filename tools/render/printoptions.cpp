/*
 * Turns the printing options into checks, a recolouring of the layers and a timed page print. main
 * calls check() before it loads any input, applyColours() once the layers and any zone map are in
 * place, and writePage() last, on the view so prepared. check() and writePage() report failure as
 * a text, and an empty string means success.
 */
#include "printoptions.h"

#include "map/mapview.h"
#include "map/printpage.h"
#include "mapdata/datadate.h"
#include "printing/blockextract.h"
#include "printing/mapprintout.h"
#include "printing/printcolours.h"

#include <QCommandLineParser>
#include <QElapsedTimer>

#include <vector>

void PrintOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOptions({colours, page, block, paper});
}

QString PrintOptions::check(const QCommandLineParser &parser, const QString &outSuffix) const
{
    if (parser.isSet(colours)) {
        const QString v = parser.value(colours).toLower();
        if (v != QLatin1String("bw") && v != QLatin1String("colour") && v != QLatin1String("color"))
            return QStringLiteral("--print-colours wants bw or colour");
    }
    if (parser.isSet(block) && !parser.isSet(page))
        return QStringLiteral("--block is for --page");
    // The comparison is case-sensitive, so the caller passes the suffix in lower case, as main
    // does.
    if (parser.isSet(page) && outSuffix != QLatin1String("pdf"))
        return QStringLiteral("--page writes a PDF: give --out FILE.pdf");
    // The option defaults to A4, so this test passes when --paper is absent; a wrong paper is
    // refused even without --page.
    const QString p = parser.value(paper).toUpper();
    if (p != QLatin1String("A4") && p != QLatin1String("A3"))
        return QStringLiteral("--paper wants A4 or A3");
    return {};
}

void PrintOptions::applyColours(const QCommandLineParser &parser, mapkit::Layers &layers) const
{
    if (parser.isSet(colours) && parser.value(colours).toLower() == QLatin1String("bw"))
        urbix::setBlackAndWhiteColours(layers);
}

QString PrintOptions::writePage(const QCommandLineParser &parser, mapkit::MapView &view,
                                const QString &out, const QString &dataFolder, int repeat,
                                std::vector<double> &times) const
{
    const bool blackAndWhite = parser.isSet(colours) && parser.value(colours).toLower() == QLatin1String("bw");
    const QPageSize size(parser.value(paper).toUpper() == QLatin1String("A3") ? QPageSize::A3
                                                                               : QPageSize::A4);
    if (parser.isSet(block)) {
        // Tested here because check() sees the options but not what kind of input was given.
        if (dataFolder.isEmpty())
            return QStringLiteral("--block wants one data folder as input");
        urbix::ExtractOptions options;
        options.paper = size;
        options.blackAndWhite = blackAndWhite;
        for (int i = 0; i < repeat; ++i) {
            view.invalidate();
            QElapsedTimer t;
            t.start();
            const QString e = urbix::writeBlockExtract(view, dataFolder, parser.value(block), out, options);
            // Recorded before the error test, so a failed run leaves its time too. On success
            // times gains repeat entries; main takes the median at times.size() / 2, which needs
            // repeat to be at least 1.
            times.push_back(t.nsecsElapsed() / 1e6);
            if (!e.isEmpty())
                return e;
        }
        return {};
    }
    // The header and footer of every printed page; the date as the main window shows it where
    // the system names no locale.
    const QString date = [&] {
        // Without a folder, or with an unreadable date, the text is empty and the page is still
        // printed.
        if (dataFolder.isEmpty())
            return QString();
        const auto d = urbix::readUpdateDateText(dataFolder, QLocale(QLocale::Greek, QLocale::Greece));
        return d.isValid() ? d.value() : QString();
    }();
    const mapkit::PageText text =
        urbix::extractPageText(urbix::pageFurnitureWithDate(date), nullptr, blackAndWhite);
    for (int i = 0; i < repeat; ++i) {
        view.invalidate();
        QElapsedTimer t;
        t.start();
        mapkit::PageFigures figures;
        const mapkit::Status s = mapkit::printPage(view, urbix::mapDocumentName(), out, true, text,
                                                   &figures, size);
        // The time covers the whole printPage call, whereas main's PNG loop times drawing alone.
        times.push_back(t.nsecsElapsed() / 1e6);
        if (!s.isOk())
            return s.errorString();
        // Told once however many runs there are, and on stderr, which keeps stdout for the times
        // or the JSON line.
        if (i == 0)
            std::fprintf(stderr, "page: scale 1:%.0f, scale bar %.0f m\n", figures.scale, figures.barMetres);
    }
    return {};
}
