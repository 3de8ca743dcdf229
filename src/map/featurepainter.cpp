#include "map/featurepainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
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

// A rectangle with its edges on a grid of 1/32 pixel. Qt's raster engine leaves out a rectangle
// that is less than 1/64 pixel high once clipped, so that a rectangle reaching that little past a
// clip edge lost the faint row it gives unclipped; on the grid, what reaches past an edge reaches
// at least 1/32 pixel, and pictures drawn in clipped bands are the picture drawn whole.
QRectF onGrid(double x, double y, double w, double h)
{
    const auto snap = [](double v) { return std::round(v * 32.0) / 32.0; };
    const double x0 = snap(x), y0 = snap(y);
    return QRectF(x0, y0, snap(x + w) - x0, snap(y + h) - y0);
}

// The pixel positions of the ring being drawn, kept per thread to save allocations.
thread_local std::vector<QPointF> tPoints;

} // namespace

Look::Look(const Symbol &s, double unit)
{
    color = s.qcolor();
    outlineColor = colorFromBgr(s.outlineColor);
    fill = QBrush(color, brushStyle(s.style));
    hasOutline = s.outline;
    outline = QPen(outlineColor, unit);     // data of its own, also when it draws nothing
    if (!s.outline)
        outline.setStyle(Qt::NoPen);
    outline.setJoinStyle(Qt::MiterJoin);
    line = QPen(color, std::max(0, s.size) * unit, penStyle(s.style), Qt::FlatCap, Qt::RoundJoin);
    markerStyle = s.style;
    markerSize = std::max(1, s.size) * unit;
}

FeaturePainter::FeaturePainter(QPainter &p, const FeatureStore &s, const ViewTransform &t)
    : mP(p), mS(s), mT(t), mNoPen(QColor(Qt::black)), mNoBrush(QColor(Qt::white)),
      mRaster(p.device() && p.device()->devType() == QInternal::Image && p.testRenderHint(QPainter::Antialiasing))
{
    mNoPen.setStyle(Qt::NoPen);
    mNoBrush.setStyle(Qt::NoBrush);
}

