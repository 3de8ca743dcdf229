// urbix-bench-dbdamage --source FILE.mdb --db URBIX-DB --count N [--seed S] [--jobs J] [--keep DIR]
//                      [--timeout SECONDS]
//
// Makes N damaged copies of a planning database and runs each through urbix-db (one of the
// program's statements per copy, in turn), J at a time. Each copy gets one kind of damage, chosen in
// turn: random byte flips anywhere, a cut (at a page boundary or anywhere), or changed bytes in a
// table definition, a data page's row count and offsets, a usage-map row, or a long-value (Memo)
// page. What urbix-db does is sorted into: a row (exit 0), a failure it printed (exit 1; the worker's
// stops counted apart), and what must never happen: a signal or another exit status, no end within
// the timeout, or a sanitizer report from urbix-db's own process (the worker's reports are its own
// business: they end it, and urbix-db reports the file as damaged). Copies of the last kind, and a
// sample of those the worker stopped on, are kept in DIR. Deterministic for a given seed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
};

const char *const kKinds[] = {"flips", "cut", "table definition", "row offsets", "usage map", "long value"};
constexpr int kKindCount = 6;

const char *const kStatements[] = {
    "select * from datadate",
    "select * from ottotal WHERE otcn_id = 7",
    "select * from ottotal WHERE otcn_id = 999999",
    "select * from PERIOXES WHERE PER_ID = 310",
};

// Pages of the source by what they hold.
struct Pages {
    int size = 4096;
    std::vector<int> tdef, data, map, longValue;
};

Pages classify(const QByteArray &file)
{
    Pages p;
    p.size = file.at(0x14) == 0 ? 2048 : 4096;
    const int rco = p.size == 2048 ? 8 : 12;
    for (int pg = 1; pg < int(file.size() / p.size); ++pg) {
        const char *b = file.constData() + qsizetype(pg) * p.size;
        if (b[0] == 0x02)
            p.tdef.push_back(pg);
        else if (b[0] == 0x05)
            p.map.push_back(pg);
        else if (b[0] == 0x01 && b[1] == 0x01) {
            if (QByteArray(b + 4, 4) == "LVAL")
                p.longValue.push_back(pg);
            else
                p.data.push_back(pg);
        }
        (void)rco;
    }
    return p;
}

int pick(Random &r, const std::vector<int> &pages, int fallback)
{
    return pages.empty() ? fallback : pages[std::size_t(r.below(int(pages.size())))];
}

void setByte(QByteArray &f, qsizetype at, Random &r)
{
    if (at >= 0 && at < f.size())
        f[at] = char(r.below(4) == 0 ? 0xFF : r.below(256));
}

// The row-offset table of a data page: row count, then two bytes per row.
void damageRows(QByteArray &f, const Pages &p, int pg, Random &r)
{
    const qsizetype base = qsizetype(pg) * p.size;
    const int rco = p.size == 2048 ? 8 : 12;
    const int rows = int(quint8(f[base + rco])) | int(quint8(f[base + rco + 1])) << 8;
    const int span = 2 + 2 * std::min(rows + 1, 200);
    for (int i = 0, n = 1 + r.below(3); i < n; ++i)
        setByte(f, base + rco + r.below(span), r);
}

int rowOffset(const QByteArray &f, qsizetype at)
{
    return (int(quint8(f[at])) | int(quint8(f[at + 1])) << 8) & 0x1FFF;
}

// A row of a page: the bytes between its offset and the previous row's.
void damageRowBytes(QByteArray &f, const Pages &p, int pg, Random &r, int count)
{
    const qsizetype base = qsizetype(pg) * p.size;
    const int rco = p.size == 2048 ? 8 : 12;
    const int rows = int(quint8(f[base + rco])) | int(quint8(f[base + rco + 1])) << 8;
    if (rows <= 0 || rows > 1000) {
        setByte(f, base + r.below(p.size), r);
        return;
    }
    const int row = r.below(rows);
    const int start = rowOffset(f, base + rco + 2 + 2 * row);
    const int end = row == 0 ? p.size : rowOffset(f, base + rco + 2 * row);
    const int len = std::max(1, end - start);
    for (int i = 0; i < count; ++i)
        setByte(f, base + std::min(p.size - 1, start + r.below(len)), r);
}

