#pragma once

#include "map/featurestore.h"
#include "map/geometry.h"
#include "map/symbol.h"

#include <QPointF>

#include <cstdint>
#include <vector>

class QPainter;

namespace mapkit {

class MapLayer;

// Map units -> device pixels: px = ox + (x - left) * scale, py = oy + (top - y) * scale.
struct ViewTransform
{
    double left = 0.0;
    double top = 0.0;
    double scale = 1.0;     // pixels per map unit
    double ox = 0.0;
    double oy = 0.0;
    double unit = 1.0;      // device pixels per screen pixel (line widths, markers): dpi / 96
    double ratio = 1.0;     // device pixels per pixel of a high-density screen (markers grow by it)
    double tiny = 0.0;      // polygons smaller than this (device pixels) are drawn as a dot; 0: 2 * unit
    double outline = 0.0;   // width of polygon outlines (device pixels); 0: one screen pixel (unit)

    QPointF toPixel(double x, double y) const { return {ox + (x - left) * scale, oy + (top - y) * scale}; }
    // The map box of a pixel rectangle.
    FeatureStore::Box mapBox(double px0, double py0, double px1, double py1) const
    {
        return {left + (px0 - ox) / scale, top - (py1 - oy) / scale, left + (px1 - ox) / scale, top - (py0 - oy) / scale};
    }
};

// Per-layer facts worked out once per draw on the calling thread, then shared by the band
// threads read-only: the value renderer's class of every dictionary entry or record.
struct LayerPlan
{
    const MapLayer *layer = nullptr;
    const FeatureStore *store = nullptr;
    int valueColumn = -1;
    std::vector<int32_t> classByCode;   // text column: class of each dictionary entry
    std::vector<int32_t> classByRecord; // number column: class of each record
    int labelColumn = -1;
    bool labels = false;
};

LayerPlan planLayer(const MapLayer &layer);

// Draws the features of the layer that meet the pixel rectangle [px0,px1) x [py0,py1) of the
// painter's device (with a margin for outlines and labels).
void paintLayer(QPainter &painter, const LayerPlan &plan, const ViewTransform &t,
                double px0, double py0, double px1, double py1);

// Draws the given records with one symbol (DrawShape).
void paintRecords(QPainter &painter, const FeatureStore &store, const std::vector<uint32_t> &records,
                  const Symbol &symbol, const ViewTransform &t);

} // namespace mapkit
