#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// Tiny shapefiles written with OGR for the tests.
namespace fixtures {

struct FieldDef
{
    QByteArray name;
    enum Type { Text, Integer, Real } type = Text;
    int width = 0;
};

struct Feature
{
    QByteArray wkt;                 // empty: a feature without geometry (a null shape)
    std::vector<QVariant> values;   // per field; an invalid QVariant leaves the field unset;
                                    // a QByteArray is written as raw bytes
};

// Writes dir/name.shp with its .shx and .dbf. geometryType is an OGRwkbGeometryType.
// encoding: passed as the ENCODING creation option ("" = texts written as given, no .cpg);
// a null QString leaves GDAL's default. Returns the .shp path, or an empty text on failure.
QString writeShapefile(const QString &dir, const QString &name, int geometryType,
                       const std::vector<FieldDef> &fields, const std::vector<Feature> &features,
                       const QString &encoding = QString());

// Sets the language driver byte (LDID) of a .dbf.
bool setLdid(const QString &dbfPath, unsigned char ldid);

// The standard test plan in dir: "blocks" (polygons, one with a hole, one null shape), "roads"
// (lines) and "poles" (points). Returns false on failure.
bool writePlan(const QString &dir);

} // namespace fixtures
