#pragma once
// The coordinate systems the map service answers in: the plan's own (named by EPSG from the
// plan's .prj) and Web Mercator for web maps, the points between them moved by PROJ through
// GDAL's OSR.
#include "map/geometry.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace urbix::serve {

class Projections
{
public:
    // prjText: the plan's .prj (ESRI or OGC WKT). A .prj that names no EPSG system leaves the
    // plan's system unnamed: then only that one is offered, as "EPSG:2100" is what plans of
    // this kind use, the service says so in planCrsNote().
    explicit Projections(const QString &prjText);

    // "EPSG:2100" (or the code the .prj names).
    QString planCrs() const { return mPlanCrs; }
    QString planCrsNote() const { return mNote; }
    // Every CRS a request may name, the plan's first.
    QStringList crsList() const;
    bool isSupported(const QString &crs) const;
    bool isPlanCrs(const QString &crs) const { return crs == mPlanCrs; }

    // Moves the n points (x, y interleaved) from crs into the plan's system (toPlan) or from it
    // (fromPlan), in place; crs "CRS:84" is longitude, latitude. False when a point cannot be
    // moved.
    bool toPlan(const QString &crs, std::vector<double> &xy) const;
    bool fromPlan(const QString &crs, std::vector<double> &xy) const;

    // The bounding box in crs of the plan rectangle rect, its edges followed point by point.
    mapkit::Rectangle boxFromPlan(const QString &crs, const mapkit::Rectangle &rect) const;
    // The bounding box in the plan of rect given in crs.
    mapkit::Rectangle boxToPlan(const QString &crs, const mapkit::Rectangle &rect) const;

private:
    bool transform(const QString &from, const QString &to, std::vector<double> &xy) const;
    QString wktOf(const QString &crs) const;

    QString mPlanCrs;
    QString mPlanWkt;
    QString mNote;
};

} // namespace urbix::serve
