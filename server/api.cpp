/*
 * Turns a request path under /api/ into JSON or a printed page. handleApi picks the resource and
 * checks the block id before it asks for any block's data. Regions, searches and single blocks are
 * answered from s.plan, while terms, terms.pdf and landuse first fetch a database row through
 * termsRow, which yields either the row or a finished error reply to pass on. Printed pages then
 * run as jobs of s.reports, a pointer that may be null, with a bounded wait.
 */
#include "api.h"

#include "reports.h"
#include "service.h"

#include "mapdata/planningdb.h"
#include "navigation/blocksearch.h"
#include "report/blockterms.h"
#include "report/termslayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <variant>

namespace urbix::serve {

namespace {

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Gives left, bottom, right, top in the plan's own coordinates; a null rectangle becomes an empty
// array, not JSON null.
QJsonArray boxArray(const mapkit::Rectangle &r)
{
    if (r.isNull())
        return {};
    return QJsonArray{r.left(), r.bottom(), r.right(), r.top()};
}

// [[south, west], [north, east]] in degrees, as web maps take bounds.
QJsonValue bounds(const Service &s, const mapkit::Rectangle &r)
{
    if (r.isNull())
        return QJsonValue();
    // CRS:84 puts longitude first, so left and right of g are longitudes, bottom and top
    // latitudes. The return below swaps them: a box from (23.7, 37.9) to (23.8, 38.0) becomes
    // [[37.9, 23.7], [38.0, 23.8]].
    const mapkit::Rectangle g = s.projections.boxFromPlan(QStringLiteral("CRS:84"), r);
    if (g.isNull())
        return QJsonValue();
    return QJsonArray{QJsonArray{g.bottom(), g.left()}, QJsonArray{g.top(), g.right()}};
}

QJsonObject regionObject(const Service &s, const RegionInfo &r)
{
    // A region without an extent gets null here, where blockObject gives an empty array for a
    // block without a box.
    return QJsonObject{{QStringLiteral("code"), r.code},
                       {QStringLiteral("name"), r.name},
                       {QStringLiteral("extent"), r.extent.isNull() ? QJsonValue() : QJsonValue(boxArray(r.extent))},
                       {QStringLiteral("bounds"), bounds(s, r.extent)}};
}

QJsonObject blockObject(const Service &s, const BlockInfo &b, bool outline)
{
    // The id goes out as a double, which holds whole numbers exactly up to 2^53.
    QJsonObject o{{QStringLiteral("id"), double(b.id)},
                  {QStringLiteral("number"), b.number},
                  {QStringLiteral("region"), QJsonObject{{QStringLiteral("code"), b.regionCode},
                                                          {QStringLiteral("name"), b.regionName}}},
                  {QStringLiteral("box"), boxArray(b.box)},
                  {QStringLiteral("bounds"), bounds(s, b.box)}};
    if (outline) {
        // The outline in degrees, [latitude, longitude] per point, for drawing it on a web map.
        QJsonArray rings;
        // fromPlan converts a flat list x, y, x, y in place, so a ring is flattened first and
        // paired up again after. A ring that fails to convert is left out, so the outline can hold
        // fewer rings than the block.
        for (const std::vector<QPointF> &ring : b.rings) {
            std::vector<double> xy;
            for (const QPointF &p : ring)
                xy.insert(xy.end(), {p.x(), p.y()});
            if (!s.projections.fromPlan(QStringLiteral("CRS:84"), xy))
                continue;
            QJsonArray points;
            for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
                points.append(QJsonArray{xy[i + 1], xy[i]});
            rings.append(points);
        }
        o.insert(QStringLiteral("outline"), rings);
    }
    return o;
}

// Nine characters at most keep the value at or below 999999999, which fits an int, so the
// conversions made after this check cannot overflow. Callers must check before they convert.
bool isPlainId(const QString &text)
{
    return !text.isEmpty() && text.size() <= 9 && isPlainDecimalNumber(text);
}

// The terms row of the block, or the answer that says why there is none. The read goes through a
// reader of the service's pool, each with its own worker process, so that a read held up by a slow
// or damaged database file holds up only its own reader; a request that finds none free within
// limits.readWaitMs (or too many waiting already) gets 503.
std::variant<PlanningRow, Reply> termsRow(const Service &s, const QString &id)
{
    // The lease is not passed to the query, but it must stay a local of this function: it lives
    // until the return and so covers the whole read.
    const PlanningReaderPool::Lease reader = s.readers.acquire(s.limits.readWaitMs);
    if (!reader)
        return Reply::busy(false);
    const PlanningRowResult row = queryFirstRow(s.plan.dataFolder(), blockTermsStatement(id));
    if (row.isValid())
        return row.value();
    // A missing row and a bad identifier get a status of their own; the other reasons share one
    // 500 whose text gives no detail.
    switch (row.failure().reason()) {
    case PlanningFailure::Reason::NoRow:
        return Reply::jsonError(404, QStringLiteral("no terms for block %1").arg(id));
    case PlanningFailure::Reason::InvalidIdentifier:
        return Reply::jsonError(400, QStringLiteral("a block is named by its number"));
    default:
        return Reply::jsonError(500, QStringLiteral("the planning database could not be read"));
    }
}

Reply terms(const Service &s, const QString &id)
{
    auto row = termsRow(s, id);
    if (auto *r = std::get_if<Reply>(&row))
        return *r;
    const QVector<TermCaption> captions = blockTermCaptions(std::get<PlanningRow>(row));
    // Captions are joined to names by label. The list follows the order of termValueLabelNames; a
    // name without a caption gets an empty text, and of two captions with one label the later
    // stands.
    QHash<QString, QString> byLabel;
    for (const TermCaption &c : captions)
        byLabel.insert(c.label, c.caption);
    QJsonArray list;
    for (const QString &name : termValueLabelNames()) {
        QJsonObject item{{QStringLiteral("label"), name}, {QStringLiteral("caption"), byLabel.value(name)}};
        // Without s.reports the five layout keys are absent from the item, while label and caption
        // still go out.
        if (s.reports) {
            const TermPlace place = s.reports->termPlaces().value(name);
            item.insert(QStringLiteral("section"), place.section);
            item.insert(QStringLiteral("title"), place.caption);
            item.insert(QStringLiteral("column"), place.column);
            item.insert(QStringLiteral("x"), place.x);
            item.insert(QStringLiteral("y"), place.y);
        }
        list.append(item);
    }
    return Reply::json(compact(QJsonObject{{QStringLiteral("id"), id.toDouble()}, {QStringLiteral("terms"), list}}));
}

Reply searchBlocks(const Service &s, const Query &q)
{
    // checkRequest has already put the names in lower case, so Region=5 passes here as region.
    for (auto it = q.params.cbegin(); it != q.params.cend(); ++it) {
        if (it.key() != QLatin1String("region") && it.key() != QLatin1String("number"))
            return Reply::jsonError(400, QStringLiteral("unknown parameter %1").arg(it.key().left(32)));
    }
    const QString code = q.value("region");
    // The order matters: toInt runs on text that isPlainId has let through, and an empty code is
    // refused there.
    if (!isPlainId(code) || !s.plan.region(code.toInt()))
        return Reply::jsonError(400, QStringLiteral("region must be the code of one of the plan's regions"));
    const QString number = q.value("number");
    if (number.isEmpty() || number.size() > 16)
        return Reply::jsonError(400, QStringLiteral("number must be a block number of 1 to 16 characters"));
    QJsonArray found;
    for (const BlockInfo &b : s.plan.searchBlocks(number, code.toInt()))
        found.append(blockObject(s, b, false));
    QJsonObject o{{QStringLiteral("blocks"), found}};
    // Finding nothing is not an error: the answer keeps its empty blocks array and gains a message
    // to show.
    if (found.isEmpty())
        o.insert(QStringLiteral("message"), blockNotFoundMessage());
    return Reply::json(compact(o));
}

} // namespace

Reply handleApi(const Service &s, const Query &q)
{
    const QString path = q.path;
    if (path == QLatin1String("/api/regions")) {
        QJsonArray list;
        for (const RegionInfo &r : s.plan.regions())
            list.append(regionObject(s, r));
        return Reply::json(compact(QJsonObject{{QStringLiteral("regions"), list}}));
    }
    if (path == QLatin1String("/api/blocks"))
        return searchBlocks(s, q);
    if (!path.startsWith(QLatin1String("/api/blocks/")))
        return Reply::jsonError(404, QStringLiteral("no such resource"));
    // 12 is the length of "/api/blocks/". "/api/blocks/123/terms" gives "123" and "terms";
    // "/api/blocks/123/" gives "123" and an empty part, which is treated as the block itself.
    // split returns at least one part, so parts[0] exists even when nothing follows the prefix.
    const QStringList parts = path.mid(12).split(QLatin1Char('/'));
    if (parts.size() > 2)
        return Reply::jsonError(404, QStringLiteral("no such resource"));
    const QString id = parts[0];
    if (!isPlainId(id))
        return Reply::jsonError(400, QStringLiteral("a block is named by its number (otcn_id)"));
    if (!q.params.isEmpty())
        return Reply::jsonError(400, QStringLiteral("this resource takes no parameters"));
    const QString what = parts.size() == 2 ? parts[1] : QString();
    if (what.isEmpty() || what == QLatin1String("extract.pdf")) {
        const std::optional<BlockInfo> block = s.plan.block(id.toLongLong());
        if (!block)
            return Reply::jsonError(404, QStringLiteral("no block %1 in the plan").arg(id));
        if (what.isEmpty())
            return Reply::json(compact(blockObject(s, *block, true)));
        if (!s.reports)
            return Reply::jsonError(503, QStringLiteral("printing is not available"));
        WindowlessReports *reports = s.reports;
        // The job captures the block and the pointer by value, so it holds no reference to this
        // function's locals. The reports object itself must outlive the job.
        const BlockInfo b = *block;
        return reports->run([reports, b] { return reports->extractPdf(b); }, s.limits.reportWaitMs);
    }
    if (what == QLatin1String("terms"))
        return terms(s, id);
    if (what == QLatin1String("terms.pdf") || what == QLatin1String("landuse")) {
        // The row is read before printing is looked at, so a block without terms gets 404 even
        // when there is no printer. The reader's lease ended inside termsRow and is not held while
        // the page waits its turn.
        auto row = termsRow(s, id);
        if (auto *r = std::get_if<Reply>(&row))
            return *r;
        if (!s.reports)
            return Reply::jsonError(503, QStringLiteral("printing is not available"));
        WindowlessReports *reports = s.reports;
        const PlanningRow terms = std::get<PlanningRow>(row);
        if (what == QLatin1String("terms.pdf"))
            return reports->run([reports, terms] { return reports->termsPdf(terms); }, s.limits.reportWaitMs);
        return reports->run([reports, terms] { return reports->landUseHtml(terms); }, s.limits.reportWaitMs);
    }
    return Reply::jsonError(404, QStringLiteral("no such resource"));
}

} // namespace urbix::serve
