#pragma once

#include "map/featurestore.h"
#include "map/layerpainter.h"
#include "map/symbol.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QPainter;

namespace mapkit {

// Pens and brushes made once per symbol, not per feature. unit: device pixels per screen pixel.
struct Look
{
    Look(const Symbol &s, double unit);

    QBrush fill;
    QPen outline;
    QPen line;
    QColor color;
    QColor outlineColor;
    bool hasOutline = true;
    int markerStyle = 0;
    double markerSize = 5;
};

// Draws the features of one store through one transform into one painter; one per thread.
class FeaturePainter
{
public:
    FeaturePainter(QPainter &p, const FeatureStore &s, const ViewTransform &t);
    ~FeaturePainter();

    // Tiny polygons in their fill colour rather than their outline's (for highlights).
    void setTinyFill(bool on) { mTinyFill = on; }

    // Draws feature r in look: a polygon, line or point by the store's shape type.
    void feature(uint32_t r, const Look &look);
    void polygon(uint32_t r, const Look &look);
    void line(uint32_t r, const Look &look);
    void point(uint32_t r, const Look &look);

    // The anchor of a label and the angle of its text (degrees, screen).
    bool labelAnchor(uint32_t r, QPointF *at, double *angle) const;

private:
    // A point inside the polygon: the box centre when inside, otherwise the middle of the widest
    // inside stretch of the horizontal line through the centre.
    QPointF interiorPoint(uint32_t r) const;

    void ring(uint32_t part);
    // Sets the painter's pen and brush unless they are already these: changing the pen costs
    // about as much as drawing a small polygon.
    void use(const QPen &pen, const QBrush &brush);
    // On paper (t.tiny set): a dot of the grid cell at at, drawn with the others of its colour
    // when the painter goes.
    void paperDot(const QPointF &at, const QColor &color);

    // Fills of outlined polygons in a picture: without antialiasing, by a painter of their own
    // on the same pixels (mFill), so that neither painter changes its pen, brush or hints from
    // one polygon to the next. Null where the painter clips or draws on paper.
    QPainter *fillPainter();

    QPainter &mP;
    const FeatureStore &mS;
    const ViewTransform &mT;
    bool mTinyFill = false;
    // This painter's own "no pen" and "no brush": Qt's shared empty pen and brush have one
    // reference count for the whole program, which every band's thread would keep touching.
    QPen mNoPen;
    QBrush mNoBrush;
    QImage mFillImage;
    std::unique_ptr<QPainter> mFill;
    bool mFillTried = false;
    QBrush mFillBrush;               // what mFill has
    QPen mPen;                       // what the painter has, as last set through use()
    QBrush mBrush;
    bool mSet = false;
    bool mRaster = false;            // an antialiased painter on an image (not paper or PDF)
    QPen mThinPen;                   // the outline of mThinFor at the transform's outline width
    const Look *mThinFor = nullptr;
    std::unordered_set<quint64> mDotCells;
    std::unordered_map<QRgb, std::vector<QRectF>> mDots;
};

} // namespace mapkit
