/*
 * Turns a WMS query into a reply: the request name picks one of three branches, and a failed check
 * becomes an XML exception report. Picture and point requests share one parameter check, which
 * fills a request record or returns the first refusal. A picture request then leases a drawing
 * map, sets style and visibility on it, draws in the plan's system or resamples into another, and
 * puts the visibility back before the PNG is written. A point request leases no map: it moves the
 * centre of the pixel into the plan's system and looks up the blocks there.
 */
#include "wms.h"

#include "service.h"

#include "mapdata/layertable.h"
#include "thematic/referencelayers.h"
#include "thematic/zonemaps.h"

#include <QColor>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>

namespace urbix::serve {

namespace {

// These names serve both the check of a request and the formats listed in the capabilities, so
// what is offered and what is accepted stay the same.
const QString kImagePng = QStringLiteral("image/png");
const QString kJson = QStringLiteral("application/json");
const QString kHtml = QStringLiteral("text/html");

// A parameter that failed its check: the exception code and the text.
struct Refusal
{
    QString code;
    QString text;
};

// Takes ASCII digits alone, so a sign, a blank or an empty text fails. maxDigits also keeps a
// later toInt() from overflowing: five digits reach 99999 at most.
bool isPlainInteger(const QString &text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A finite number of ordinary size, in the C form (no blanks, no "inf", no thousands).
std::optional<double> finiteNumber(const QString &text)
{
    // Needs a digit before or after the point: "5." and ".5" pass, "." does not.
    static const QRegularExpression form(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]{1,3})?$"));
    if (text.size() > 40 || !form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The form still lets 1e999 through, and this line stops it. The bound itself, 1e9, passes.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e9)
        return std::nullopt;
    return v;
}

// The layers of the plan that a request may name: the plan, its thirteen layers, the switches.
bool isStackLayer(const Service &s, const QString &name)
{
    // The name found is compared again, so that an exact match is required however item() looks
    // names up. The null test must come first.
    return s.plan.layers().item(name) != nullptr && s.plan.layers().item(name)->name() == name;
}

// One rule for two places: getFeatureInfo() refuses by it, and the capabilities write it as the
// queryable attribute. The entry of the plan itself has its "1" written by hand there.
bool isQueryable(const QString &name)
{
    return name == QLatin1String(kPlanLayer) || name == layername::Ot || name == QLatin1String("viewot");
}

// wholePlan decides which half counts: with it the switches in style apply and shown is ignored;
// without it shown is the full list of visible layers. A zone map in style applies in both cases.
struct MapRequest
{
    QStringList layers;
    MapStyle style;
    bool wholePlan = false;     // "plan" named: the viewer's start view, switches flipped
    QSet<QString> shown;        // otherwise: exactly these layers of the stack
    QString crs;
    mapkit::Rectangle bbox;
    int width = 0;
    int height = 0;
    QColor back = Qt::white;
};

// Returns the first refusal, or nullopt when the request is good. After a refusal m is only partly
// filled and must be dropped. With forInfo set, FORMAT and TRANSPARENT are not looked at; the
// caller checks INFO_FORMAT itself.
std::optional<Refusal> parseMap(const Service &s, const Query &q, MapRequest &m, bool forInfo)
{
    if (q.value("version") != QLatin1String("1.3.0"))
        return Refusal{QString(), QStringLiteral("VERSION must be 1.3.0")};
    // LAYERS and STYLES
    if (q.value("layers").isEmpty())
        return Refusal{QStringLiteral("LayerNotDefined"), QStringLiteral("LAYERS is missing")};
    // Empty parts are kept, here and in STYLES, because the two lists are paired by position.
    m.layers = q.value("layers").split(QLatin1Char(','));
    // The same 32 is written as LayerLimit in the capabilities; change both together.
    if (m.layers.size() > 32)
        return Refusal{QStringLiteral("LayerNotDefined"), QStringLiteral("too many LAYERS")};
    // STYLES must be present but may be empty, hence has() and not a test of the value.
    if (!q.has("styles"))
        return Refusal{QStringLiteral("StyleNotDefined"), QStringLiteral("STYLES is missing")};
    QStringList styles = q.value("styles").split(QLatin1Char(','));
    // Splitting an empty text gives one empty part, which would fail the count check for three
    // layers. An empty STYLES therefore becomes one empty style for each layer, meaning the
    // default.
    if (q.value("styles").isEmpty())
        styles = QStringList(m.layers.size(), QString());
    if (styles.size() != m.layers.size())
        return Refusal{QStringLiteral("StyleNotDefined"), QStringLiteral("STYLES must name one style for each layer")};
    for (int i = 0; i < m.layers.size(); ++i) {
        const QString &name = m.layers[i];
        const ReferenceEntry *sw = referenceEntry(name);
        if (name == QLatin1String(kPlanLayer))
            m.wholePlan = true;
        else if (!isStackLayer(s, name) && !sw)
            return Refusal{QStringLiteral("LayerNotDefined"), QStringLiteral("no layer %1").arg(name.left(64))};
        const QString &style = styles[i];
        if (style.isEmpty() || style == QLatin1String("default"))
            continue;
        const ZoneEntry *zone = zoneEntry(style);
        // A zone map colours the blocks, so its style is taken for the whole plan or the block
        // layer and refused for other layers.
        if (!zone || (name != QLatin1String(kPlanLayer) && name != layername::Ot))
            return Refusal{QStringLiteral("StyleNotDefined"), QStringLiteral("no style %1 for layer %2").arg(style.left(64), name.left(64))};
        // The style holds one zone. The same zone named for both plan and the block layer passes;
        // two different ones are refused.
        if (!m.style.zone.isEmpty() && m.style.zone != style)
            return Refusal{QStringLiteral("StyleNotDefined"), QStringLiteral("one zone map at a time")};
        m.style.zone = style;
    }
    // A second pass, because wholePlan must be settled first: "plan" may stand after a switch in
    // LAYERS, and the switch means something else with it than without.
    for (const QString &name : m.layers) {
        if (const ReferenceEntry *sw = referenceEntry(name)) {
            if (m.wholePlan) {
                // A switch named twice is entered once, so that it counts as one flip.
                if (!m.style.switches.contains(name))
                    m.style.switches << name;
            } else {
                // Without the whole plan a switch stands for the layers it controls. Places in its
                // list may be null and are passed over.
                for (const char *layer : sw->layers) {
                    if (layer)
                        m.shown.insert(QLatin1String(layer));
                }
            }
        } else if (name != QLatin1String(kPlanLayer)) {
            m.shown.insert(name);
        }
    }
    // The order of LAYERS must not matter: the same switches named in another order give an equal
    // style.
    m.style.switches.sort();
    // CRS and BBOX
    m.crs = q.value("crs");
    if (!s.projections.isSupported(m.crs))
        return Refusal{QStringLiteral("InvalidCRS"), QStringLiteral("CRS must be one of %1").arg(s.projections.crsList().join(QLatin1String(", ")))};
    const QStringList box = q.value("bbox").split(QLatin1Char(','));
    if (box.size() != 4)
        return Refusal{QString(), QStringLiteral("BBOX must be minx,miny,maxx,maxy")};
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = finiteNumber(box[i]);
        if (!n)
            return Refusal{QString(), QStringLiteral("BBOX must hold four finite numbers")};
        v[i] = *n;
    }
    // Written as negated comparisons so that equal edges are refused too. The drawing code divides
    // by the width and height of this box.
    if (!(v[0] < v[2]) || !(v[1] < v[3]))
        return Refusal{QString(), QStringLiteral("BBOX is empty: minx < maxx and miny < maxy are needed")};
    m.bbox = mapkit::Rectangle(v[0], v[1], v[2], v[3]);
    // WIDTH, HEIGHT
    const QString w = q.value("width"), h = q.value("height");
    // The digits are checked before toInt(), so a sign or an empty value is refused here and zero
    // by the range check below.
    if (!isPlainInteger(w, 5) || !isPlainInteger(h, 5))
        return Refusal{QString(), QStringLiteral("WIDTH and HEIGHT must be whole numbers of pixels")};
    m.width = w.toInt();
    m.height = h.toInt();
    const int max = s.limits.maxPixels;
    // Stands before a map is leased or a picture made. At the default limit the largest answer is
    // 4096 x 4096, about 16.8 million pixels.
    if (m.width < 1 || m.height < 1 || m.width > max || m.height > max)
        return Refusal{QString(), QStringLiteral("WIDTH and HEIGHT must lie between 1 and %1").arg(max)};
    if (!forInfo) {
        if (q.value("format") != kImagePng)
            return Refusal{QStringLiteral("InvalidFormat"), QStringLiteral("FORMAT must be image/png")};
        const QString transparent = q.value("transparent").toUpper();
        if (!transparent.isEmpty() && transparent != QLatin1String("TRUE") && transparent != QLatin1String("FALSE"))
            return Refusal{QString(), QStringLiteral("TRANSPARENT must be TRUE or FALSE")};
    }
    if (q.has("bgcolor")) {
        static const QRegularExpression hex(QStringLiteral("^0[xX][0-9A-Fa-f]{6}$"));
        const QString c = q.value("bgcolor");
        if (!hex.match(c).hasMatch())
            return Refusal{QString(), QStringLiteral("BGCOLOR must be 0xRRGGBB")};
        // mid(2) drops the "0x": 0xFF8000 gives red 255, green 128, blue 0. QColor made from a
        // QRgb ignores alpha, so the colour is opaque.
        m.back = QColor(QRgb(c.mid(2).toUInt(nullptr, 16)));
    }
    const QString exceptions = q.value("exceptions");
    if (!exceptions.isEmpty() && exceptions != QLatin1String("XML") && exceptions != QLatin1String("application/vnd.ogc.se_xml"))
        return Refusal{QString(), QStringLiteral("EXCEPTIONS must be XML")};
    return std::nullopt;
}

// The map slot put in the request's state: style, then the layers shown. Returns the layers'
// visibility to restore after drawing.
std::vector<bool> prepare(DrawSlot &slot, const MapRequest &m)
{
    // The style goes first, so that kept records the visibility as it stands under this style.
    // restore() goes back to that, not to the state before applyStyle().
    slot.applyStyle(m.style);
    mapkit::Layers &layers = slot.view().layers();
    std::vector<bool> kept;
    for (int i = 0; i < layers.count(); ++i)
        kept.push_back(layers.item(i)->visible());
    // For the whole plan the visibility stays as the style left it. Otherwise each layer is set on
    // or off, so nothing left over from another request shows.
    if (!m.wholePlan) {
        for (int i = 0; i < layers.count(); ++i)
            layers.item(i)->setVisible(m.shown.contains(layers.item(i)->name()));
    }
    // Set for each picture request and not undone by restore(), as the next prepare() sets it
    // again.
    slot.view().setBackColor(m.back);
    return kept;
}

// Matches layers by index, so the stack must keep its order between prepare() and this call. The
// second bound guards against a list shorter than the stack.
void restore(DrawSlot &slot, const std::vector<bool> &kept)
{
    mapkit::Layers &layers = slot.view().layers();
    for (int i = 0; i < layers.count() && i < int(kept.size()); ++i)
        layers.item(i)->setVisible(kept[i]);
}

// Draws box of the plan into exactly width x height: the map component keeps the aspect of
// what it is given, so a box of another aspect is drawn at its own and then stretched, as WMS
// wants the box to fill the picture.
QImage drawPlanBox(mapkit::MapView &view, const mapkit::Rectangle &box, int width, int height)
{
    const double boxAspect = box.width() / box.height();
    const double aspect = double(width) / height;
    QSize size(width, height);
    // Aspects within a thousandth count as equal, which spares the stretch. Otherwise the box's
    // longer side relative to the picture is kept: a 200 x 100 box for 300 x 300 pixels is drawn
    // at 300 x 150, then stretched to 300 x 300. The lower bound of 1 matters for very thin boxes,
    // whose other side would round to 0.
    if (std::fabs(boxAspect / aspect - 1.0) > 1e-3) {
        if (boxAspect > aspect)
            size = QSize(width, std::max(1, int(std::lround(width / boxAspect))));
        else
            size = QSize(std::max(1, int(std::lround(height * boxAspect))), height);
    }
    view.setSize(size);
    view.setExtent(box);
    const QImage &picture = view.draw();
    if (size == QSize(width, height))
        return picture;
    // Fast scaling picks existing pixels and blends none, so the stretch adds no new colours.
    return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Draws the box given in another system: the plan under it is drawn at about the same
// resolution, then each pixel of the answer is taken from the plan's picture where its point
// lies there. The points are moved by PROJ at every 16th pixel and interpolated between.
std::optional<QImage> drawOtherCrs(const Service &s, mapkit::MapView &view, const MapRequest &m)
{
    const mapkit::Rectangle planBox = s.projections.boxToPlan(m.crs, m.bbox);
    if (planBox.isNull())
        return std::nullopt;
    // k is the number of plan units to one unit of the request, taken from the two areas. The
    // request's area cancels out in the next line, which leaves plan units per pixel of the
    // answer. A plan box of 2000 x 1000 for 400 x 800 pixels gives sqrt(2000000 / 320000) = 2.5,
    // so 800 x 400 pixels are drawn.
    const double k = std::sqrt((planBox.width() * planBox.height()) / (m.bbox.width() * m.bbox.height()));
    double pixel = k * std::sqrt(m.bbox.width() * m.bbox.height() / (double(m.width) * m.height));
    const double maxSide = s.limits.maxPixels;
    // A long thin plan box could need a huge side at that resolution, so the pixel is made coarser
    // until both sides fit the limit. A box of 100000 x 10 for 1000 x 1000 pixels starts at 1 unit
    // per pixel and ends at about 24.4, which makes it 4096 wide and 1 high.
    pixel = std::max({pixel, planBox.width() / maxSide, planBox.height() / maxSide});
    const QSize size(std::max(1, int(std::ceil(planBox.width() / pixel))),
                     std::max(1, int(std::ceil(planBox.height() / pixel))));
    view.setSize(size);
    view.setExtent(planBox);
    // A reference to the view's picture, read until the end of the method. The view must not be
    // drawn, resized or moved meanwhile, as toPixel() below must answer for this same picture.
    const QImage &source = view.draw();

    constexpr int step = 16;
    // The cells rounded up, plus one closing node. A width of 100 has 7 cells and 8 nodes, at 0,
    // 16 and so on to 96, then 100. Even a width of 1 has 2 nodes, so gw - 2 below is never
    // negative.
    const int gw = (m.width + step - 1) / step + 1, gh = (m.height + step - 1) / step + 1;
    std::vector<double> grid;
    grid.reserve(std::size_t(gw) * gh * 2);
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            // The last node is pulled back to the picture's edge, so no point outside the
            // requested box is projected.
            const double px = std::min(gx * step, m.width) , py = std::min(gy * step, m.height);
            grid.push_back(m.bbox.left() + px / m.width * m.bbox.width());
            // Pixel rows run down while y runs up, hence the subtraction from the top.
            grid.push_back(m.bbox.top() - py / m.height * m.bbox.height());
        }
    }
    // Moves the flat list of x, y pairs in place. A failure gives up the whole picture.
    if (!s.projections.toPlan(m.crs, grid))
        return std::nullopt;
    // The nodes become pixels of the source picture before interpolation, so the loop over the
    // answer needs neither PROJ nor the view.
    for (std::size_t i = 0; i < grid.size(); i += 2) {
        const QPointF p = view.toPixel(mapkit::Point{grid[i], grid[i + 1]});
        grid[i] = p.x();
        grid[i + 1] = p.y();
    }
    // Rows of both pictures are handled as QRgb, so the view must draw in a format of 32 bits per
    // pixel.
    QImage out(m.width, m.height, source.format());
    const QRgb back = m.back.rgb();
    const int sw = source.width(), sh = source.height();
    for (int y = 0; y < m.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const double fy = (y + 0.5) / step;
        const int gy = std::min(int(fy), gh - 2);
        // The same reckoning as for tx below, for rows.
        const double ty = std::min(1.0, (y + 0.5 - gy * step) / std::max(1, std::min(step, m.height - gy * step)));
        for (int x = 0; x < m.width; ++x) {
            const int gx = std::min(int((x + 0.5) / step), gw - 2);
            // The position of the pixel's centre within its cell, from 0 to 1. The last cell may
            // be narrower than 16: with width 100, pixel 98 lies in cell 6, which runs from 96 to
            // 100, so tx is 2.5 / 4 = 0.625. Dividing by 16 there would bend the right edge of the
            // picture.
            const double tx = std::min(1.0, (x + 0.5 - gx * step) / std::max(1, std::min(step, m.width - gx * step)));
            // Nodes lie row by row, two numbers each: c is 0 for x and 1 for y.
            auto at = [&](int ix, int iy, int c) { return grid[(std::size_t(iy) * gw + ix) * 2 + c]; };
            double sx = 0, sy = 0;
            for (int c = 0; c < 2; ++c) {
                // Bilinear: along the upper and lower edge of the cell first, then between the
                // two.
                const double top = at(gx, gy, c) * (1 - tx) + at(gx + 1, gy, c) * tx;
                const double bottom = at(gx, gy + 1, c) * (1 - tx) + at(gx + 1, gy + 1, c) * tx;
                (c == 0 ? sx : sy) = top * (1 - ty) + bottom * ty;
            }
            // floor() and not a plain cast, which would turn -0.3 into 0 and smear the edge pixel
            // outward. Here it becomes -1 and gets the back colour.
            const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
            line[x] = (ix >= 0 && iy >= 0 && ix < sw && iy < sh)
                ? reinterpret_cast<const QRgb *>(source.constScanLine(iy))[ix]
                : back;
        }
    }
    return out;
}

