// Keyed reads through the primary-key index the Jet writer writes: the row found through the index
// is the scan's (every block of a generated plan, Jet 3 and Jet 4), keys of every indexable type in
// any order, damaged index pages that cost the scan and never give a wrong row, and a file replaced
// between two reads.
#include "mapdata/jetindex.h"
#include "mapdata/planningdb.h"

#include "jetwriter.h"

#include <mdbsql.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace urbix;

Q_DECLARE_METATYPE(jet::Format)
Q_DECLARE_METATYPE(jet::Type)

namespace {

using I = std::int32_t;
using S = std::string;

// A read as text: every field with its type and value, or the reason it failed.
QString described(const PlanningRowResult &r)
{
    if (!r.isValid())
        return QStringLiteral("failure %1").arg(int(r.failure().reason()));
    QStringList parts;
    for (int i = 0; i < r.value().fieldCount(); ++i) {
        const PlanningValue v = r.value().valueAt(i);
        parts << r.value().fieldNames().at(i) + QLatin1Char('=') + v.columnType() + QLatin1Char(':')
                     + v.toText(QLocale::c());
    }
    return parts.join(QLatin1Char('\n'));
}

QString databaseIn(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kPlanningDatabaseName));
}

// Whether the statement's row is found through an index of the file (rather than by the scan).
bool foundThroughIndex(const QString &folder, const QString &statement)
{
    MdbSQL *sql = mdb_sql_init();
    QByteArray path = QFile::encodeName(databaseIn(folder));
    bool found = false;
    if (mdb_sql_open(sql, path.data()) && mdb_sql_run_query(sql, statement.toUtf8().constData()) && sql->cur_table)
        found = fetchThroughIndex(sql->cur_table, statement).has_value();
    mdb_sql_exit(sql);
    return found;
}

bool generatePlan(const QString &folder, int jet, int blocks)
{
    QProcess p;
    p.start(QStringLiteral(URBIX_BIN_DIR "/urbix-demo-plan"),
            {QStringLiteral("--out"), folder, QStringLiteral("--blocks"), QString::number(blocks),
             QStringLiteral("--jet"), QString::number(jet), QStringLiteral("--quiet")});
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The keys of a table as mdb-export lists its first column.
QList<int> firstColumn(const QString &file, const QString &table)
{
    QProcess p;
    p.start(QStringLiteral("mdb-export"), {QStringLiteral("-H"), QStringLiteral("-d"), QStringLiteral("|"), file, table});
    p.waitForFinished(60000);
    QList<int> ids;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            ids << line.split('|').first().toInt();
    }
    return ids;
}

// Changes every index page (leaf or not) of the file with damage(page bytes, page number, is leaf).
bool damageIndexPages(const QString &file, const std::function<void(QByteArray &, int, bool)> &damage)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray all = f.readAll();
    const int pageSize = all.at(0x14) == 0 ? 2048 : 4096;
    int pages = 0;
    for (int n = 1; n < all.size() / pageSize; ++n) {
        QByteArray page = all.mid(qsizetype(n) * pageSize, pageSize);
        if ((page.at(0) == 0x03 || page.at(0) == 0x04) && page.at(1) == 0x01) {
            damage(page, n, page.at(0) == 0x04);
            all.replace(qsizetype(n) * pageSize, pageSize, page);
            ++pages;
        }
    }
    return pages > 0 && f.seek(0) && f.write(all) == all.size();
}

// The offsets (from the first entry) where the entries of an index page end, from its bitmap.
QList<int> entryEnds(const QByteArray &page)
{
    const bool jet4 = page.size() == 4096;
    const int mask = jet4 ? 0x1B : 0x16, first = jet4 ? 0x1E0 : 0xF8;
    QList<int> ends;
    for (int bit = 1; bit <= page.size() - first; ++bit) {
        if (uchar(page.at(mask + bit / 8)) & (1u << (bit % 8)))
            ends << first + bit;
    }
    return ends;
}

} // namespace

class TestPlanningIndex : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyBlockOfAGeneratedPlan_data();
    void everyBlockOfAGeneratedPlan();
    void keyTypes_data();
    void keyTypes();
    void damagedIndex_data();
    void damagedIndex();
    void fileReplacedBetweenReads();