QPainter *FeaturePainter::fillPainter()
{
    if (mFillTried)
        return mFill.get();
    mFillTried = true;
    if (!mRaster || mP.opacity() < 1.0 || mP.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto *img = static_cast<QImage *>(mP.device());
    // A clip the second painter can take over exactly: one rectangle of whole device pixels
    // (a band's rows).
    QRegion clip;
    if (mP.hasClipping()) {
        if (!mP.worldTransform().isIdentity() || img->devicePixelRatio() != 1.0)
            return nullptr;
        clip = mP.clipRegion();
        if (clip.rectCount() != 1)
            return nullptr;
    }
    // The same pixels as the image the painter draws on (already its own: the painter made it so).
    mFillImage = QImage(img->bits(), img->width(), img->height(), img->bytesPerLine(), img->format());
    mFillImage.setDevicePixelRatio(img->devicePixelRatio());
    mFillImage.setDotsPerMeterX(img->dotsPerMeterX());
    mFillImage.setDotsPerMeterY(img->dotsPerMeterY());
    mFill = std::make_unique<QPainter>(&mFillImage);
    if (!mFill->isActive()) {
        mFill.reset();
        return nullptr;
    }
    mFill->setWorldTransform(mP.worldTransform());
    if (!clip.isEmpty())
        mFill->setClipRegion(clip);
    mFill->setBrushOrigin(mP.brushOrigin());
    mFill->setPen(mNoPen);
    mFill->setBrush(mNoBrush);
    mFillBrush = mNoBrush;
    return mFill.get();
}

void FeaturePainter::polygon(uint32_t r, const Look &look)
{
    const FeatureStore::Box &b = mS.boxes[r];
    const double w = (b.maxX - b.minX) * mT.scale;
    const double h = (b.maxY - b.minY) * mT.scale;
    const double tiny = mT.tiny > 0 ? mT.tiny : 2.0 * mT.unit;
    if (w < tiny && h < tiny) {
        // Smaller than about two pixels: its outline covers it, and reaches half the pen's width
        // beyond it on every side; the rectangle it covers looks the same and costs far less.
        // Such blocks side by side make the dark mass their outlines make.
        const QPointF tl = mT.toPixel(b.minX, b.maxY);
        const bool outlined = look.hasOutline && !mTinyFill;
        const QColor &c = outlined ? look.outlineColor : look.color;
        if (!look.hasOutline && look.fill.style() == Qt::NoBrush)
            return;
        if (mT.tiny > 0) {
            paperDot(tl, c);
        } else {
            const double grow = look.hasOutline ? look.outline.widthF() / 2.0 : 0.0;
            mP.fillRect(onGrid(tl.x() - grow, tl.y() - grow, std::max(w + 2 * grow, mT.unit), std::max(h + 2 * grow, mT.unit)), c);
        }
        return;
    }
    if (mT.ratio > 1 && mT.tiny <= 0 && look.hasOutline && !mTinyFill && look.fill.style() != Qt::NoBrush
        && w < 2.0 * mT.unit * mT.ratio && h < 2.0 * mT.unit * mT.ratio) {
        // Under two pixels of a high-density screen (but over two of its device pixels): its box
        // filled and framed by the outline, as the screen shows such a block at ratio 1, at the
        // cost of two rectangles rather than a polygon.
        const QPointF tl = mT.toPixel(b.minX, b.maxY);
        const double half = look.outline.widthF() / 2.0;
        mP.fillRect(onGrid(tl.x() - half, tl.y() - half, w + 2 * half, h + 2 * half), look.outlineColor);
        if (w > 2 * half && h > 2 * half)
            mP.fillRect(onGrid(tl.x() + half, tl.y() + half, w - 2 * half, h - 2 * half), look.fill);
        return;
    }
    const uint32_t p0 = mS.featureParts[r], p1 = mS.featureParts[r + 1];
    const QPen *pen = &look.outline;
    if (mT.outline > 0 && look.hasOutline) {
        if (mThinFor != &look) {
            mThinPen = look.outline;
            mThinPen.setWidthF(mT.outline);
            mThinFor = &look;
        }
        pen = &mThinPen;
    }
    // In a picture, a polygon with an outline is filled without antialiasing: the edge of the
    // fill lies under the outline, which is antialiased, and the plain fill costs a third less.
    const bool split = look.hasOutline && mRaster && look.fill.style() != Qt::NoBrush;
    QPainter *fill = split ? fillPainter() : nullptr;
    if (fill && !(mFillBrush == look.fill)) {
        fill->setBrush(look.fill);
        mFillBrush = look.fill;
    }
    if (p1 - p0 == 1) {
        ring(p0);
        if (fill) {
            fill->drawPolygon(tPoints.data(), int(tPoints.size()), Qt::OddEvenFill);
            use(*pen, mNoBrush);
        } else if (split) {
            mP.setRenderHint(QPainter::Antialiasing, false);
            use(mNoPen, look.fill);
            mP.drawPolygon(tPoints.data(), int(tPoints.size()), Qt::OddEvenFill);
            mP.setRenderHint(QPainter::Antialiasing, true);
            use(*pen, mNoBrush);
        } else {
            use(*pen, look.fill);
        }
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
    if (fill) {
        fill->drawPath(path);
        use(*pen, mNoBrush);
    } else if (split) {
        mP.setRenderHint(QPainter::Antialiasing, false);
        use(mNoPen, look.fill);
        mP.drawPath(path);
        mP.setRenderHint(QPainter::Antialiasing, true);
        use(*pen, mNoBrush);
    } else {
        use(*pen, look.fill);
    }
    mP.drawPath(path);
}

void FeaturePainter::use(const QPen &pen, const QBrush &brush)
{
    // Compared by value, cheaply: pens and brushes made once per look share their data.
    if (!mSet || !(mPen == pen)) {
        mP.setPen(pen);
        mPen = pen;
    }
    if (!mSet || !(mBrush == brush)) {
        mP.setBrush(brush);
        mBrush = brush;
    }
    mSet = true;
}

FeaturePainter::~FeaturePainter()
{
    // The dots of a paper drawing go out together, one batch a colour.
    if (mDots.empty())
        return;
    mP.setPen(mNoPen);
    for (const auto &[rgb, rects] : mDots) {
        mP.setBrush(QColor::fromRgba(rgb));
        mP.drawRects(rects.data(), int(rects.size()));
    }
}

void FeaturePainter::paperDot(const QPointF &at, const QColor &color)
{
    // One dot a cell of a grid of the dot's size: thousands of features that fall on one spot
    // of the paper print as one.
    const double d = mT.tiny;
    const qint64 cx = qint64(std::floor(at.x() / d)), cy = qint64(std::floor(at.y() / d));
    const QRgb rgb = color.rgba();
    const quint64 key = (quint64(cx & 0xFFFFF) << 44) | (quint64(cy & 0xFFFFF) << 24) | (rgb & 0xFFFFFF);
    if (!mDotCells.insert(key).second)
        return;
    mDots[rgb].emplace_back(cx * d, cy * d, d, d);
}

void FeaturePainter::line(uint32_t r, const Look &look)
{
    if (mT.tiny > 0) {
        const FeatureStore::Box &b = mS.boxes[r];
        if ((b.maxX - b.minX) * mT.scale < mT.tiny && (b.maxY - b.minY) * mT.scale < mT.tiny) {
            paperDot(mT.toPixel(b.minX, b.maxY), look.color);
            return;
        }
    }
    use(look.line, mNoBrush);
    for (uint32_t part = mS.featureParts[r]; part < mS.featureParts[r + 1]; ++part) {
        ring(part);
        if (tPoints.size() == 1)
            mP.drawPoint(tPoints[0]);
        else
            mP.drawPolyline(tPoints.data(), int(tPoints.size()));
    }
}

void FeaturePainter::point(uint32_t r, const Look &look)
{
    mSet = false;       // markers set the painter themselves
    const double d = look.markerSize * mT.ratio;
    for (uint32_t part = mS.featureParts[r]; part < mS.featureParts[r + 1]; ++part) {
        for (uint32_t v = mS.partVertices[part]; v < mS.partVertices[part + 1]; ++v) {
            const QPointF c = mT.toPixel(mS.x(v), mS.y(v));
            switch (look.markerStyle) {
            case MarkerSquare:
                mP.fillRect(onGrid(c.x() - d / 2, c.y() - d / 2, d, d), look.color);
                break;
            case MarkerTriangle: {
                const QPointF tri[3] = {{c.x(), c.y() - d / 2}, {c.x() + d / 2, c.y() + d / 2}, {c.x() - d / 2, c.y() + d / 2}};
                mP.setPen(mNoPen);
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
                mP.setPen(mNoPen);
                mP.setBrush(look.color);
                mP.drawEllipse(c, d / 2, d / 2);
                break;
            }
        }
    }
}

void FeaturePainter::feature(uint32_t r, const Look &look)
{
    if (!mS.hasGeometry(r))
        return;
    switch (mS.shapeType) {
    case ShapePolygon: polygon(r, look); break;
    case ShapeLine: line(r, look); break;
    default: point(r, look); break;
    }
}

bool FeaturePainter::labelAnchor(uint32_t r, QPointF *at, double *angle) const
{
    *angle = 0;
    if (!mS.hasGeometry(r))
        return false;
    const uint32_t p0 = mS.featureParts[r], p1 = mS.featureParts[r + 1];
    if (mS.shapeType == ShapeLine) {
        double best = -1;
        for (uint32_t part = p0; part < p1; ++part) {
            for (uint32_t v = mS.partVertices[part] + 1; v < mS.partVertices[part + 1]; ++v) {
                const double dx = mS.x(v) - mS.x(v - 1), dy = mS.y(v) - mS.y(v - 1);
                const double len = dx * dx + dy * dy;
                if (len > best) {
                    best = len;
                    *at = mT.toPixel((mS.x(v) + mS.x(v - 1)) / 2, (mS.y(v) + mS.y(v - 1)) / 2);
                    double a = -std::atan2(dy, dx) * 180.0 / M_PI;
                    if (a > 90) a -= 180;       // keep the text upright
                    if (a < -90) a += 180;
                    *angle = a;
                }
            }
        }
        if (best < 0) {
            const uint32_t v = mS.partVertices[p0];
            *at = mT.toPixel(mS.x(v), mS.y(v));
        }
        return true;
    }
    if (mS.shapeType == ShapePolygon) {
        *at = interiorPoint(r);
        return true;
    }
    const uint32_t v = mS.partVertices[p0];
    *at = mT.toPixel(mS.x(v), mS.y(v));
    return true;
}

QPointF FeaturePainter::interiorPoint(uint32_t r) const
{
    const FeatureStore::Box &b = mS.boxes[r];
    const double cx = (b.minX + b.maxX) / 2, cy = (b.minY + b.maxY) / 2;
    if (mS.containsPoint(r, cx, cy))
        return mT.toPixel(cx, cy);
    std::vector<double> xs;
    for (uint32_t part = mS.featureParts[r]; part < mS.featureParts[r + 1]; ++part) {
        const uint32_t first = mS.partVertices[part], end = mS.partVertices[part + 1];
        for (uint32_t i = first, j = end - 1; i < end; j = i++) {
            const double yi = mS.y(i), yj = mS.y(j);
            if ((yi > cy) != (yj > cy)) {
                // A damaged vertex (infinite, or too far for the store's offsets) gives no
                // crossing: NaN among them would leave sort() without an order to keep.
                const double x = mS.x(i) + (cy - yi) * (mS.x(j) - mS.x(i)) / (yj - yi);
                if (std::isfinite(x))
                    xs.push_back(x);
            }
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

void FeaturePainter::ring(uint32_t part)
{
    const uint32_t first = mS.partVertices[part], end = mS.partVertices[part + 1];
    tPoints.resize(end - first);
    if (mT.tiny <= 0 || end - first < 3) {
        for (uint32_t v = first; v < end; ++v)
            tPoints[v - first] = mT.toPixel(mS.x(v), mS.y(v));
        return;
    }
    // On paper, vertices far closer together than the paper can show are dropped (the last one
    // stays, so that rings stay closed): the printer gets no more than it can print.
    const double close = mT.tiny / 8;
    size_t n = 0;
    for (uint32_t v = first; v < end; ++v) {
        const QPointF p = mT.toPixel(mS.x(v), mS.y(v));
        if (n > 0 && v + 1 < end && std::abs(p.x() - tPoints[n - 1].x()) < close
            && std::abs(p.y() - tPoints[n - 1].y()) < close)
            continue;
        tPoints[n++] = p;
    }
    tPoints.resize(n);
}

} // namespace mapkit
