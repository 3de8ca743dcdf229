// urbix-bench-db [--blocks N]... [--format jet3|jet4|both] [--runs R] [--keep FOLDER] [--no-index]
//
// Writes a table ottotal of N blocks (every field of the program filled, Greek texts, a short and a
// long Memo, as a realistic plan holds them), the 28 regions of PERIOXES after it, and datadate,
// both keyed tables with their primary-key index as the plans' databases have them (--no-index:
// without, read by the scan), reports the file size and the write time, then times queryFirstRow
// for the first, the middle and the last block, the slowest of 20 blocks spread over the table, and
// a region's row (median of R runs, warm file cache), and the whole urbix-db process reading the
// last block; then the first and the last block read in process (without the reader process), the
// checks made before each read, the start of a reader process, and the last block found by the scan
// (by a Text column no index covers). Defaults: --blocks 3000 --blocks 100000 --format both --runs 9.
#include "demo/ottotalschema.h"
#include "jetwriter.h"
#include "mapdata/planningcheck.h"
#include "mapdata/planningdb.h"
#include "mapdata/planningfile.h"
#include "mapdata/planningreader.h"
#include "timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

using I = std::int32_t;
using S = std::string;

std::vector<jet::Value> blockRow(int i)
{
    const int region = 300 + i % 28;
    const S regionName = "ΠΕΡΙΟΧΗ " + std::to_string(i % 28 + 1) + " - ΠΑΡΑΛΙΑΚΗ ΖΩΝΗ";
    const S luNotes = "Επιτρέπονται κατοικίες, ξενώνες, γραφεία, καταστήματα και εστιατόρια έως 500 τ.μ. "
                      "Απαγορεύονται οι βιομηχανικές χρήσεις και οι αποθήκες άνω των 200 τ.μ. "
                      "Για τα γήπεδα του Ο.Τ. "
                      + std::to_string(i) + " ισχύουν οι ειδικοί όροι της απόφασης.";
    return {I(i + 1), S(std::to_string(i % 400 + 1)),
            10.0, 8.5, 6.0, jet::Value(), jet::Value(), 250.0, 200.0, 150.0, jet::Value(), jet::Value(),
            S("Για γήπεδα άρτια πριν από τις 12.9.1979"), S("Για γήπεδα άρτια πριν από τις 31.12.1923"),
            jet::Value(), jet::Value(), regionName, S("Β.Δ. 12.3.1958 (ΦΕΚ 45/Δ/1958)"),
            S("Περιοχή " + std::to_string(region) + ": ισχύουν οι όροι του διατάγματος."),
            0.8, S("Για όλα τα γήπεδα"), 60.0, S("Π.Ε. 40%"), 11.0, S("με στέγη"), 11.0,
            1.2, S("Για γωνιακά γήπεδα"), 0.6, S("Για γήπεδα κάτω των 200 τ.μ."), 70.0, 7.5,
            S("Για κτίρια με πυλωτή"), I(1 + i % 2), S("Γενική κατοικία"), S("ΦΕΚ 166/Δ/1987"), luNotes,
            S("lu" + std::to_string(i + 1))};
}

using benchtiming::median;

using Read = urbix::PlanningRowResult (*)(const QString &, const QString &);

// Median time of reading the row keyed id by statement (a block or a region), checked to be that row;
// through the reader process (queryFirstRow) unless read says otherwise.
double medianMs(const QString &folder, int id, int runs, bool *ok, bool region = false, Read read = &urbix::queryFirstRow)
{
    std::vector<double> times;
    const QString key = region ? QStringLiteral("PER_ID") : QStringLiteral("otcn_id");
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        const QString text = QString::number(id);
        const urbix::PlanningRowResult row
            = read(folder, *(region ? urbix::regionExtentStatement(text) : urbix::blockTermsStatement(text)));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!row.isValid() || row.value().value(key).toNumber() != id)
            *ok = false;
    }
    return median(times);
}

// Median time of reading the last block by the scan (through the reader process): found by its
// lu_file, a Text column no index covers, so every block before it is read and compared.
double scanMs(const QString &folder, int blocks, int runs, bool *ok)
{
    std::vector<double> times;
    const QString statement = QStringLiteral("select * from ottotal where lu_file = 'lu%1'").arg(blocks);
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        const urbix::PlanningRowResult row = urbix::queryFirstRow(folder, statement);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!row.isValid() || row.value().value(QStringLiteral("otcn_id")).toNumber() != blocks)
            *ok = false;
    }
    return median(times);
}