private:
    QString plan(int jet) const { return mDir.filePath(QStringLiteral("plan%1").arg(jet)); }
    QString scanned(int jet) const { return mDir.filePath(QStringLiteral("scan%1").arg(jet)); }
    QTemporaryDir mDir;
};

void TestPlanningIndex::initTestCase()
{
    QVERIFY(mDir.isValid());
    for (int jet : {3, 4}) {
        QVERIFY(generatePlan(plan(jet), jet, 1000));
        // The same file with its index pages blanked: read by the scan alone, the reference.
        QVERIFY(QDir().mkpath(scanned(jet)));
        QVERIFY(QFile::copy(databaseIn(plan(jet)), databaseIn(scanned(jet))));
        QVERIFY(damageIndexPages(databaseIn(scanned(jet)), [](QByteArray &page, int, bool) { page[0] = 0; }));
    }
}

void TestPlanningIndex::everyBlockOfAGeneratedPlan_data()
{
    QTest::addColumn<int>("jet");
    QTest::newRow("jet3") << 3;
    QTest::newRow("jet4") << 4;
}

void TestPlanningIndex::everyBlockOfAGeneratedPlan()
{
    QFETCH(int, jet);
    const QList<int> blocks = firstColumn(databaseIn(plan(jet)), QStringLiteral("ottotal"));
    QVERIFY(blocks.size() > 900);
    for (int id : blocks) {
        const auto statement = blockTermsStatement(QString::number(id));
        const PlanningRowResult indexed = queryFirstRow(plan(jet), statement);
        QVERIFY(indexed.isValid());
        if (described(indexed) != described(queryFirstRow(scanned(jet), statement)))
            QFAIL(qPrintable(QStringLiteral("block %1 differs from the scan's row").arg(id)));
        if (!foundThroughIndex(plan(jet), *statement))
            QFAIL(qPrintable(QStringLiteral("block %1 was not found through the index").arg(id)));
    }
    const QList<int> regions = firstColumn(databaseIn(plan(jet)), QStringLiteral("PERIOXES"));
    QCOMPARE(regions.size(), 28);
    for (int id : regions) {
        const auto statement = regionExtentStatement(QString::number(id));
        QCOMPARE(described(queryFirstRow(plan(jet), statement)), described(queryFirstRow(scanned(jet), statement)));
        QVERIFY(foundThroughIndex(plan(jet), *statement));
    }
    // Missing and negative ids: the same answer as the scan's (no row, or the statement refused).
    const int last = *std::max_element(blocks.begin(), blocks.end());
    for (const QString &id : {QStringLiteral("0"), QString::number(last + 1), QStringLiteral("2147483647"),
                              QStringLiteral("2147483648"), QStringLiteral("999999999999999")}) {
        const auto statement = blockTermsStatement(id);
        const PlanningRowResult r = queryFirstRow(plan(jet), statement);
        QCOMPARE(r.failure().reason(), PlanningFailure::Reason::NoRow);
        QCOMPARE(described(r), described(queryFirstRow(scanned(jet), statement)));
        QVERIFY(!foundThroughIndex(plan(jet), *statement));
    }
    for (const QString &statement : {QStringLiteral("select * from ottotal WHERE otcn_id = -1"),
                                     QStringLiteral("select * from ottotal WHERE otcn_id = -%1").arg(blocks.first())}) {
        QCOMPARE(described(queryFirstRow(plan(jet), statement)), described(queryFirstRow(scanned(jet), statement)));
    }
    QCOMPARE(queryFirstRow(plan(jet), blockTermsStatement(QStringLiteral("-5"))).failure().reason(),
             PlanningFailure::Reason::InvalidIdentifier);
}