QByteArray damage(const QByteArray &source, const Pages &p, int kind, Random &r)
{
    QByteArray f = source;
    switch (kind) {
    case 0:   // flips anywhere
        for (int i = 0, n = 1 + r.below(8); i < n; ++i) {
            const qsizetype at = qsizetype(r.next() % std::uint64_t(f.size()));
            f[at] = char(quint8(f[at]) ^ quint8(1 << r.below(8)));
        }
        break;
    case 1: {  // cut
        const int pages = int(f.size() / p.size);
        if (r.below(2) == 0)
            f.truncate(qsizetype(1 + r.below(pages - 1)) * p.size);
        else
            f.truncate(qsizetype(r.next() % std::uint64_t(f.size())));
        break;
    }
    case 2: {  // a table definition: header counts, map pointers, column descriptors
        const int pg = r.below(3) == 0 ? 2 : pick(r, p.tdef, 2);
        const qsizetype base = qsizetype(pg) * p.size;
        const int header = p.size == 2048 ? 43 : 63;
        for (int i = 0, n = 1 + r.below(3); i < n; ++i)
            setByte(f, base + (r.below(2) == 0 ? r.below(header) : header + r.below(p.size - header)), r);
        break;
    }
    case 3:   // a data page's row count and row offsets, or the bytes of one row
        if (r.below(2) == 0)
            damageRows(f, p, pick(r, p.data, 1), r);
        else
            damageRowBytes(f, p, pick(r, p.data, 1), r, 1 + r.below(4));
        break;
    case 4: {  // a usage map: the rows of the map page (page 1 in the files of our writer), or a bitmap page
        if (!p.map.empty() && r.below(3) == 0)
            setByte(f, qsizetype(pick(r, p.map, 1)) * p.size + r.below(p.size), r);
        else if (r.below(2) == 0)
            damageRowBytes(f, p, 1, r, 1 + r.below(3));
        else
            damageRows(f, p, 1, r);
        break;
    }
    case 5:   // a long-value page: the chain pointers at the start of its rows, or its offsets
        if (p.longValue.empty())
            return damage(source, p, 3, r);
        if (r.below(2) == 0)
            damageRowBytes(f, p, pick(r, p.longValue, 1), r, 1 + r.below(4));
        else
            damageRows(f, p, pick(r, p.longValue, 1), r);
        break;
    }
    return f;
}

