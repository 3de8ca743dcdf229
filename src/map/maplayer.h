#pragma once

#include "map/geometry.h"
#include "map/recordset.h"
#include "map/renderers.h"
#include "map/symbol.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace mapkit {

class FeatureStore;

// A layer of features read from a shapefile. Made empty; setFile() reads the file at once into
// memory (the file is not kept open). Plain C++: the map owns the layers added to it, and a
// layer owns its renderer.
//
// Changes to a layer (visibility, symbol, renderer) show at the map's next refresh().
class MapLayer
{
public:
    // Search methods of searchShape().
    enum SearchMethod {
        ExtentOverlap = 0,      // features whose bounding box meets the shape's
        PointInPolygon = 12,    // polygons that contain the point
    };

    MapLayer();
    ~MapLayer();

    // Reads a shapefile (.shp with its .shx and .dbf; .cpg for the code page). Returns valid().
    // The DBF code page comes from the .cpg file or the DBF header; a file that declares none,
    // or declares the system ANSI page (LDID 0x57), is read as Windows-1253.
    // A file that cannot be read leaves the layer not valid, with the reason in errorString();
    // a file that can be read only in part gives the features that could be read.
    bool setFile(const QString &path);
    // Takes the file other has read, and what was read of it, without reading it again: the two
    // layers share their features, which nothing changes once read. The symbol is the one setFile
    // would give; name, renderer and visibility stay this layer's own. Returns whether other's
    // file was read.
    bool shareFile(const MapLayer &other);
    QString file() const { return mFile; }
    bool valid() const { return bool(mStore); }
    QString errorString() const { return mError; }
    // Of a file that could not be read: only GDAL reads it, and the program's GDAL module is
    // missing (an installation fault rather than the file's).
    bool readerMissing() const { return mReaderMissing; }
    // Of a file that was read: the records its .shx announces, and those of them that could not
    // be read whole (a .shp cut short, a .dbf with fewer rows than the .shp, a broken record).
    // A damaged record is kept without its shape or attributes, or left out at the end.
    int announcedRecords() const { return mAnnounced; }
    int damagedRecords() const { return mDamaged; }

    // Until set: the file name without folder and extension.
    QString name() const { return mName; }
    void setName(const QString &name) { mName = name; }

    bool visible() const { return mVisible; }
    void setVisible(bool visible) { mVisible = visible; }

    // The layer's own symbol (change it in place). A new layer gets a colour of a fixed palette
    // picked by its file name; lines and points start black.
    Symbol &symbol() { return mSymbol; }
    const Symbol &symbol() const { return mSymbol; }

    // The renderer the layer draws with; null when it draws with its own symbol.
    LayerRenderer *renderer() const { return mRenderer.get(); }
    // Attaches renderer (replacing and destroying any earlier one); null removes it.
    void setRenderer(std::unique_ptr<LayerRenderer> renderer) { mRenderer = std::move(renderer); }
    void removeRenderer() { mRenderer.reset(); }

    // 21 points, 22 lines, 23 polygons; 0 for a layer that is not valid.
    int shapeType() const;
    // Area of the features; null for an empty or invalid layer.
    Rectangle extent() const;
    int recordCount() const;
    QStringList fieldNames() const;
    // The code page the attribute texts were decoded from ("CP1253", "UTF-8", ...).
    QString encoding() const;

    // All records in file order.
    Recordset records() const;

    // Searches return the matching records in file order. An expression is an attribute filter
    // of the OGR SQL dialect (otno = '12' AND per_map = '300'; quotes in literals doubled); an
    // empty expression adds no condition. A faulty expression gives an invalid record set.
    Recordset searchExpression(const QString &expression) const;
    // Features within distance (map units) of point: the nearest part of a line or point, the
    // area or the edge of a polygon.
    Recordset searchByDistance(const Point &point, double distance, const QString &expression = {}) const;
    // Method PointInPolygon: polygons containing point. Other methods are refused (invalid set).
    Recordset searchShape(const Point &point, int method, const QString &expression = {}) const;
    // Method ExtentOverlap: features whose box meets rect. Other methods are refused.
    Recordset searchShape(const Rectangle &rect, int method, const QString &expression = {}) const;

    // The data, shared with the record sets made from it; null when not valid.
    std::shared_ptr<const FeatureStore> store() const { return mStore; }

private:
    void setDefaultSymbol();
    Recordset filtered(std::vector<uint32_t> candidates, const QString &expression) const;

    QString mFile;
    QString mName;
    QString mError;
    int mAnnounced = 0;
    int mDamaged = 0;
    bool mReaderMissing = false;
    bool mVisible = true;
    Symbol mSymbol;
    std::unique_ptr<LayerRenderer> mRenderer;
    std::shared_ptr<const FeatureStore> mStore;
};

} // namespace mapkit
