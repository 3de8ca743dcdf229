/*
 * Builds and draws the legend box of the zone map. The drawing hook waits for the topmost visible
 * layer, looks up the shown zone renderer and hands an overlay painter to the map view. Painting
 * first asks for a layout, which measures the ordered class entries and fits them into the lower
 * left corner of the area, then draws swatches and texts at those rectangles. Layout and painting
 * each build the entry list anew, so its order must depend only on the renderer and the locale.
 */
#include "thematic/zonelegend.h"

#include "map/mapview.h"
#include "map/units.h"
#include "thematic/zonemaps.h"

#include <QCollator>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace urbix {

namespace {

// Sizes in screen pixels, scaled by unit.
constexpr double kMargin = 10;     // from the map's left and bottom edges
constexpr double kPadding = 7;     // inside the box
constexpr double kFontPixels = 12;
constexpr double kSwatchWidth = 24;
constexpr double kSwatchHeight = 13;
constexpr double kGap = 7;         // swatch to text
constexpr double kRowSpacing = 3;

// The pixel size follows unit, 12 pixels at unit 1 and 18 at 1.5. It is held at 1 or more, because
// Qt rejects a pixel size of zero.
QFont legendFont(double unit, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(1, int(std::lround(kFontPixels * unit))));
    f.setBold(bold);
    return f;
}

// A class value that is a plain decimal number, written with a point or a decimal comma.
std::optional<double> numberOf(const QString &text)
{
    QString t = text.trimmed();
    // Two separators, as in "1.234,5", make the value text rather than a guess at digit grouping.
    // A single comma is a decimal one, so "2,5" reads as 2.5.
    if (t.isEmpty() || t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Words such as "inf" and "nan" can parse as doubles; they are refused here, since a NaN would
    // break the ordering that the sort needs.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

QString ZoneLegend::moreText(int count)
{
    return QStringLiteral("και άλλες %1 τιμές").arg(count);
}

QString ZoneLegend::noValueText()
{
    return QStringLiteral("χωρίς τιμή");
}

QVector<LegendEntry> ZoneLegend::entries(const ZoneRenderer &zones)
{
    const ZoneEntry *zone = zoneEntryOfField(zones.field());
    const QString unit = zone ? QString::fromUtf8(zone->unit) : QString();
    const QString decimal = QLocale().decimalPoint();

    // Keeps the parsed value beside the entry, since the shown text already carries the unit and
    // the local decimal sign and would sort 10 before 9.
    struct Line
    {
        LegendEntry entry;
        std::optional<double> number;
    };
    QVector<Line> numbers, texts;
    std::optional<LegendEntry> empty;
    for (int i = 0; i < zones.valueCount(); ++i) {
        LegendEntry e;
        e.color = zones.symbol(i).color;
        e.classIndex = i;
        const QString value = zones.value(i);
        // Tested before the number check, so that the class without a value is held apart and ends
        // up last whatever its text is.
        if (i == zones.emptyClass()) {
            e.text = noValueText();
            empty = e;
        } else if (const std::optional<double> n = numberOf(value)) {
            QString shown = value.trimmed();
            shown.replace(QLatin1Char('.'), decimal).replace(QLatin1Char(','), decimal);
            e.text = unit.isEmpty() ? shown : shown + QLatin1Char(' ') + unit;
            numbers.append({e, n});
        } else {
            e.text = value;
            texts.append({e, std::nullopt});
        }
    }
    // Every line in this list was given a number above, so the dereference always has a value.
    // Equal numbers, such as "2.5" and "2,5", stay separate entries in class order.
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](const Line &a, const Line &b) { return *a.number < *b.number; });
    QCollator greek{QLocale(QLocale::Greek, QLocale::Greece)};
    greek.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits inside names compare as numbers, so a name ending in 2 comes before the same name
    // ending in 10.
    greek.setNumericMode(true);
    std::stable_sort(texts.begin(), texts.end(), [&greek](const Line &a, const Line &b) {
        return greek.compare(a.entry.text, b.entry.text) < 0;
    });

    QVector<LegendEntry> out;
    out.reserve(zones.valueCount());
    for (const Line &l : numbers)
        out.append(l.entry);
    for (const Line &l : texts)
        out.append(l.entry);
    if (empty)
        out.append(*empty);
    return out;
}