Reply getMap(const Service &s, const Query &q)
{
    MapRequest m;
    // Checked before a map is leased, so a refused request does not hold one up.
    if (const auto refused = parseMap(s, q, m, false))
        return wmsException(refused->code, refused->text);
    // The service is shared as const, but leasing changes the pool, hence the cast. The lease is
    // held to the end of the method because the slot also writes the PNG.
    DrawPool::Lease slot = const_cast<DrawPool &>(s.pool).acquire(s.limits.drawWaitMs);
    if (!slot)
        return Reply::busy(true);
    const std::vector<bool> kept = prepare(*slot.operator->(), m);
    std::optional<QImage> picture;
    // In the plan's own system the box can be drawn directly, without the resampling.
    if (s.projections.isPlanCrs(m.crs))
        picture = drawPlanBox(slot->view(), m.bbox, m.width, m.height);
    else
        picture = drawOtherCrs(s, slot->view(), m);
    // Comes before the test of picture, so that a failed projection does not hand the slot back
    // with this request's layers.
    restore(*slot.operator->(), kept);
    if (!picture)
        return wmsException(QString(), QStringLiteral("BBOX cannot be moved into the plan's system"));
    const QByteArray png = slot->png(*picture);
    // Status 500, unlike the refusals above: the request was good and the failure is on this side.
    if (png.isEmpty())
        return wmsException(QString(), QStringLiteral("the picture could not be written"), 500);
    return Reply{200, QByteArrayLiteral("image/png"), png, {}};
}

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

