#pragma once

#include "geometry.h"
#include "vectortext.h"

#include <QString>

#include <memory>
#include <vector>

class GDALDataset;
class OGRFeature;
class OGRGeometry;
class OGRLayer;

namespace demo {

// How a layer stores its text fields.
enum class TextEncoding {
    Cp1253WithCpg, // Windows-1253 with a .cpg saying 1253
    Undeclared     // Windows-1253 bytes, no .cpg and no code-page mark, as in many real plans
};

enum class FieldKind { Integer, Real, Text };

struct FieldDef
{
    const char *name;
    FieldKind kind;
    int width;
    int precision = 0;
};

enum class ShapeKind { Point, Line, Polygon };

// One shapefile in the Greek grid, written feature by feature through OGR. Errors are kept:
// after the first one, calls do nothing and errorString() says what failed.
class ShapeWriter
{
public:
    ShapeWriter(const QString &folder, const QString &baseName, ShapeKind kind,
                const std::vector<FieldDef> &fields, TextEncoding encoding = TextEncoding::Cp1253WithCpg);
    ~ShapeWriter();

    bool isValid() const { return mError.isEmpty(); }
    QString errorString() const { return mError; }
    std::size_t count() const { return mCount; }

    void setInt(int field, int value);
    void setReal(int field, double value);
    void setText(int field, const QString &value);   // empty text is written as an empty field

    // Each adds one feature with the fields set since the last one (unset fields are null).
    void addPoint(Pt p);
    void addLine(const Line &line);
    void addLines(const std::vector<Line> &lines);
    void addRing(const Ring &ring);                       // a polygon without holes
    void addPolygons(const std::vector<Polygon> &polygons);

    bool close();

private:
    void write(OGRGeometry *geometry);

    QString mFolder, mBaseName;
    TextEncoding mEncoding;
    GDALDataset *mDataset = nullptr;
    OGRLayer *mLayer = nullptr;
    OGRFeature *mFeature = nullptr;
    std::size_t mCount = 0;
    QString mError;
};

} // namespace demo
