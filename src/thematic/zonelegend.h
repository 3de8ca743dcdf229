#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

class QPaintDevice;
class QPainter;

namespace mapkit {
class MapView;
}

namespace urbix {

class ZoneRenderer;

// One line of the legend: the text shown beside the swatch and the class's fill (0x00BBGGRR).
struct LegendEntry
{
    QString text;
    quint32 color = 0;
    int classIndex = -1;   // in the renderer
};

// The legend of the zone map: a box in the lower left corner of the map with the caption of the
// zone entry and, in the order of entries(), a swatch of each class's fill beside its text. When
// not all classes fit in the map's height, the first ones are listed and a last line says how
// many more there are.
//
// It is drawn by the map's own drawing pass, over the topmost shown layer, so it is part of the
// picture on screen and of a printout of the map. It is drawn exactly while shownZoneMap() finds
// a zone map: it follows the renderer of "ot", not the menu, so whoever removes that renderer
// (the plain drawing, the map printout) or hides the blocks removes the legend with it.
class ZoneLegend
{
public:
    explicit ZoneLegend(mapkit::MapView &view) : mView(view) {}

    // The map's after-layer-draw: draws the legend after the topmost shown layer.
    void afterLayerDraw(int index);

    // Where everything goes, for a map drawn into area, unit being the size of one screen pixel
    // there. device: what the text is measured for (null: the screen).
    struct Layout
    {
        QRectF box;                 // empty when the map is too small for a legend
        QFont titleFont;
        QFont font;
        QRectF title;
        QVector<QRectF> swatches;   // of the classes listed, from the first
        QVector<QRectF> texts;
        QRectF more;                // the line of the classes not listed; empty when all are
        int hiddenClasses = 0;
    };
    static Layout layout(const ZoneRenderer &zones, const QRectF &area, double unit,
                         QPaintDevice *device = nullptr);

    // Paints the legend of zones into area of painter.
    static void paint(QPainter &painter, const ZoneRenderer &zones, const QRectF &area, double unit);

    // The last line when count classes are not listed.
    static QString moreText(int count);
    // The text of the class of records without a value.
    static QString noValueText();

    // The legend's lines, one per class, as a reader looks them up: the numbers ascending, then
    // the texts in Greek alphabetical order, the class of the empty value last as noValueText()
    // (a real 0 stays "0"). A number shows with the locale's decimal separator and, where the
    // zone's field has one, its unit ("500 m²", "7,5 m", "60 %"). Only the order and the words
    // are the legend's: the classes and fills are the renderer's.
    static QVector<LegendEntry> entries(const ZoneRenderer &zones);

private:
    mapkit::MapView &mView;
};

} // namespace urbix