Reply getFeatureInfo(const Service &s, const Query &q)
{
    MapRequest m;
    if (const auto refused = parseMap(s, q, m, true))
        return wmsException(refused->code, refused->text);
    const QStringList queryLayers = q.value("query_layers").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (queryLayers.isEmpty())
        return wmsException(QStringLiteral("LayerNotDefined"), QStringLiteral("QUERY_LAYERS is missing"));
    for (const QString &name : queryLayers) {
        // Names are compared with LAYERS as the client wrote them. Asking for "plan" needs "plan"
        // there, not one of the layers within it.
        if (!m.layers.contains(name))
            return wmsException(QStringLiteral("LayerNotDefined"), QStringLiteral("QUERY_LAYERS must be among LAYERS"));
        if (!isQueryable(name))
            return wmsException(QStringLiteral("LayerNotQueryable"), QStringLiteral("layer %1 cannot be queried").arg(name.left(64)));
    }
    const QString format = q.value("info_format");
    if (format != kJson && format != kHtml)
        return wmsException(QStringLiteral("InvalidFormat"), QStringLiteral("INFO_FORMAT must be application/json or text/html"));
    const QString i = q.value("i"), j = q.value("j");
    if (!isPlainInteger(i, 5) || !isPlainInteger(j, 5) || i.toInt() >= m.width || j.toInt() >= m.height)
        return wmsException(QStringLiteral("InvalidPoint"), QStringLiteral("I and J must be a pixel of the picture"));
    int featureCount = 1;
    if (q.has("feature_count")) {
        // Three digits limit the count to 999. Without the parameter one block is returned.
        if (!isPlainInteger(q.value("feature_count"), 3) || q.value("feature_count").toInt() < 1)
            return wmsException(QString(), QStringLiteral("FEATURE_COUNT must be a positive whole number"));
        featureCount = q.value("feature_count").toInt();
    }
    // The half moves the point from the pixel's corner to its centre. With a box starting at 1000,
    // 400 wide and drawn over 200 pixels, I = 10 gives 1000 + 10.5 / 200 * 400 = 1021. J is taken
    // down from the top in the same way.
    std::vector<double> xy{m.bbox.left() + (i.toInt() + 0.5) / m.width * m.bbox.width(),
                           m.bbox.top() - (j.toInt() + 0.5) / m.height * m.bbox.height()};
    // Replaces xy with plan coordinates. It is called for the plan's own system too, so toPlan()
    // must accept that one.
    if (!s.projections.toPlan(m.crs, xy))
        return wmsException(QStringLiteral("InvalidPoint"), QStringLiteral("the point cannot be moved into the plan's system"));
    std::vector<BlockInfo> blocks = s.plan.blocksAt(mapkit::Point{xy[0], xy[1]});
    // Cuts the list without sorting it, so the blocks kept are the first ones in the order
    // blocksAt() gives.
    if (int(blocks.size()) > featureCount)
        blocks.resize(std::size_t(featureCount));
    if (format == kJson) {
        QJsonArray features;
        for (const BlockInfo &b : blocks) {
            // The empty QJsonValue is written as null, which GeoJSON allows for a feature without
            // geometry. JSON numbers are doubles here, so otcn_id is exact up to 2^53.
            features.append(QJsonObject{
                {QStringLiteral("type"), QStringLiteral("Feature")},
                {QStringLiteral("id"), QStringLiteral("ot.%1").arg(b.id)},
                {QStringLiteral("geometry"), QJsonValue()},
                {QStringLiteral("properties"), QJsonObject{
                    {QStringLiteral("otcn_id"), double(b.id)},
                    {QStringLiteral("otno"), b.number},
                    {QStringLiteral("per_map"), b.regionCode},
                    {QStringLiteral("region"), b.regionName}}}});
        }
        const QJsonObject doc{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                              {QStringLiteral("features"), features}};
        return Reply::json(QJsonDocument(doc).toJson(QJsonDocument::Compact));
    }
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"el\"><head><meta charset=\"utf-8\"><title>ot</title></head><body>\n");
    // Finding no block is not an error: the page is still a 200 with this one sentence, and the
    // JSON form has an empty features list.
    if (blocks.empty())
        html += QStringLiteral("<p>%1</p>\n").arg(htmlEscaped(QStringLiteral("Κανένα οικοδομικό τετράγωνο σε αυτό το σημείο")));
    for (const BlockInfo &b : blocks) {
        html += QStringLiteral("<table class=\"block\">\n<tr><th>otcn_id</th><td>%1</td></tr>\n"
                               "<tr><th>otno</th><td>%2</td></tr>\n<tr><th>per_map</th><td>%3</td></tr>\n"
                               "<tr><th>region</th><td>%4</td></tr>\n</table>\n")
                    .arg(b.id).arg(htmlEscaped(b.number)).arg(b.regionCode).arg(htmlEscaped(b.regionName));
    }
    html += QStringLiteral("</body></html>\n");
    return Reply{200, QByteArrayLiteral("text/html; charset=utf-8"), html.toUtf8(), {}};
}

