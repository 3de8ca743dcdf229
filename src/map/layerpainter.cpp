#include "map/layerpainter.h"

#include "map/maplayer.h"
#include "map/renderers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace mapkit {

namespace {

Qt::BrushStyle brushStyle(int style)
{
    switch (style) {
    case FillSolid: return Qt::SolidPattern;
    case FillTransparent: return Qt::NoBrush;
    case FillHorizontal: return Qt::HorPattern;
    case FillVertical: return Qt::VerPattern;
    case FillUpwardDiagonal: return Qt::BDiagPattern;
    case FillDownwardDiagonal: return Qt::FDiagPattern;
    case FillCross: return Qt::CrossPattern;
    case FillDiagonalCross: return Qt::DiagCrossPattern;
    case FillLightGray: return Qt::Dense6Pattern;
    case FillGray: return Qt::Dense4Pattern;
    case FillDarkGray: return Qt::Dense2Pattern;
    default: return Qt::SolidPattern;
    }
}

Qt::PenStyle penStyle(int style)
{
    switch (style) {
    case LineDash: return Qt::DashLine;
    case LineDot: return Qt::DotLine;
    case LineDashDot: return Qt::DashDotLine;
    case LineDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Pens and brushes made once per symbol, not per feature.
struct Look
{
    QBrush fill;
    QPen outline;
    QPen line;
    QColor color;
    QColor outlineColor;
    bool hasOutline = true;
    int markerStyle = 0;
    double markerSize = 5;

    Look(const Symbol &s, double unit)
    {
        color = s.qcolor();
        outlineColor = colorFromBgr(s.outlineColor);
        fill = QBrush(color, brushStyle(s.style));
        hasOutline = s.outline;
        outline = s.outline ? QPen(outlineColor, unit) : QPen(Qt::NoPen);
        outline.setJoinStyle(Qt::MiterJoin);
        line = QPen(color, std::max(0, s.size) * unit, penStyle(s.style), Qt::FlatCap, Qt::RoundJoin);
        markerStyle = s.style;
        markerSize = std::max(1, s.size) * unit;
    }
};

thread_local std::vector<QPointF> tPoints;

class FeaturePainter
{
public:
    FeaturePainter(QPainter &p, const FeatureStore &s, const ViewTransform &t) : mP(p), mS(s), mT(t) {}

    // Tiny polygons in their fill colour rather than their outline's (for highlights).
    void setTinyFill(bool on) { mTinyFill = on; }

    void polygon(uint32_t r, const Look &look)
    {
        const FeatureStore::Box &b = mS.boxes[r];
        const double w = (b.maxX - b.minX) * mT.scale;
        const double h = (b.maxY - b.minY) * mT.scale;
        if (w < 2.0 * mT.unit && h < 2.0 * mT.unit) {
            // Smaller than about two pixels: its outline would cover it; a rectangle looks the same.
            const QPointF tl = mT.toPixel(b.minX, b.maxY);
            const QColor &c = (look.hasOutline && !mTinyFill) ? look.outlineColor : look.color;
            if (look.hasOutline || look.fill.style() != Qt::NoBrush)
                mP.fillRect(QRectF(tl.x(), tl.y(), std::max(w, mT.unit), std::max(h, mT.unit)), c);
            return;
        }
        const uint32_t p0 = mS.featureParts[r], p1 = mS.featureParts[r + 1];
        mP.setBrush(look.fill);
        mP.setPen(look.outline);
        if (p1 - p0 == 1) {
            ring(p0);
            mP.drawPolygon(tPoints.data(), int(tPoints.size()), Qt::OddEvenFill);
            return;
        }
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (uint32_t part = p0; part < p1; ++part) {
            ring(part);
            path.addPolygon(QPolygonF(QList<QPointF>(tPoints.begin(), tPoints.end())));
            path.closeSubpath();
        }
        mP.drawPath(path);
    }

    void line(uint32_t r, const Look &look)
    {
        mP.setPen(look.line);
        mP.setBrush(Qt::NoBrush);
        for (uint32_t part = mS.featureParts[r]; part < mS.featureParts[r + 1]; ++part) {
            ring(part);
            if (tPoints.size() == 1)
                mP.drawPoint(tPoints[0]);
            else
                mP.drawPolyline(tPoints.data(), int(tPoints.size()));
        }
    }

    void point(uint32_t r, const Look &look)
    {
        const double d = look.markerSize;
        for (uint32_t part = mS.featureParts[r]; part < mS.featureParts[r + 1]; ++part) {
            for (uint32_t v = mS.partVertices[part]; v < mS.partVertices[part + 1]; ++v) {
                const QPointF c = mT.toPixel(mS.xy[2 * v], mS.xy[2 * v + 1]);
                switch (look.markerStyle) {
                case MarkerSquare:
                    mP.fillRect(QRectF(c.x() - d / 2, c.y() - d / 2, d, d), look.color);
                    break;
                case MarkerTriangle: {
                    const QPointF tri[3] = {{c.x(), c.y() - d / 2}, {c.x() + d / 2, c.y() + d / 2}, {c.x() - d / 2, c.y() + d / 2}};
                    mP.setPen(Qt::NoPen);
                    mP.setBrush(look.color);
                    mP.drawPolygon(tri, 3);
                    break;
                }
                case MarkerCross:
                    mP.setPen(QPen(look.color, mT.unit));
                    mP.drawLine(QPointF(c.x() - d / 2, c.y()), QPointF(c.x() + d / 2, c.y()));
                    mP.drawLine(QPointF(c.x(), c.y() - d / 2), QPointF(c.x(), c.y() + d / 2));
                    break;
                default:
                    mP.setPen(Qt::NoPen);
                    mP.setBrush(look.color);
                    mP.drawEllipse(c, d / 2, d / 2);
                    break;
                }
            }
        }
    }

    void feature(uint32_t r, const Look &look)
    {
        if (!mS.hasGeometry(r))
            return;
        switch (mS.shapeType) {
        case ShapePolygon: polygon(r, look); break;
        case ShapeLine: line(r, look); break;
        default: point(r, look); break;
        }
    }

    // The anchor of a label and the angle of its text (degrees, screen).
    bool labelAnchor(uint32_t r, QPointF *at, double *angle) const
    {
        *angle = 0;
        if (!mS.hasGeometry(r))
            return false;
        const double *xy = mS.xy.data();
        const uint32_t p0 = mS.featureParts[r], p1 = mS.featureParts[r + 1];
        if (mS.shapeType == ShapeLine) {
            double best = -1;
            for (uint32_t part = p0; part < p1; ++part) {
                for (uint32_t v = mS.partVertices[part] + 1; v < mS.partVertices[part + 1]; ++v) {
                    const double dx = xy[2 * v] - xy[2 * v - 2], dy = xy[2 * v + 1] - xy[2 * v - 1];
                    const double len = dx * dx + dy * dy;
                    if (len > best) {
                        best = len;
                        *at = mT.toPixel((xy[2 * v] + xy[2 * v - 2]) / 2, (xy[2 * v + 1] + xy[2 * v - 1]) / 2);
                        double a = -std::atan2(dy, dx) * 180.0 / M_PI;
                        if (a > 90) a -= 180;       // keep the text upright
                        if (a < -90) a += 180;
                        *angle = a;
                    }
                }
            }
            if (best < 0) {
                const uint32_t v = mS.partVertices[p0];
                *at = mT.toPixel(xy[2 * v], xy[2 * v + 1]);
            }
            return true;
        }
        if (mS.shapeType == ShapePolygon) {
            *at = interiorPoint(r);
            return true;
        }
        const uint32_t v = mS.partVertices[p0];
        *at = mT.toPixel(xy[2 * v], xy[2 * v + 1]);
        return true;
    }

private:
    // A point inside the polygon: the box centre when inside, otherwise the middle of the widest
    // inside stretch of the horizontal line through the centre.
    QPointF interiorPoint(uint32_t r) const
    {
        const FeatureStore::Box &b = mS.boxes[r];
        const double cx = (b.minX + b.maxX) / 2, cy = (b.minY + b.maxY) / 2;
        if (mS.containsPoint(r, cx, cy))
            return mT.toPixel(cx, cy);
        std::vector<double> xs;
        const double *xy = mS.xy.data();
        for (uint32_t part = mS.featureParts[r]; part < mS.featureParts[r + 1]; ++part) {
            const uint32_t first = mS.partVertices[part], end = mS.partVertices[part + 1];
            for (uint32_t i = first, j = end - 1; i < end; j = i++) {
                const double yi = xy[2 * i + 1], yj = xy[2 * j + 1];
                if ((yi > cy) != (yj > cy))
                    xs.push_back(xy[2 * i] + (cy - yi) * (xy[2 * j] - xy[2 * i]) / (yj - yi));
            }
        }
        std::sort(xs.begin(), xs.end());
        double bestW = -1, bestX = cx;
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            if (xs[i + 1] - xs[i] > bestW) {
                bestW = xs[i + 1] - xs[i];
                bestX = (xs[i] + xs[i + 1]) / 2;
            }
        }
        return mT.toPixel(bestX, cy);
    }

    void ring(uint32_t part)
    {
        const uint32_t first = mS.partVertices[part], end = mS.partVertices[part + 1];
        tPoints.resize(end - first);
        const double *xy = mS.xy.data();
        for (uint32_t v = first; v < end; ++v)
            tPoints[v - first] = mT.toPixel(xy[2 * v], xy[2 * v + 1]);
    }

    QPainter &mP;
    const FeatureStore &mS;
    const ViewTransform &mT;
    bool mTinyFill = false;
};

QFont qfontOf(const Font &f)
{
    QFont q;
    if (!f.name.isEmpty())
        q.setFamily(f.name);
    q.setPointSizeF(f.size > 0 ? f.size : Font::DefaultSize);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    return q;
}

void paintLabels(QPainter &p, const LayerPlan &plan, const LabelRenderer &lr, const std::vector<uint32_t> &ids,
                 const ViewTransform &t)
{
    if (plan.labelColumn < 0)
        return;
    const Column &col = plan.store->columns[size_t(plan.labelColumn)];
    const TextSymbol &ts = lr.textSymbol(0);
    p.setFont(qfontOf(ts.font));
    const QFontMetricsF fm(p.font(), p.device());
    const QColor color = colorFromBgr(ts.color);
    FeaturePainter fp(p, *plan.store, t);
    for (uint32_t r : ids) {
        const QString text = col.text(r);
        if (text.isEmpty())
            continue;
        QPointF at;
        double angle = 0;
        if (!fp.labelAnchor(r, &at, &angle))
            continue;
        const QRectF box = fm.boundingRect(text);
        const QRectF centred(-box.width() / 2, -fm.height() / 2, box.width(), fm.height());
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
                for (size_t r = 0; r < s.count(); ++r) {
                    if (c.nulls[r]) {
                        plan.classByRecord[r] = vr->classOf(QString());
                        continue;
                    }
                    const double v = c.numbers[r];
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
    std::sort(ids.begin(), ids.end());

    if (plan.labels) {
        paintLabels(painter, plan, *static_cast<const LabelRenderer *>(plan.layer->renderer()), ids, t);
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
        if (r < store.count())
            fp.feature(r, look);
    }
}

} // namespace mapkit