struct Outcome {
    QString category;   // row, failure, worker stopped, CRASH, HANG, SANITIZER
    QString detail;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString source, db, keep;
    int count = 1000, jobs = 4, timeout = 60;
    std::uint64_t seed = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString a = args[i], v = args[i + 1];
        if (a == QLatin1String("--source")) source = v;
        else if (a == QLatin1String("--db")) db = v;
        else if (a == QLatin1String("--count")) count = v.toInt();
        else if (a == QLatin1String("--seed")) seed = v.toULongLong();
        else if (a == QLatin1String("--jobs")) jobs = std::max(1, v.toInt());
        else if (a == QLatin1String("--keep")) keep = v;
        else if (a == QLatin1String("--timeout")) timeout = v.toInt();
    }
    QFile in(source);
    if (source.isEmpty() || db.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: urbix-bench-dbdamage --source FILE.mdb --db URBIX-DB --count N [--seed S] [--jobs J] [--keep DIR] [--timeout S]\n");
        return 2;
    }
    const QByteArray original = in.readAll();
    const Pages pages = classify(original);
    QTemporaryDir work;
    if (!keep.isEmpty())
        QDir().mkpath(keep);

    QMap<QString, QMap<QString, int>> table;   // kind -> category -> count
    QMap<QString, int> totals;
    int keptStopped = 0;
    QElapsedTimer clock;
    clock.start();
    const QRegularExpression sanitizer(QStringLiteral("==(\\d+)==ERROR: (\\w+Sanitizer)"));

    struct Running {
        int index;
        QString kind, statement, folder;
        std::unique_ptr<QProcess> process;
        QElapsedTimer started;
    };
    std::vector<Running> running;
    int next = 0, done = 0;
    QTextStream out(stdout);
    auto finish = [&](Running &job, bool timedOut) {
        Outcome o;
        const QByteArray err = job.process->readAllStandardError();
        const qint64 pid = job.process->processId();
        if (timedOut) {
            job.process->kill();
            job.process->waitForFinished(5000);
            o = {QStringLiteral("HANG"), QString()};
        } else {
            bool ownReport = false;
            auto it = sanitizer.globalMatch(QString::fromUtf8(err));
            while (it.hasNext()) {
                const auto m = it.next();
                if (m.captured(1).toLongLong() == pid)
                    ownReport = true;
            }
            const int code = job.process->exitCode();
            if (ownReport)
                o = {QStringLiteral("SANITIZER"), QString()};
            else if (job.process->exitStatus() != QProcess::NormalExit || (code != 0 && code != 1))
                o = {QStringLiteral("CRASH"), QStringLiteral("status %1").arg(code)};
            else if (code == 0)
                o = {QStringLiteral("row"), QString()};
            else if (err.contains("the database reader stopped on this file"))
                o = {QStringLiteral("worker stopped"), QString()};
            else
                o = {QStringLiteral("failure"), QString()};
        }
        table[job.kind][o.category]++;
        totals[o.category]++;
        const bool bad = o.category == QLatin1String("HANG") || o.category == QLatin1String("CRASH")
                         || o.category == QLatin1String("SANITIZER");
        if (!keep.isEmpty() && (bad || (o.category == QLatin1String("worker stopped") && keptStopped < 50))) {
            if (!bad)
                ++keptStopped;
            const QString name = QStringLiteral("%1/%2-%3").arg(keep, o.category.replace(QLatin1Char(' '), QLatin1Char('-'))).arg(job.index, 6, 10, QLatin1Char('0'));
            QDir().mkpath(name);
            QFile::copy(job.folder + QStringLiteral("/urbixdb.mdb"), name + QStringLiteral("/urbixdb.mdb"));
            QFile note(name + QStringLiteral("/what.txt"));
            if (note.open(QIODevice::WriteOnly))
                note.write((job.kind + QLatin1Char('\n') + job.statement + QLatin1Char('\n')).toUtf8() + err.left(20000));
        }
        if (bad)
            out << "#" << job.index << " " << job.kind << ": " << o.category << " " << o.detail << '\n';
        QDir(job.folder).removeRecursively();
        ++done;
        if (done % 1000 == 0) {
            out << done << " done, " << clock.elapsed() / 1000 << " s\n";
            out.flush();
        }
    };

    while (done < count) {
        while (next < count && int(running.size()) < jobs) {
            Random r{seed * 1000003ull + std::uint64_t(next)};
            const int kind = next % kKindCount;
            Running job;
            job.index = next;
            job.kind = QString::fromLatin1(kKinds[kind]);
            job.statement = QString::fromLatin1(kStatements[(next / kKindCount) % 4]);
            job.folder = work.filePath(QString::number(next));
            QDir().mkpath(job.folder);
            QFile f(job.folder + QStringLiteral("/urbixdb.mdb"));
            if (!f.open(QIODevice::WriteOnly) || f.write(damage(original, pages, kind, r)) < 0)
                return 1;
            f.close();
            job.process = std::make_unique<QProcess>();
            job.process->setProcessChannelMode(QProcess::SeparateChannels);
            job.process->setStandardOutputFile(QProcess::nullDevice());
            job.process->start(db, {job.folder, job.statement});
            job.started.start();
            running.push_back(std::move(job));
            ++next;
        }
        for (std::size_t i = 0; i < running.size();) {
            Running &job = running[i];
            const bool ended = job.process->waitForFinished(1);
            if (!ended && job.process->state() != QProcess::NotRunning && job.started.elapsed() < timeout * 1000) {
                ++i;
                continue;
            }
            finish(job, !ended && job.process->state() != QProcess::NotRunning);
            running.erase(running.begin() + std::ptrdiff_t(i));
        }
    }

    out << "\nsource\t" << source << "\ncopies\t" << count << "\nseconds\t" << clock.elapsed() / 1000 << "\n\n";
    const QStringList cats = {QStringLiteral("row"), QStringLiteral("failure"), QStringLiteral("worker stopped"),
                              QStringLiteral("CRASH"), QStringLiteral("HANG"), QStringLiteral("SANITIZER")};
    out << "damage";
    for (const QString &c : cats)
        out << '\t' << c;
    out << '\n';
    for (int k = 0; k < kKindCount; ++k) {
        const QString kind = QString::fromLatin1(kKinds[k]);
        out << kind;
        for (const QString &c : cats)
            out << '\t' << table[kind].value(c);
        out << '\n';
    }
    out << "all";
    for (const QString &c : cats)
        out << '\t' << totals.value(c);
    out << '\n';
    return totals.value(QStringLiteral("CRASH")) + totals.value(QStringLiteral("HANG")) + totals.value(QStringLiteral("SANITIZER")) > 0 ? 1 : 0;
}