void writeBox(QXmlStreamWriter &x, const QString &crs, const mapkit::Rectangle &r)
{
    // A null box, from an empty extent or a failed projection, leaves the element out instead of
    // writing false numbers.
    if (r.isNull())
        return;
    x.writeStartElement(QStringLiteral("BoundingBox"));
    x.writeAttribute(QStringLiteral("CRS"), crs);
    x.writeAttribute(QStringLiteral("minx"), QString::number(r.left(), 'f', 3));
    x.writeAttribute(QStringLiteral("miny"), QString::number(r.bottom(), 'f', 3));
    x.writeAttribute(QStringLiteral("maxx"), QString::number(r.right(), 'f', 3));
    x.writeAttribute(QStringLiteral("maxy"), QString::number(r.top(), 'f', 3));
    x.writeEndElement();
}

// The five closing calls match the five elements opened, the operation included. The xlink prefix
// must already be declared on the root, as capabilitiesXml() does.
void writeOperation(QXmlStreamWriter &x, const QString &name, const QStringList &formats, const QString &url)
{
    x.writeStartElement(name);
    for (const QString &f : formats)
        x.writeTextElement(QStringLiteral("Format"), f);
    x.writeStartElement(QStringLiteral("DCPType"));
    x.writeStartElement(QStringLiteral("HTTP"));
    x.writeStartElement(QStringLiteral("Get"));
    x.writeStartElement(QStringLiteral("OnlineResource"));
    x.writeAttribute(QStringLiteral("xlink:type"), QStringLiteral("simple"));
    x.writeAttribute(QStringLiteral("xlink:href"), url);
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
}

