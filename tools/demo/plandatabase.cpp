#include "plandatabase.h"

#include "mapdata/regions.h"
#include "terms.h"

#include <QDate>
#include <QFile>

#ifdef URBIX_DEMO_HAVE_JET
#include "jet/jetwriter.h"
#endif

#include <cstdio>
#include <map>
#include <tuple>

namespace demo {

#ifdef URBIX_DEMO_HAVE_JET

namespace {

using jet::Column;
using jet::Type;

std::vector<Column> ottotalColumns()
{
    std::vector<Column> c{{"otcn_id", Type::Long}, {"otno", Type::Text, 50}};
    for (int k = 0; k < 5; ++k)
        c.push_back({"face" + std::to_string(k), Type::Double});
    for (int k = 0; k < 5; ++k)
        c.push_back({"area" + std::to_string(k), Type::Double});
    for (int k = 1; k <= 4; ++k)
        c.push_back({"artio_note" + std::to_string(k), Type::Text, 255});
    const std::vector<Column> rest{
        {"region_name", Type::Text, 255}, {"region_decree", Type::Text, 255}, {"region_notes", Type::Memo},
        {"far1", Type::Double}, {"far_note1", Type::Text, 255}, {"cover_factor", Type::Double},
        {"cover_pe", Type::Text, 255}, {"height1", Type::Double}, {"height_note1", Type::Text, 255},
        {"region_height", Type::Double}, {"far2", Type::Double}, {"far_note2", Type::Text, 255},
        {"far3", Type::Double}, {"far_note3", Type::Text, 255}, {"cover_exception", Type::Double},
        {"height2", Type::Double}, {"height_note2", Type::Text, 255}, {"density_code", Type::Integer},
        {"lu", Type::Text, 255}, {"lu_decree", Type::Text, 255}, {"lu_notes", Type::Memo},
        {"lu_file", Type::Text, 50}};
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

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

std::vector<jet::Value> ottotalRow(const Block &b, const TermsRow &t)
{
    std::vector<jet::Value> v;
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
    auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromStdString(err));
        return false;
    };
    if (!db.addTable("ottotal", ottotalColumns(), &err))
        return fail("ottotal");
    for (const Block &b : town.blocks) {
        if (!db.addRow("ottotal", ottotalRow(b, termsOf(b, zoneOf(b))), &err))
            return fail("ottotal row");
    }
    if (!db.addTable("PERIOXES", {{"PER_ID", Type::Long}, {"X1", Type::Double}, {"Y1", Type::Double},
                                  {"X2", Type::Double}, {"Y2", Type::Double}}, &err))
        return fail("PERIOXES");
    const auto regions = urbix::planningRegions();
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Box b = boxOf(town.regions[i]);
        // X1/Y1 the south-west corner, X2/Y2 the north-east: Left, Bottom, Right, Top.
        if (!db.addRow("PERIOXES", {std::int32_t(regions[i].code), b.minX, b.minY, b.maxX, b.maxY}, &err))
            return fail("PERIOXES row");
    }
    if (!db.addTable("datadate", {{"Date", Type::DateTime}}, &err))
        return fail("datadate");
    const double days = double(QDate(1899, 12, 30).daysTo(QDate(kUpdateYear, kUpdateMonth, kUpdateDay)));
    if (!db.addRow("datadate", {jet::DateTime{days}}, &err))
        return fail("datadate row");
    QFile::remove(path);
    if (!db.save(path.toStdString(), &err))
        return fail("saving the database");
    return true;
}

#else

bool writePlanDatabase(const Town &, const QString &, int, QString *)
{
    std::fprintf(stderr, "urbix-demo-plan: built without the Jet writer; no urbixdb.mdb written\n");
    return true;
}

#endif

} // namespace demo
