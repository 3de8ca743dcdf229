#include "map/layerpainter.h"

#include "map/featurepainter.h"
#include "map/maplayer.h"
#include "map/renderers.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <optional>

namespace mapkit {

namespace {

QFont qfontOf(const Font &f)
{
    QFont q;
    if (!f.name.isEmpty())
        q.setFamily(f.name);
    // Qt refuses point sizes of zero or less, hence the default.
    q.setPointSizeF(f.size > 0 ? f.size : Font::DefaultSize);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}

// The boxes of the labels placed so far, on the painter's device, in a grid of cells so that a
// new label is checked against its neighbours only.
class PlacedLabels
{
public:
    explicit PlacedLabels(double cell) : mCell(std::max(8.0, cell)) {}

    // Places box unless it meets a box placed before; returns whether it was placed.
    bool place(const QRectF &box)
    {
        const int x0 = cellOf(box.left()), x1 = cellOf(box.right());
        const int y0 = cellOf(box.top()), y1 = cellOf(box.bottom());
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const auto it = mCells.constFind(key(x, y));
                if (it == mCells.cend())
                    continue;
                for (const QRectF &placed : *it) {
                    if (placed.intersects(box))
                        return false;
                }
            }
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                mCells[key(x, y)].append(box);
        return true;
    }

private:
    int cellOf(double v) const { return int(std::floor(v / mCell)); }
    static quint64 key(int x, int y) { return (quint64(quint32(x)) << 32) | quint32(y); }

    double mCell;
    QHash<quint64, QVector<QRectF>> mCells;
};

// area: where a label can still reach into the picture, in the transform's pixels.
void paintLabels(QPainter &p, const LayerPlan &plan, const LabelRenderer &lr, const std::vector<uint32_t> &ids,
                 const ViewTransform &t, const QRectF &area)
{
    if (plan.labelColumn < 0)
        return;
    const Column &col = plan.store->columns[size_t(plan.labelColumn)];
    const TextSymbol &ts = lr.textSymbol(0);
    p.setFont(qfontOf(ts.font));
    const QFontMetricsF fm(p.font(), p.device());
    const QColor color = colorFromBgr(ts.color);
    FeaturePainter fp(p, *plan.store, t);
    // Labels are placed in order; one that would cover a label already placed is left out, so
    // that a crowded view stays readable. Where they have room (zoomed in), every label shows.
    PlacedLabels placed(4 * fm.height());
    for (uint32_t r : ids) {
        const QString text = col.text(r);
        if (text.isEmpty())
            continue;
        QPointF at;
        double angle = 0;
        // A line's anchor may lie far beyond the picture (its longest piece elsewhere), and a
        // damaged file's may be no point at all (NaN): neither can show.
        if (!fp.labelAnchor(r, &at, &angle) || !std::isfinite(at.x()) || !std::isfinite(at.y())
            || !std::isfinite(angle) || !area.contains(at))
            continue;
        const QRectF box = fm.boundingRect(text);
        const QRectF centred(-box.width() / 2, -fm.height() / 2, box.width(), fm.height());
        // On the device, turned with the text; labels that only touch do not count as covering.
        QTransform turn;
        turn.translate(at.x(), at.y());
        if (angle != 0)
            turn.rotate(angle);
        const QRectF covered = p.transform().mapRect(turn.mapRect(centred.adjusted(0.5, 0.5, -0.5, -0.5)));
        if (!placed.place(covered))
            continue;
        p.save();
        p.translate(at);
        if (angle != 0)
            p.rotate(angle);
        if (lr.drawBackground()) {
            p.setPen(QPen(color, 0));
            p.setBrush(Qt::white);
            p.drawRect(centred.adjusted(-2, -1, 2, 1));
        }
        p.setPen(color);
        p.drawText(QPointF(centred.left(), centred.top() + fm.ascent()), text);
        p.restore();
    }
}

} // namespace