void writeStyle(QXmlStreamWriter &x, const QString &name, const QString &title)
{
    x.writeStartElement(QStringLiteral("Style"));
    x.writeTextElement(QStringLiteral("Name"), name);
    x.writeTextElement(QStringLiteral("Title"), title);
    x.writeEndElement();
}

void writeStyles(QXmlStreamWriter &x)
{
    // parseMap() takes "default" and an empty style as the same thing: no zone map.
    writeStyle(x, QStringLiteral("default"), QStringLiteral("Χωρίς θεματικό χάρτη"));
    for (const ZoneEntry &z : zoneEntries())
        writeStyle(x, QLatin1String(z.name), QString::fromUtf8(z.caption));
}

} // namespace

Reply wmsException(const QString &code, const QString &text, int status)
{
    QByteArray xml;
    QXmlStreamWriter x(&xml);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("ServiceExceptionReport"));
    x.writeAttribute(QStringLiteral("version"), QStringLiteral("1.3.0"));
    x.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/ogc"));
    x.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    x.writeAttribute(QStringLiteral("xsi:schemaLocation"),
                     QStringLiteral("http://www.opengis.net/ogc http://schemas.opengis.net/wms/1.3.0/exceptions_1_3_0.xsd"));
    x.writeStartElement(QStringLiteral("ServiceException"));
    // The attribute has to be written before the text, while the start tag is still open.
    if (!code.isEmpty())
        x.writeAttribute(QStringLiteral("code"), code);
    // Escapes markup, which matters because the text may repeat a layer or style name sent by the
    // client.
    x.writeCharacters(text);
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return Reply{status, QByteArrayLiteral("text/xml; charset=utf-8"), xml, {}};
}

