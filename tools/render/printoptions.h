#pragma once
// The printout's options of urbix-render: the black-and-white printing colours and the printed
// page, both through the viewer's own code.

#include <QCommandLineOption>
#include <QString>

class QCommandLineParser;

namespace mapkit {
class Layers;
class MapView;
} // namespace mapkit

struct PrintOptions
{
    QCommandLineOption colours{QStringLiteral("print-colours"),
                               QStringLiteral("Printing colours: bw (black and white, as the map printout recolours the plan) or colour."),
                               QStringLiteral("bw|colour")};
    QCommandLineOption page{QStringLiteral("page"),
                            QStringLiteral("Draw the printout's page (frame, line with the document name, date and scale, scale bar, north arrow) into the PDF.")};
    QCommandLineOption block{QStringLiteral("block"),
                             QStringLiteral("With --page and a data folder: the extract of this block (otcn_id), zoomed to it as Find's right click does, the block found and named on the page."),
                             QStringLiteral("OTCN_ID")};
    QCommandLineOption paper{QStringLiteral("paper"), QStringLiteral("Paper of --page, landscape (default A4)."),
                             QStringLiteral("A4|A3"), QStringLiteral("A4")};

    void addTo(QCommandLineParser &parser) const;
    // An error text for a wrong combination, or empty.
    QString check(const QCommandLineParser &parser, const QString &outSuffix) const;
    // Recolours the layers when --print-colours bw is given.
    void applyColours(const QCommandLineParser &parser, mapkit::Layers &layers) const;
    // With --page: prints view as the printout's page into out, timing each of repeat runs in
    // milliseconds into times. dataFolder (may be empty) gives the update date of the page.
    // Returns an error text, or empty.
    // With --block the page is the extract of that block (the view zoomed to it).
    QString writePage(const QCommandLineParser &parser, mapkit::MapView &view, const QString &out,
                      const QString &dataFolder, int repeat, std::vector<double> &times) const;
};