ZoneLegend::Layout ZoneLegend::layout(const ZoneRenderer &zones, const QRectF &area, double unit,
                                      QPaintDevice *device)
{
    Layout l;
    l.titleFont = legendFont(unit, true);
    l.font = legendFont(unit, false);
    const QFontMetricsF titleFm = device ? QFontMetricsF(l.titleFont, device) : QFontMetricsF(l.titleFont);
    const QFontMetricsF fm = device ? QFontMetricsF(l.font, device) : QFontMetricsF(l.font);

    const double margin = kMargin * unit, pad = kPadding * unit;
    const double titleH = titleFm.height();
    const double rowH = std::max(fm.height(), kSwatchHeight * unit) + kRowSpacing * unit;
    const double maxH = area.height() - 2 * margin;
    const double maxW = area.width() - 2 * margin;
    // Rows that fit under the title. With a height of 200, unit 1 and both font heights 14, rowH
    // is 17 and (180 - 14 - 14 - 3) / 17 gives 8.
    const int fit = int(std::floor((maxH - 2 * pad - titleH - kRowSpacing * unit) / rowH));
    const QVector<LegendEntry> classes = entries(zones);
    const int count = int(classes.size());
    // Returning here leaves the box empty, which paint() takes as the sign to draw nothing.
    if (fit < 1 || maxW < 4 * (kSwatchWidth + kGap) * unit)
        return l;

    // When the classes do not all fit, the last row is given up for the line that counts the rest:
    // with fit 8 and 10 classes, 7 are listed and 3 hidden.
    const int listed = count <= fit ? count : fit - 1;
    l.hiddenClasses = count - listed;

    double textW = 0;
    for (int i = 0; i < listed; ++i)
        textW = std::max(textW, fm.horizontalAdvance(classes[i].text));
    double contentW = std::max(titleFm.horizontalAdvance(zones.caption()),
                               (kSwatchWidth + kGap) * unit + textW);
    if (l.hiddenClasses > 0)
        contentW = std::max(contentW, fm.horizontalAdvance(moreText(l.hiddenClasses)));
    // A long caption or class text cannot push the box past the margins; paint() shortens what is
    // then too wide.
    const double boxW = std::min(maxW, contentW + 2 * pad);
    const int lines = listed + (l.hiddenClasses > 0 ? 1 : 0);
    const double boxH = 2 * pad + titleH + kRowSpacing * unit + lines * rowH;

    // On whole pixels, so that the frame is drawn sharp.
    l.box = QRectF(std::round(area.left() + margin), std::round(area.bottom() - margin - boxH),
                   std::ceil(boxW), std::ceil(boxH));
    const double x = l.box.left() + pad, innerW = boxW - 2 * pad;
    l.title = QRectF(x, l.box.top() + pad, innerW, titleH);
    double y = l.title.bottom() + kRowSpacing * unit;
    for (int i = 0; i < listed; ++i, y += rowH) {
        const double sy = y + (rowH - kRowSpacing * unit - kSwatchHeight * unit) / 2;
        l.swatches.append(QRectF(x, sy, kSwatchWidth * unit, kSwatchHeight * unit));
        const double tx = x + (kSwatchWidth + kGap) * unit;
        l.texts.append(QRectF(tx, y, l.box.right() - pad - tx, rowH - kRowSpacing * unit));
    }
    if (l.hiddenClasses > 0)
        l.more = QRectF(x, y, innerW, rowH - kRowSpacing * unit);
    return l;
}

void ZoneLegend::paint(QPainter &painter, const ZoneRenderer &zones, const QRectF &area, double unit)
{
    const Layout l = layout(zones, area, unit, painter.device());
    if (l.box.isEmpty())
        return;
    const QVector<LegendEntry> lines = entries(zones);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, std::max(1.0, unit)));
    painter.setBrush(Qt::white);
    painter.drawRect(l.box);

    const auto text = [&painter](const QRectF &r, const QFont &font, const QString &s) {
        painter.setFont(font);
        const QString shown = QFontMetricsF(font, painter.device()).elidedText(s, Qt::ElideRight, r.width());
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    };
    text(l.title, l.titleFont, zones.caption());
    for (int i = 0; i < l.swatches.size(); ++i) {
        painter.setBrush(mapkit::colorFromBgr(lines[i].color));
        painter.drawRect(l.swatches[i]);
        text(l.texts[i], l.font, lines[i].text);
    }
    if (l.hiddenClasses > 0) {
        QFont italic = l.font;
        italic.setItalic(true);
        text(l.more, italic, moreText(l.hiddenClasses));
    }
    painter.restore();
}

void ZoneLegend::afterLayerDraw(int index)
{
    const mapkit::Layers &layers = mView.layers();
    // Stays -1 when no layer is visible, which matches no layer index, so no legend is drawn.
    int top = -1;
    for (int i = layers.count() - 1; i >= 0; --i) {
        if (layers.item(i)->visible()) {
            top = i;
            break;
        }
    }
    if (index != top)
        return;
    const ZoneRenderer *zones = shownZoneMap(layers);
    if (!zones)
        return;
    // The closure holds a bare pointer, so the renderer must still exist when the overlay is
    // drawn.
    mView.drawOverlay([zones](QPainter &painter, const QRectF &area, double unit) {
        paint(painter, *zones, area, unit);
    });
}

} // namespace urbix
