/*
 * Settles which coordinate system the plan uses and moves points and boxes between it and the
 * other systems. The constructor derives a public name and a definition for the plan's system, and
 * wktOf later turns names into definitions. Both directions go through transform, which builds
 * each transformation once per thread and then reuses it. The box methods sample a rectangle's
 * edges, move the samples and take their bounds.
 */
#include "projections.h"

#include <ogr_spatialref.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace urbix::serve {

namespace {

struct TransformDeleter
{
    void operator()(OGRCoordinateTransformation *t) const { OGRCoordinateTransformation::DestroyCT(t); }
};
using Transform = std::unique_ptr<OGRCoordinateTransformation, TransformDeleter>;

// OSR's transformations are not to be shared between threads: each thread keeps its own.
Transform makeTransform(const QString &fromWkt, const QString &toWkt)
{
    OGRSpatialReference from, to;
    if (from.SetFromUserInput(fromWkt.toUtf8().constData()) != OGRERR_NONE
        || to.SetFromUserInput(toWkt.toUtf8().constData()) != OGRERR_NONE)
        return nullptr;
    // Keeps x first, as longitude or easting, even where the authority's definition puts latitude
    // first; the interleaved pairs rely on this.
    from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    to.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return Transform(OGRCreateCoordinateTransformation(&from, &to));
}

// Samples all four edges, since a straight edge can bend when moved and the corners alone would
// then miss its furthest point. With 16 steps there are 17 rounds of four points, 68 in all, the
// corners coming up twice.
std::vector<double> edgePoints(const mapkit::Rectangle &r, int steps)
{
    std::vector<double> xy;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double x = r.left() + t * r.width(), y = r.bottom() + t * r.height();
        xy.insert(xy.end(), {x, r.bottom(), x, r.top(), r.left(), y, r.right(), y});
    }
    return xy;
}

mapkit::Rectangle boundsOf(const std::vector<double> &xy)
{
    double l = INFINITY, b = INFINITY, r = -INFINITY, t = -INFINITY;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        l = std::min(l, xy[i]);
        r = std::max(r, xy[i]);
        b = std::min(b, xy[i + 1]);
        t = std::max(t, xy[i + 1]);
    }
    // Also true for an empty list, where l is still infinity and r minus infinity. A box without
    // width or height comes back as the null rectangle too.
    if (!(l < r) || !(b < t))
        return {};
    return mapkit::Rectangle(l, b, r, t);
}

} // namespace

Projections::Projections(const QString &prjText)
{
    mPlanCrs = QStringLiteral("EPSG:2100");
    OGRSpatialReference srs;
    // No text or unparsable text ends here, with the default name serving as the definition as
    // well.
    if (prjText.isEmpty() || srs.importFromWkt(prjText.toUtf8().constData()) != OGRERR_NONE) {
        mNote = QStringLiteral("the plan carries no readable .prj; its coordinates are taken as EPSG:2100");
        mPlanWkt = mPlanCrs;
        return;
    }
    const char *code = nullptr;
    if (srs.AutoIdentifyEPSG() == OGRERR_NONE)
        code = srs.GetAuthorityCode(nullptr);
    // Second try, for a .prj that carries no code of its own: compare it with the known systems.
    // The first match is the best one, and it counts only from a confidence of 70 out of 100.
    if (!code) {
        int count = 0;
        int *confidence = nullptr;
        OGRSpatialReferenceH *matches = srs.FindMatches(nullptr, &count, &confidence);
        if (matches && count > 0 && confidence[0] >= 70) {
            const char *c = OSRGetAuthorityCode(matches[0], nullptr);
            const char *name = OSRGetAuthorityName(matches[0], nullptr);
            if (c && name && QByteArray(name) == "EPSG")
                mPlanCrs = QStringLiteral("EPSG:") + QString::fromLatin1(c);
            code = c;
        }
        // The array and the confidences belong to the caller. The code's text lives inside the
        // first match, so it has to be copied into mPlanCrs before this.
        OSRFreeSRSArray(matches);
        CPLFree(confidence);
    } else {
        mPlanCrs = QStringLiteral("EPSG:") + QString::fromLatin1(code);
    }
    if (!code)
        mNote = QStringLiteral("the plan's .prj names no EPSG system; its coordinates are taken as EPSG:2100");
    mPlanWkt = code ? mPlanCrs : prjText;
}

QStringList Projections::crsList() const
{
    QStringList list{mPlanCrs};
    // Keeps Web Mercator from being listed twice when the plan itself uses it.
    if (mPlanCrs != QLatin1String("EPSG:3857"))
        list << QStringLiteral("EPSG:3857");
    return list;
}

// An exact, case-sensitive comparison with the list. "CRS:84" is not added to that list, although
// transform accepts it.
bool Projections::isSupported(const QString &crs) const
{
    return crsList().contains(crs);
}

QString Projections::wktOf(const QString &crs) const
{
    if (crs == mPlanCrs)
        return mPlanWkt;
    if (crs == QLatin1String("CRS:84"))
        return QStringLiteral("OGC:CRS84");
    return crs;
}

bool Projections::transform(const QString &from, const QString &to, std::vector<double> &xy) const
{
    if (from == to)
        return true;
    // Keyed by the two definitions and not by this object, so instances on one thread share
    // entries. A pair that could not be built is kept as null and fails at once the next time.
    thread_local std::map<std::pair<QString, QString>, Transform> transforms;
    auto key = std::make_pair(wktOf(from), wktOf(to));
    auto it = transforms.find(key);
    if (it == transforms.end())
        it = transforms.emplace(key, makeTransform(key.first, key.second)).first;
    if (!it->second)
        return false;
    // OSR wants x and y in separate arrays: 1, 2, 3, 4 becomes x = 1, 3 and y = 2, 4.
    const std::size_t n = xy.size() / 2;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = xy[2 * i];
        y[i] = xy[2 * i + 1];
    }
    std::vector<int> ok(n, 0);
    if (!it->second->Transform(int(n), x.data(), y.data(), nullptr, ok.data()))
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        // One bad point fails the whole call. Points before it are already written back, so after
        // false the contents of xy are not to be used; the box methods return a null rectangle
        // instead.
        if (!ok[i] || !std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
        xy[2 * i] = x[i];
        xy[2 * i + 1] = y[i];
    }
    return true;
}

bool Projections::toPlan(const QString &crs, std::vector<double> &xy) const
{
    return transform(crs, mPlanCrs, xy);
}

bool Projections::fromPlan(const QString &crs, std::vector<double> &xy) const
{
    return transform(mPlanCrs, crs, xy);
}

mapkit::Rectangle Projections::boxFromPlan(const QString &crs, const mapkit::Rectangle &rect) const
{
    std::vector<double> xy = edgePoints(rect, 16);
    if (!fromPlan(crs, xy))
        return {};
    return boundsOf(xy);
}

mapkit::Rectangle Projections::boxToPlan(const QString &crs, const mapkit::Rectangle &rect) const
{
    std::vector<double> xy = edgePoints(rect, 16);
    if (!toPlan(crs, xy))
        return {};
    return boundsOf(xy);
}

} // namespace urbix::serve
