#pragma once

#include "map/geometry.h"

#include "map/status.h"

#include <QPageSize>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

namespace mapkit {

class MapView;

// What the printed page carries besides the map and the document name.
struct PageText
{
    QString note;                                        // after the document name (a date, ...)
    QString scaleCaption = QStringLiteral("Scale");      // before "1:N"
    QString northLetter = QStringLiteral("N");           // over the north arrow
    double metresPerMapUnit = 1.0;                       // map units of the layers, in metres
    QString subject;                                     // after the document name, bold (what the page is of)

    // Draws what the page carries around the map (a header, a footer) into page, the page's paint
    // area, and returns what it leaves for the map and its line. None: the whole area.
    std::function<QRectF(QPainter &painter, const QRectF &page, double dpi)> furniture;
    // Draws over the finished map, inside its frame: frame is where the map lies on the painter,
    // shown the map area it shows (the same proportions). None: nothing.
    std::function<void(QPainter &painter, const QRectF &frame, const Rectangle &shown, double dpi)> overMap;
};

// Where the page put things, in the painter's units, and at which scale it drew the map.
struct PageFigures
{
    QRectF frame;            // the map's frame
    QRectF line;             // the line under it
    Rectangle shown;         // the map area inside the frame
    double scale = 0.0;      // N of the printed "1:N"
    double barMetres = 0.0;  // the length the scale bar stands for
};

// The scale figure n rounded up to a round one: two significant digits (12,345 -> 13,000;
// 870.2 -> 880). Rounding up keeps the whole view on the page. n <= 0 gives 0.
double roundScale(double n);

// A scale bar length in metres for a bar of about targetMetres: 1, 2 or 5 times a power of ten,
// not longer than targetMetres (at least 1).
double scaleBarMetres(double targetMetres);

// The printout's page, drawn as vectors into paintRect of painter (units: device pixels at dpi):
// the view's extent keeps its proportions and its centre and fills the page inside its margins at
// the round scale 1:N; a frame around it; under it one line with docName (bold), text.subject
// (bold), text.note, the scale "1:N", a scale bar in metres, and a north arrow. text.furniture
// first takes its part of paintRect; text.overMap draws over the map before the frame. The map is drawn by view.render(), with
// its after-layer-draw hook, as on screen.
PageFigures drawPrintPage(QPainter &painter, MapView &view, const QRectF &paintRect, double dpi,
                          const QString &docName, const PageText &text);

// Why a printout failed (Status::code()).
enum PrintError { PrintNoPrinter = 1, PrintCannotStart = 2, PrintFailed = 3 };

// Prints view's extent as the page of drawPrintPage() under docName, at the printer's own
// resolution. An empty outputFile sends it to the default printer (PrintNoPrinter when there is
// none), otherwise a PDF is written there (PrintCannotStart when it cannot be). pageSize: the
// printer's own when not valid. figures, when given, receives where the page put things.
Status printPage(MapView &view, const QString &docName, const QString &outputFile, bool landscape,
                 const PageText &text, PageFigures *figures = nullptr,
                 const QPageSize &pageSize = QPageSize());

// Prints view's extent as the page of drawPrintPage() on printer as it is set up (paper,
// orientation, resolution; the page's margins are set here), as one job.
Status printPage(MapView &view, QPrinter &printer, const QString &docName, const PageText &text,
                 PageFigures *figures = nullptr);

} // namespace mapkit