LayerPlan planLayer(const MapLayer &layer)
{
    LayerPlan plan;
    plan.layer = &layer;
    plan.store = layer.store().get();
    if (!plan.store)
        return plan;
    const FeatureStore &s = *plan.store;
    if (auto *vr = dynamic_cast<const ValueRenderer *>(layer.renderer())) {
        plan.valueColumn = s.columnIndex(vr->field());
        if (plan.valueColumn >= 0) {
            const Column &c = s.columns[size_t(plan.valueColumn)];
            if (c.type == Column::Type::String) {
                plan.classByCode.resize(size_t(c.dict.size()));
                for (qsizetype i = 0; i < c.dict.size(); ++i)
                    plan.classByCode[size_t(i)] = vr->classOf(c.dict.at(i));
            } else {
                plan.classByRecord.resize(s.count());
                QHash<double, int32_t> seen;
                std::optional<int32_t> notANumber;   // NaN equals no key: it is never found again
                for (size_t r = 0; r < s.count(); ++r) {
                    if (c.nulls[r]) {
                        plan.classByRecord[r] = vr->classOf(QString());
                        continue;
                    }
                    const double v = c.numbers[r];
                    if (std::isnan(v)) {
                        if (!notANumber)
                            notANumber = vr->classOf(c.text(r));
                        plan.classByRecord[r] = *notANumber;
                        continue;
                    }
                    auto it = seen.constFind(v);
                    if (it == seen.cend())
                        it = seen.insert(v, vr->classOf(c.text(r)));
                    plan.classByRecord[r] = *it;
                }
            }
        }
    } else if (auto *lr = dynamic_cast<const LabelRenderer *>(layer.renderer())) {
        plan.labels = true;
        plan.labelColumn = s.columnIndex(lr->field());
    }
    return plan;
}

void paintLayer(QPainter &painter, const LayerPlan &plan, const ViewTransform &t,
                double px0, double py0, double px1, double py1)
{
    if (!plan.store)
        return;
    const FeatureStore &s = *plan.store;
    // Features just outside the area still reach into it with their outline or their label.
    // Labels are centred on their anchor: a level one reaches half its width sideways and half
    // the font's height up and down; one along a line may turn any way.
    double mx = 4.0 + plan.layer->symbol().size * t.unit, my = mx;
    if (plan.labels) {
        const auto *lr = static_cast<const LabelRenderer *>(plan.layer->renderer());
        const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
        const double fontPx = lr->textSymbol(0).font.size * dpi / 72.0;
        mx = 12.0 * fontPx;
        my = s.shapeType == ShapeLine ? mx : 2.0 * fontPx;
    }
    std::vector<uint32_t> ids;
    s.queryInto(t.mapBox(px0 - mx, py0 - my, px1 + mx, py1 + my), ids);
    if (ids.empty())
        return;
    // File order, so that later features lie over earlier ones as the file has them.
    if (!std::is_sorted(ids.begin(), ids.end()))     // a scan of the boxes gives them in order
        std::sort(ids.begin(), ids.end());

    if (plan.labels) {
        paintLabels(painter, plan, *static_cast<const LabelRenderer *>(plan.layer->renderer()), ids, t,
                    QRectF(QPointF(px0 - mx, py0 - my), QPointF(px1 + mx, py1 + my)));
        return;
    }
    FeaturePainter fp(painter, s, t);
    const Look own(plan.layer->symbol(), t.unit);
    auto *vr = dynamic_cast<const ValueRenderer *>(plan.layer->renderer());
    if (!vr || plan.valueColumn < 0) {
        for (uint32_t r : ids)
            fp.feature(r, own);
        return;
    }
    std::vector<Look> looks;
    looks.reserve(size_t(vr->valueCount()));
    for (int i = 0; i < vr->valueCount(); ++i)
        looks.emplace_back(vr->symbol(i), t.unit);
    const Column &c = s.columns[size_t(plan.valueColumn)];
    for (uint32_t r : ids) {
        const int32_t k = plan.classByCode.empty() ? plan.classByRecord[r] : plan.classByCode[c.codes[r]];
        fp.feature(r, k >= 0 ? looks[size_t(k)] : own);
    }
}

void paintRecords(QPainter &painter, const FeatureStore &store, const std::vector<uint32_t> &records,
                  const Symbol &symbol, const ViewTransform &t)
{
    FeaturePainter fp(painter, store, t);
    fp.setTinyFill(true);
    const Look look(symbol, t.unit);
    for (uint32_t r : records) {
        // Record numbers past the end are skipped, since the list comes from the caller.
        if (r < store.count())
            fp.feature(r, look);
    }
}

} // namespace mapkit