void TestPlanningIndex::keyTypes_data()
{
    QTest::addColumn<jet::Format>("format");
    QTest::addColumn<jet::Type>("type");
    QTest::addColumn<int>("rows");
    for (jet::Format f : {jet::Format::Jet3, jet::Format::Jet4}) {
        const char *name = f == jet::Format::Jet3 ? "jet3" : "jet4";
        QTest::addRow("%s Long", name) << f << jet::Type::Long << 3000;
        QTest::addRow("%s Integer", name) << f << jet::Type::Integer << 3000;
        QTest::addRow("%s Double", name) << f << jet::Type::Double << 3000;
        QTest::addRow("%s Single", name) << f << jet::Type::Single << 3000;
        // Enough keys for a tree of three levels: leaves, index pages, the root.
        QTest::addRow("%s Long, three levels of pages", name) << f << jet::Type::Long << (f == jet::Format::Jet3 ? 150000 : 250000);
    }
}

// Keys written in shuffled order, negative ones among them: every row found through the index is
// the one asked for, ids that are not keys give no row.
void TestPlanningIndex::keyTypes()
{
    QFETCH(jet::Format, format);
    QFETCH(jet::Type, type);
    QFETCH(int, rows);
    // Key of row i: a permutation of -rows/2 ... rows*3/2 in steps of 2 (so odd values are missing).
    auto key = [rows](int i) { return (std::int64_t(i) * 7919) % rows * 2 - rows / 2 * 2; };
    jet::Database db(format);
    QVERIFY(db.addTable("t", {{"note", jet::Type::Text, 30}, {"k", type}}));
    QVERIFY(db.setPrimaryKey("t", "k"));
    auto value = [type](std::int64_t k) -> jet::Value {
        switch (type) {
        case jet::Type::Single: return float(k);
        case jet::Type::Double: return double(k);
        default: return I(k);
        }
    };
    for (int i = 0; i < rows; ++i)
        QVERIFY(db.addRow("t", {S("row " + std::to_string(i)), value(key(i))}));
    QTemporaryDir dir;
    std::string error;
    QVERIFY2(db.save(QFile::encodeName(databaseIn(dir.path())).toStdString(), &error), error.c_str());

    int probes = 0;
    for (int i = 0; i < rows; i += rows / 300 + i % 3) {
        if (key(i) < 0)
            continue;
        const QString statement = QStringLiteral("select * from t WHERE k = %1").arg(key(i));
        const PlanningRowResult r = queryFirstRow(dir.path(), statement);
        QVERIFY2(r.isValid(), qPrintable(statement));
        QCOMPARE(r.value().value(QStringLiteral("note")).toText(), QStringLiteral("row %1").arg(i));
        QVERIFY(foundThroughIndex(dir.path(), statement));
        // A key the index does not hold is looked for by the scan too (which reads the whole table):
        // a few of them.
        if (probes++ % 100 == 0) {
            const QString missing = QStringLiteral("select * from t WHERE k = %1").arg(key(i) + 1);
            QCOMPARE(queryFirstRow(dir.path(), missing).failure().reason(), PlanningFailure::Reason::NoRow);
            QVERIFY(!foundThroughIndex(dir.path(), missing));
        }
    }
    QVERIFY(probes > 100);
}

void TestPlanningIndex::damagedIndex_data()
{
    QTest::addColumn<int>("jet");
    QTest::addColumn<int>("damage");
    for (int jet : {3, 4}) {
        QTest::addRow("jet%d: index pages of another type", jet) << jet << 0;
        QTest::addRow("jet%d: leaf entries name a neighbouring row", jet) << jet << 1;
        QTest::addRow("jet%d: leaf keys changed", jet) << jet << 2;
        QTest::addRow("jet%d: index pages point at themselves", jet) << jet << 3;
        QTest::addRow("jet%d: entry bitmaps cleared", jet) << jet << 4;
        QTest::addRow("jet%d: leaf rows beyond their pages", jet) << jet << 5;
        QTest::addRow("jet%d: index pages point beyond the file", jet) << jet << 6;
        QTest::addRow("jet%d: random bytes over the index pages", jet) << jet << 7;
    }
}