// The WMS schema fixes the order of child elements, so a new element must go in its proper place
// and not simply at the end.
QByteArray capabilitiesXml(const Service &s, const QString &baseUrl)
{
    // The closing question mark lets a client append its parameters directly.
    const QString url = baseUrl + QStringLiteral("/wms?");
    QByteArray xml;
    QXmlStreamWriter x(&xml);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("WMS_Capabilities"));
    x.writeAttribute(QStringLiteral("version"), QStringLiteral("1.3.0"));
    x.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/wms"));
    x.writeNamespace(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("xlink"));
    x.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    x.writeAttribute(QStringLiteral("xsi:schemaLocation"),
                     QStringLiteral("http://www.opengis.net/wms http://schemas.opengis.net/wms/1.3.0/capabilities_1_3_0.xsd"));

    x.writeStartElement(QStringLiteral("Service"));
    x.writeTextElement(QStringLiteral("Name"), QStringLiteral("WMS"));
    x.writeTextElement(QStringLiteral("Title"), QStringLiteral("Εγκεκριμένο ρυμοτομικό σχέδιο"));
    x.writeStartElement(QStringLiteral("OnlineResource"));
    x.writeAttribute(QStringLiteral("xlink:type"), QStringLiteral("simple"));
    x.writeAttribute(QStringLiteral("xlink:href"), url);
    x.writeEndElement();
    x.writeTextElement(QStringLiteral("Fees"), QStringLiteral("none"));
    x.writeTextElement(QStringLiteral("AccessConstraints"), QStringLiteral("none"));
    x.writeTextElement(QStringLiteral("LayerLimit"), QStringLiteral("32"));
    x.writeTextElement(QStringLiteral("MaxWidth"), QString::number(s.limits.maxPixels));
    x.writeTextElement(QStringLiteral("MaxHeight"), QString::number(s.limits.maxPixels));
    x.writeEndElement();

    x.writeStartElement(QStringLiteral("Capability"));
    x.writeStartElement(QStringLiteral("Request"));
    writeOperation(x, QStringLiteral("GetCapabilities"), {QStringLiteral("text/xml")}, url);
    writeOperation(x, QStringLiteral("GetMap"), {kImagePng}, url);
    writeOperation(x, QStringLiteral("GetFeatureInfo"), {kJson, kHtml}, url);
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("Exception"));
    x.writeTextElement(QStringLiteral("Format"), QStringLiteral("XML"));
    x.writeEndElement();

    const mapkit::Rectangle full = s.plan.fullExtent();
    // This outer layer stays open until after both loops below, so the others are nested in it. In
    // WMS they inherit its CRS list, which is why they do not repeat it.
    x.writeStartElement(QStringLiteral("Layer"));
    x.writeAttribute(QStringLiteral("queryable"), QStringLiteral("1"));
    x.writeTextElement(QStringLiteral("Name"), QLatin1String(kPlanLayer));
    x.writeTextElement(QStringLiteral("Title"), QStringLiteral("Ρυμοτομικό σχέδιο"));
    for (const QString &crs : s.projections.crsList())
        x.writeTextElement(QStringLiteral("CRS"), crs);
    // CRS:84 has longitude first, so left and right are west and east.
    const mapkit::Rectangle geo = s.projections.boxFromPlan(QStringLiteral("CRS:84"), full);
    if (!geo.isNull()) {
        x.writeStartElement(QStringLiteral("EX_GeographicBoundingBox"));
        x.writeTextElement(QStringLiteral("westBoundLongitude"), QString::number(geo.left(), 'f', 6));
        x.writeTextElement(QStringLiteral("eastBoundLongitude"), QString::number(geo.right(), 'f', 6));
        x.writeTextElement(QStringLiteral("southBoundLatitude"), QString::number(geo.bottom(), 'f', 6));
        x.writeTextElement(QStringLiteral("northBoundLatitude"), QString::number(geo.top(), 'f', 6));
        x.writeEndElement();
    }
    // The plan's own extent is written as it is; for the other systems it is projected, and one
    // that fails gets no box.
    for (const QString &crs : s.projections.crsList())
        writeBox(x, crs, s.projections.isPlanCrs(crs) ? full : s.projections.boxFromPlan(crs, full));
    writeStyles(x);
    const mapkit::Layers &layers = s.plan.layers();
    for (int i = 0; i < layers.count(); ++i) {
        const mapkit::MapLayer *layer = layers.item(i);
        x.writeStartElement(QStringLiteral("Layer"));
        x.writeAttribute(QStringLiteral("queryable"), isQueryable(layer->name()) ? QStringLiteral("1") : QStringLiteral("0"));
        x.writeTextElement(QStringLiteral("Name"), layer->name());
        x.writeTextElement(QStringLiteral("Title"), layer->name());
        writeBox(x, s.projections.planCrs(), layer->extent());
        if (layer->name() == layername::Ot)
            writeStyles(x);
        x.writeEndElement();
    }
    // The switches are listed as layers as well, since parseMap() accepts their names in LAYERS.
    // They carry no box of their own.
    for (const ReferenceEntry &e : referenceEntries()) {
        x.writeStartElement(QStringLiteral("Layer"));
        x.writeAttribute(QStringLiteral("queryable"), isQueryable(QLatin1String(e.name)) ? QStringLiteral("1") : QStringLiteral("0"));
        x.writeTextElement(QStringLiteral("Name"), QLatin1String(e.name));
        x.writeTextElement(QStringLiteral("Title"), QString::fromUtf8(e.caption));
        x.writeEndElement();
    }
    x.writeEndElement(); // Layer
    x.writeEndElement(); // Capability
    x.writeEndElement(); // WMS_Capabilities
    x.writeEndDocument();
    return xml;
}