// Median time of the whole urbix-db process (start to exit) printing block id.
double processMs(const QString &folder, int id, int runs, bool *ok)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/urbix-db");
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QProcess p;
        QElapsedTimer timer;
        timer.start();
        p.start(program, {folder, *urbix::blockTermsStatement(QString::number(id))});
        p.waitForFinished(60000);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        const QString output = QString::fromUtf8(p.readAllStandardOutput());
        if (p.exitCode() != 0 || !output.startsWith(QStringLiteral("otcn_id\tlong\t%1\n").arg(id)))
            *ok = false;
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    std::vector<int> sizes;
    QString formats = QStringLiteral("both");
    QString keep;
    int runs = 9;
    bool indexed = true;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--blocks") && v.toInt() > 0) {
            sizes.push_back(v.toInt());
            ++i;
        } else if (a == QLatin1String("--format") && !v.isEmpty()) {
            formats = v;
            ++i;
        } else if (a == QLatin1String("--runs") && v.toInt() > 0) {
            runs = v.toInt();
            ++i;
        } else if (a == QLatin1String("--keep") && !v.isEmpty()) {
            keep = v;
            ++i;
        } else if (a == QLatin1String("--no-index")) {
            indexed = false;
        } else {
            std::fprintf(stderr, "usage: urbix-bench-db [--blocks N]... [--format jet3|jet4|both] [--runs R] [--keep FOLDER]"
                                 " [--no-index]\n");
            return 2;
        }
    }
    if (sizes.empty())
        sizes = {3000, 100000};
    std::vector<jet::Format> list;
    if (formats != QLatin1String("jet4"))
        list.push_back(jet::Format::Jet3);
    if (formats != QLatin1String("jet3"))
        list.push_back(jet::Format::Jet4);

    QTemporaryDir temp;
    const QString root = keep.isEmpty() ? temp.path() : keep;
    QTextStream out(stdout);
    out << "format\tblocks\tfile bytes\tMiB\twrite s\tquery first ms\tquery middle ms\tquery last ms"
           "\tslowest of 20 ms\tregion ms\turbix-db last ms\tin process first ms\tin process last ms\tchecks ms"
           "\treader start ms\tlast by the scan ms\n";
    bool allOk = true;
    for (const int blocks : sizes) {
        for (const jet::Format format : list) {
            const QString name = QStringLiteral("%1-%2").arg(format == jet::Format::Jet3 ? "jet3" : "jet4").arg(blocks);
            const QString folder = root + QLatin1Char('/') + name;
            QDir().mkpath(folder);
            const QString file = folder + QStringLiteral("/urbixdb.mdb");

            QElapsedTimer timer;
            timer.start();
            jet::Database db(format);
            std::string error;
            bool ok = db.addTable("ottotal", demo::ottotalColumns(), &error)
                      && (!indexed || db.setPrimaryKey("ottotal", "otcn_id", &error))
                      && db.addTable("datadate", {{"Date", jet::Type::DateTime}}, &error)
                      && db.addRow("datadate", {jet::DateTime{37787}}, &error);
            for (int i = 0; ok && i < blocks; ++i)
                ok = db.addRow("ottotal", blockRow(i), &error);
            // The regions after the blocks, as the demo plan writes them: a scan passes every block first.
            ok = ok
                 && db.addTable("PERIOXES", {{"PER_ID", jet::Type::Long}, {"X1", jet::Type::Double}, {"Y1", jet::Type::Double},
                                             {"X2", jet::Type::Double}, {"Y2", jet::Type::Double}}, &error)
                 && (!indexed || db.setPrimaryKey("PERIOXES", "PER_ID", &error));
            for (int r = 0; ok && r < 28; ++r)
                ok = db.addRow("PERIOXES", {I(300 + r), 1000.0 * r, 2000.0, 1000.0 * r + 900.0, 2900.0}, &error);
            ok = ok && db.save(QFile::encodeName(file).toStdString(), &error);
            if (!ok) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), error.c_str());
                return 1;
            }
            const double writeSeconds = double(timer.nsecsElapsed()) / 1e9;
            const qint64 bytes = QFileInfo(file).size();
            urbix::queryFirstRow(folder, urbix::blockTermsStatement(QStringLiteral("1")));   // warm the cache
            bool queriesOk = true;
            const double first = medianMs(folder, 1, runs, &queriesOk);
            const double middle = medianMs(folder, blocks / 2, runs, &queriesOk);
            const double last = medianMs(folder, blocks, runs, &queriesOk);
            double slowest = 0;
            for (int k = 1; k <= 20; ++k)
                slowest = std::max(slowest, medianMs(folder, int(std::int64_t(blocks) * k / 20 - k % 7), runs, &queriesOk));
            const double region = medianMs(folder, 314, runs, &queriesOk, true);
            const double process = processMs(folder, blocks, runs, &queriesOk);
            // The same reads without the reader process, the checks made in process before each read,
            // and a reader's start (stopped, then the first block read on a fresh one, less a warm read).
            const double firstHere = medianMs(folder, 1, runs, &queriesOk, false, &urbix::queryFirstRowInProcess);
            const double lastHere = medianMs(folder, blocks, runs, &queriesOk, false, &urbix::queryFirstRowInProcess);
            std::vector<double> checks, starts;
            for (int r = 0; r < runs; ++r) {
                QElapsedTimer t;
                t.start();
                const auto planningFile = urbix::findPlanningFile(folder);
                queriesOk = queriesOk && planningFile.isValid()
                            && urbix::checkPlanningTables(planningFile.value()).reason() == urbix::PlanningFailure::Reason::None;
                checks.push_back(double(t.nsecsElapsed()) / 1e6);
                urbix::stopPlanningReader();
                t.restart();
                queriesOk = queriesOk && urbix::queryFirstRow(folder, *urbix::blockTermsStatement(QStringLiteral("1"))).isValid();
                starts.push_back(double(t.nsecsElapsed()) / 1e6 - first);
            }
            const double scan = scanMs(folder, blocks, runs, &queriesOk);
            allOk = allOk && queriesOk;
            out << name.section(QLatin1Char('-'), 0, 0) << '\t' << blocks << '\t' << bytes << '\t'
                << QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) << '\t' << QString::number(writeSeconds, 'f', 2)
                << '\t' << QString::number(first, 'f', 2) << '\t' << QString::number(middle, 'f', 2) << '\t'
                << QString::number(last, 'f', 2) << '\t' << QString::number(slowest, 'f', 2) << '\t'
                << QString::number(region, 'f', 2) << '\t' << QString::number(process, 'f', 1) << '\t'
                << QString::number(firstHere, 'f', 2) << '\t' << QString::number(lastHere, 'f', 2) << '\t'
                << QString::number(median(checks), 'f', 3) << '\t' << QString::number(median(starts), 'f', 1) << '\t'
                << QString::number(scan, 'f', 1) << (queriesOk ? "" : "\tWRONG ROW") << '\n';
            out.flush();
        }
    }
    return allOk ? 0 : 1;
}