// A file whose index pages are damaged reads, block by block, exactly as the scan reads it.
void TestPlanningIndex::damagedIndex()
{
    QFETCH(int, jet);
    QFETCH(int, damage);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(databaseIn(plan(jet)), databaseIn(dir.path())));
    QRandomGenerator random(20260101u + uint(damage));
    QVERIFY(damageIndexPages(databaseIn(dir.path()), [&](QByteArray &page, int number, bool leaf) {
        const QList<int> ends = entryEnds(page);
        switch (damage) {
        case 0:
            page[0] = 0x01;
            break;
        case 1:
            for (int end : ends) {
                if (leaf)
                    page[end - 1] = char(page.at(end - 1) ^ 1);   // the row number: the last byte of an entry
            }
            break;
        case 2:
            for (int end : ends) {
                if (leaf)
                    page[end - 5] = char(page.at(end - 5) ^ 0x35);   // the last byte of the key
            }
            break;
        case 3:
        case 6:
            for (int end : ends) {
                if (!leaf) {
                    const std::uint32_t to = damage == 3 ? std::uint32_t(number) : 0x00FFFFF0u;
                    for (int b = 0; b < 4; ++b)
                        page[end - 4 + b] = char(to >> (24 - 8 * b));
                }
            }
            break;
        case 4:
            for (int i = page.size() == 4096 ? 0x1B : 0x16; i < (page.size() == 4096 ? 0x1E0 : 0xF8); ++i)
                page[i] = 0;
            break;
        case 5:
            for (int end : ends) {
                if (leaf)
                    page[end - 1] = char(0xF0);
            }
            break;
        default:
            for (int k = 0; k < 40; ++k)
                page[int(random.bounded(page.size()))] = char(random.bounded(256));
            break;
        }
    }));
    const QList<int> blocks = firstColumn(databaseIn(plan(jet)), QStringLiteral("ottotal"));
    QList<int> probes{blocks.first(), blocks.at(blocks.size() / 2), blocks.last(), blocks.last() + 1};
    for (int i = 1; i < blocks.size(); i += 53)
        probes << blocks.at(i);
    for (int id : probes) {
        const auto statement = blockTermsStatement(QString::number(id));
        if (described(queryFirstRow(dir.path(), statement)) != described(queryFirstRow(scanned(jet), statement)))
            QFAIL(qPrintable(QStringLiteral("block %1 is not the scan's").arg(id)));
    }
    for (int id : {300, 313, 327, 299}) {
        const auto statement = regionExtentStatement(QString::number(id));
        QCOMPARE(described(queryFirstRow(dir.path(), statement)), described(queryFirstRow(scanned(jet), statement)));
    }
}

// Nothing read is kept between reads: a file replaced in between is read anew, with or without an index.
void TestPlanningIndex::fileReplacedBetweenReads()
{
    QTemporaryDir dir;
    const QString file = databaseIn(dir.path());
    auto write = [&](jet::Format format, int rows, const char *label, bool keyed, int skip) {
        jet::Database db(format);
        bool ok = db.addTable("ottotal", {{"otcn_id", jet::Type::Long}, {"otno", jet::Type::Text, 20}})
                  && (!keyed || db.setPrimaryKey("ottotal", "otcn_id"));
        for (int i = rows; ok && i >= 1; --i) {
            if (i != skip)
                ok = db.addRow("ottotal", {I(i), S(label) + std::to_string(i)});
        }
        QFile::remove(file);
        return ok && db.save(QFile::encodeName(file).toStdString());
    };
    auto read = [&](int id) {
        const PlanningRowResult r = queryFirstRow(dir.path(), blockTermsStatement(QString::number(id)));
        return r.isValid() ? r.value().value(QStringLiteral("otno")).toText() : QStringLiteral("no row");
    };
    QVERIFY(write(jet::Format::Jet4, 500, "A", true, 0));
    QCOMPARE(read(250), QStringLiteral("A250"));
    QVERIFY(write(jet::Format::Jet3, 4000, "B", true, 0));
    QCOMPARE(read(250), QStringLiteral("B250"));
    QCOMPARE(read(3999), QStringLiteral("B3999"));
    QVERIFY(write(jet::Format::Jet4, 300, "C", false, 0));
    QCOMPARE(read(250), QStringLiteral("C250"));
    QVERIFY(write(jet::Format::Jet4, 4000, "D", true, 250));
    QCOMPARE(read(250), QStringLiteral("no row"));
    QCOMPARE(read(251), QStringLiteral("D251"));
}

QTEST_GUILESS_MAIN(TestPlanningIndex)
#include "tst_planningindex.moc"