// Request names are compared with exact case. SERVICE is required for GetCapabilities, while the
// other requests may leave it out but may not name another service. VERSION is checked in
// parseMap(), so it plays no part in GetCapabilities.
Reply handleWms(const Service &s, const Query &q)
{
    const QString service = q.value("service");
    const QString request = q.value("request");
    if (request == QLatin1String("GetCapabilities")) {
        if (service != QLatin1String("WMS"))
            return wmsException(QString(), QStringLiteral("SERVICE must be WMS"));
        // Whatever version a client asks for, the one it gets is 1.3.0 (the negotiation of WMS).
        return Reply{200, QByteArrayLiteral("text/xml; charset=utf-8"), capabilitiesXml(s, q.baseUrl), {}};
    }
    if (!service.isEmpty() && service != QLatin1String("WMS"))
        return wmsException(QString(), QStringLiteral("SERVICE must be WMS"));
    if (request == QLatin1String("GetMap"))
        return getMap(s, q);
    if (request == QLatin1String("GetFeatureInfo"))
        return getFeatureInfo(s, q);
    // A missing REQUEST is told apart from an unknown one, which has an exception code of its own.
    if (request.isEmpty())
        return wmsException(QString(), QStringLiteral("REQUEST is missing"));
    return wmsException(QStringLiteral("OperationNotSupported"), QStringLiteral("REQUEST must be GetCapabilities, GetMap or GetFeatureInfo"));
}

} // namespace urbix::serve
