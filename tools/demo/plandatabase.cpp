/*
 * Turns a built town into the planning database: one row of terms per block, one extent per region
 * and a single update date. Each block passes through zoneOf and termsOf, and ottotalRow flattens
 * the result into values in column order. Tables are filled one after another in one
 * jet::Database, and the target path is touched only once they are all complete. The first failing
 * step ends the work with its name and the library's message.
 */
#include "plandatabase.h"

#include "mapdata/regions.h"
#include "terms.h"

#include <QDate>
#include <QFile>

#include "ottotalschema.h"

#include <cstdio>
#include <map>
#include <tuple>

namespace demo {

namespace {

using jet::Column;
using jet::Type;

// An absent number becomes a default-made Value, which keeps it apart from a real 0.
jet::Value val(const std::optional<double> &v)
{
    return v ? jet::Value(*v) : jet::Value();
}

jet::Value val(const std::optional<QString> &v)
{
    return v ? jet::Value(v->toStdString()) : jet::Value();
}

jet::Value val(const QString &v)
{
    return jet::Value(v.toStdString());
}

// Values carry no column names, so their order must follow ottotalColumns() exactly; a column
// added there needs its value at the same place here.
std::vector<jet::Value> ottotalRow(const Block &b, const TermsRow &t)
{
    std::vector<jet::Value> v;
    // 2 keys, 5 faces, 5 areas, 4 notes and 22 further columns make 38.
    v.reserve(38);
    v.emplace_back(std::int32_t(b.id));
    v.emplace_back(std::to_string(b.otno));
    for (const auto &f : t.face)
        v.push_back(val(f));
    for (const auto &a : t.area)
        v.push_back(val(a));
    for (const auto &n : t.artioNote)
        v.push_back(val(n));
    v.push_back(val(t.regionName));
    v.push_back(val(t.regionDecree));
    v.push_back(val(t.regionNotes));
    v.emplace_back(t.far1);
    v.push_back(val(t.farNote1));
    v.emplace_back(t.coverFactor);
    v.push_back(val(t.coverPe));
    v.emplace_back(t.height1);
    v.push_back(val(t.heightNote1));
    v.push_back(val(t.regionHeight));
    v.push_back(val(t.far2));
    v.push_back(val(t.farNote2));
    v.push_back(val(t.far3));
    v.push_back(val(t.farNote3));
    v.push_back(val(t.coverException));
    v.push_back(val(t.height2));
    v.push_back(val(t.heightNote2));
    v.emplace_back(std::int32_t(t.densityCode));
    v.push_back(val(t.lu));
    v.push_back(val(t.luDecree));
    v.push_back(val(t.luNotes));
    v.push_back(val(t.luFile));
    return v;
}

} // namespace

bool writePlanDatabase(const Town &town, const QString &path, int jetVersion, QString *error)
{
    jet::Database db(jetVersion == 4 ? jet::Format::Jet4 : jet::Format::Jet3);
    std::string err;
    // Reads err when called, so it reports what the step just before it stored there.
    auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromStdString(err));
        return false;
    };
    // Keyed as the plans' own databases are, so that a block's or a region's row is found through
    // the index.
    if (!db.addTable("ottotal", ottotalColumns(), &err) || !db.setPrimaryKey("ottotal", "otcn_id", &err))
        return fail("ottotal");
    for (const Block &b : town.blocks) {
        if (!db.addRow("ottotal", ottotalRow(b, termsOf(b, zoneOf(b))), &err))
            return fail("ottotal row");
    }
    if (!db.addTable("PERIOXES", {{"PER_ID", Type::Long}, {"X1", Type::Double}, {"Y1", Type::Double},
                                  {"X2", Type::Double}, {"Y2", Type::Double}}, &err)
        || !db.setPrimaryKey("PERIOXES", "PER_ID", &err))
        return fail("PERIOXES");
    const auto regions = urbix::planningRegions();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        // town.regions runs parallel to planningRegions(): the same index means the same region.
        const Box b = boxOf(town.regions[i]);
        // X1/Y1 the south-west corner, X2/Y2 the north-east: Left, Bottom, Right, Top.
        if (!db.addRow("PERIOXES", {std::int32_t(regions[i].code), b.minX, b.minY, b.maxX, b.maxY}, &err))
            return fail("PERIOXES row");
    }
    if (!db.addTable("datadate", {{"Date", Type::DateTime}}, &err))
        return fail("datadate");
    // Dates are stored as days since 30 December 1899; 15 June 2003 becomes 37787.
    const double days = double(QDate(1899, 12, 30).daysTo(QDate(kUpdateYear, kUpdateMonth, kUpdateDay)));
    if (!db.addRow("datadate", {jet::DateTime{days}}, &err))
        return fail("datadate row");
    // An error in any step above returns before this, leaving an earlier file at path as it was.
    QFile::remove(path);
    if (!db.save(path.toStdString(), &err))
        return fail("saving the database");
    return true;
}


} // namespace demo
