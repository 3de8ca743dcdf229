// The database reader process: damaged files give FileDamaged and leave the program able to read the
// next file; a worker that crashes, hangs, swallows memory, leaves, talks nonsense or is killed from
// outside is replaced; rows come back through it exactly as read in process.
#include "mapdata/planningcheck.h"
#include "mapdata/planningdb.h"
#include "mapdata/planningfile.h"
#include "mapdata/planningreader.h"

#include "jetwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <functional>
#include <latch>
#include <set>
#include <thread>
#include <sys/types.h>
#include <unistd.h>

using namespace urbix;
using Reason = PlanningFailure::Reason;

Q_DECLARE_METATYPE(PlanningFailure::Reason)

namespace {

const QString kData = QStringLiteral(URBIX_TEST_SOURCE_DIR "/data/mdb/");
const QString kTestWorker = QStringLiteral(URBIX_TEST_BIN_DIR "/urbix-dbworker-test");

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A plan database of the Jet writer: 400 blocks over several data pages, block 7 with a Memo long
// enough for a chain of long-value rows, the regions and the update date.
QByteArray writerPlan(jet::Format format)
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("p.mdb"))).toStdString();
    jet::Database db(format);
    bool ok = db.addTable("ottotal", {{"otcn_id", jet::Type::Long}, {"otno", jet::Type::Text, 50}, {"lu_notes", jet::Type::Memo}})
              && db.addTable("PERIOXES", {{"PER_ID", jet::Type::Long}, {"X1", jet::Type::Double}, {"Y1", jet::Type::Double}})
              && db.addTable("datadate", {{"Date", jet::Type::DateTime}});
    std::string longText;
    for (int i = 0; i < 600; ++i)
        longText += "Χρήσεις γης του τετραγώνου. ";
    for (int i = 1; ok && i <= 400; ++i)
        ok = db.addRow("ottotal", {std::int32_t(i), std::string("ΟΤ ") + std::to_string(i),
                                   i == 7 ? longText : std::string("σύντομο")});
    ok = ok && db.addRow("PERIOXES", {std::int32_t(300), 470000.25, 4200000.5}) && db.addRow("datadate", {jet::DateTime{37787}})
         && db.save(path);
    return ok ? readBytes(dir.filePath(QStringLiteral("p.mdb"))) : QByteArray();
}

// Where things lie in a file, found the way the library finds them.
struct Jet {
    QByteArray &b;
    bool jet4() const { return b.at(0x14) == 1; }
    int pageSize() const { return jet4() ? 4096 : 2048; }
    int rowCountOffset() const { return jet4() ? 12 : 8; }
    int pages() const { return int(b.size() / pageSize()); }
    qsizetype at(int page, int offset) const { return qsizetype(page) * pageSize() + offset; }
    unsigned u16(qsizetype at) const { return quint8(b[at]) | unsigned(quint8(b[at + 1])) << 8; }
    std::uint32_t u32(qsizetype at) const { return u16(at) | std::uint32_t(u16(at + 2)) << 16; }
    void put16(qsizetype at, unsigned v) { b[at] = char(v & 0xFF); b[at + 1] = char(v >> 8); }
    void put32(qsizetype at, std::uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); }

    // The definition page of the table with this many columns.
    int definitionWithColumns(int columns) const
    {
        for (int p = 1; p < pages(); ++p) {
            if (b[at(p, 0)] == 0x02 && int(u16(at(p, jet4() ? 45 : 25))) == columns)
                return p;
        }
        return -1;
    }
    std::vector<int> dataPagesOf(int definition) const
    {
        std::vector<int> out;
        for (int p = 1; p < pages(); ++p) {
            if (b[at(p, 0)] == 0x01 && b[at(p, 1)] == 0x01 && int(u32(at(p, 4))) == definition)
                out.push_back(p);
        }
        return out;
    }
    int usageMapPointerOffset() const { return jet4() ? 55 : 35; }
    int realIndexCountOffset() const { return jet4() ? 51 : 31; }
    // A long-value row that points on to a next one: its page-row address.
    std::uint32_t chainedLongValueRow() const
    {
        for (int p = 1; p < pages(); ++p) {
            if (b[at(p, 0)] != 0x01 || b.mid(at(p, 4), 4) != "LVAL")
                continue;
            const unsigned rows = u16(at(p, rowCountOffset()));
            for (unsigned r = 0; r < rows; ++r) {
                const int start = int(u16(at(p, rowCountOffset() + 2 + 2 * int(r))) & 0x1FFF);
                if (u32(at(p, start)) != 0)
                    return std::uint32_t(p) << 8 | r;
            }
        }
        return 0;
    }
};

using Damage = std::function<void(Jet &)>;

QByteArray damaged(const QByteArray &good, const Damage &damage)
{
    QByteArray copy = good;
    Jet jet{copy};
    damage(jet);
    return copy;
}

// The catalog's used-pages map pointer names a row its page does not have.
void catalogMapRow(Jet &j) { j.b[j.at(2, j.usageMapPointerOffset())] = char(0x81); }
// ottotal's used-pages map row made empty: its start moved to the end of the row before it.
void emptyTableMap(Jet &j)
{
    const int def = j.definitionWithColumns(3);
    const std::uint32_t pointer = j.u32(j.at(def, j.usageMapPointerOffset()));
    const int page = int(pointer >> 8), row = int(pointer & 0xFF);
    const unsigned end = row == 0 ? unsigned(j.pageSize()) : j.u16(j.at(page, j.rowCountOffset() + 2 * row)) & 0x1FFF;
    j.put16(j.at(page, j.rowCountOffset() + 2 + 2 * row), end);
}
// A data page of ottotal that counts tens of thousands of rows.
void rowCount(Jet &j)
{
    const std::vector<int> pages = j.dataPagesOf(j.definitionWithColumns(3));
    j.b[j.at(pages.at(1), j.rowCountOffset() + 1)] = char(0xFF);
}
// The row offsets of a data page pointing past the page.
void rowOffsets(Jet &j)
{
    const std::vector<int> pages = j.dataPagesOf(j.definitionWithColumns(3));
    for (int r = 0; r < 4; ++r)
        j.put16(j.at(pages.at(1), j.rowCountOffset() + 2 + 2 * r), 0x1FF0 - unsigned(r));
}
// ottotal's definition counts more real indexes than any page holds.
void indexCount(Jet &j) { j.put32(j.at(j.definitionWithColumns(3), j.realIndexCountOffset()), 0x00FFFFFF); }
// otcn_id, a Long, not marked as a fixed column.
void numberNotFixed(Jet &j)
{
    const int def = j.definitionWithColumns(3);
    const int first = j.jet4() ? 63 : 43;   // no real indexes in the writer's files
    j.b[j.at(def, first + (j.jet4() ? 15 : 13))] = char(quint8(j.b[j.at(def, first + (j.jet4() ? 15 : 13))]) & ~1u);
}
// The first chained long-value row of block 7's Memo points back at itself.
void memoLoop(Jet &j)
{
    const std::uint32_t row = j.chainedLongValueRow();
    QVERIFY(row != 0);
    const int page = int(row >> 8);
    const int start = int(j.u16(j.at(page, j.rowCountOffset() + 2 + 2 * int(row & 0xFF))) & 0x1FFF);
    j.put32(j.at(page, start), row);
}
// The map of the first data page of the catalog names pages far past the end of the file.
void mapPastEnd(Jet &j)
{
    const std::uint32_t pointer = j.u32(j.at(2, j.usageMapPointerOffset()));
    const int page = int(pointer >> 8), row = int(pointer & 0xFF);
    const int start = int(j.u16(j.at(page, j.rowCountOffset() + 2 + 2 * row)) & 0x1FFF);
    j.put32(j.at(page, start + 1), std::uint32_t(j.pages() + 1000));
}

// ottotal's definition goes on over pages more definition pages appended to the file (their
// content empty: the definition's own counts end on its first page).
QByteArray chainedDefinition(const QByteArray &good, int pages)
{
    QByteArray copy = good;
    Jet j{copy};
    const int def = j.definitionWithColumns(3);
    int previous = def;
    for (int k = 0; k < pages; ++k) {
        const int next = j.pages();
        copy.append(QByteArray(j.pageSize(), '\0'));
        copy[j.at(next, 0)] = 0x02;
        copy[j.at(next, 1)] = 0x01;
        j.put32(j.at(previous, 4), std::uint32_t(next));
        previous = next;
    }
    return copy;
}

const QString kBlock = QStringLiteral("select * from ottotal WHERE otcn_id = 7");
const QString kMissingBlock = QStringLiteral("select * from ottotal WHERE otcn_id = 999999");
const QString kDate = QStringLiteral("select * from datadate");

} // namespace

class TestPlanningReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void damagedFiles_data();
    void damagedFiles();
    void libraryStopsTheWorker_data();
    void libraryStopsTheWorker();
    void randomFlips_data();
    void randomFlips();
    void sameRowsAsInProcess();
    void workerKeepsNothingOpen();
    void workerKilledFromOutside();
    void workerFaults_data();
    void workerFaults();
    void workerMissing();
    void stalledRead_data();
    void stalledRead();
    void versionReadUnsigned();
    void definitionChain_data();
    void definitionChain();
    void poolReadsAtOnce();
    void poolFaultStaysInItsReader_data();
    void poolFaultStaysInItsReader();
    void poolWaitIsBounded_data();
    void poolWaitIsBounded();

private:
    bool goodReadWorks();
    QTemporaryDir mDir;
    QString mGood;
    QByteArray mJet3, mJet4, mJackcess;
};

void TestPlanningReader::initTestCase()
{
    mJet3 = writerPlan(jet::Format::Jet3);
    mJet4 = writerPlan(jet::Format::Jet4);
    mJackcess = readBytes(kData + QStringLiteral("urbixdb.mdb"));
    QVERIFY(!mJet3.isEmpty() && !mJet4.isEmpty() && !mJackcess.isEmpty());
    mGood = mDir.filePath(QStringLiteral("good"));
    QVERIFY(QDir().mkpath(mGood));
    QVERIFY(writeFile(mGood + QStringLiteral("/urbixdb.mdb"), mJet4));
    // Every damage below is made on files that read well to begin with.
    for (const QByteArray *plan : {&mJet3, &mJet4}) {
        QTemporaryDir d;
        QVERIFY(writeFile(d.filePath(QStringLiteral("urbixdb.mdb")), *plan));
        const PlanningRowResult row = queryFirstRow(d.path(), kBlock);
        QVERIFY2(row.isValid(), qPrintable(row.errorString()));
        QCOMPARE(row.value().value(QStringLiteral("lu_notes")).toText().size(), 600 * 28);
    }
}

void TestPlanningReader::cleanup()
{
    setPlanningReaderSettings(PlanningReaderSettings());
}

bool TestPlanningReader::goodReadWorks()
{
    const PlanningRowResult row = queryFirstRow(mGood, kBlock);
    return row.isValid() && row.value().value(QStringLiteral("otno")).toText() == QStringLiteral("ΟΤ 7");
}

void TestPlanningReader::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("definition");   // damage in a definition or map: FileDamaged
    struct Case {
        const char *name;
        Damage damage;
        QString statement;
        bool definition;
    };
    // The rows of the data pages are not checked in process (that would read the whole table on
    // every read): there the library decides, and gives no row or ends the worker.
    const std::vector<Case> cases = {
        {"catalog map names a missing row", catalogMapRow, kDate, true},
        {"table map empty", emptyTableMap, kMissingBlock, true},
        {"rows counted past the page", rowCount, kMissingBlock, false},
        {"row offsets past the page", rowOffsets, kMissingBlock, false},
        {"index count past the definition", indexCount, kBlock, true},
        {"number column not fixed", numberNotFixed, kBlock, true},
        {"Memo chain loops", memoLoop, kBlock, true},
        {"map names pages past the end", mapPastEnd, kDate, true},
    };
    for (const auto &[plan, format] : {std::pair{&mJet3, "Jet 3"}, std::pair{&mJet4, "Jet 4"}}) {
        for (const Case &c : cases)
            QTest::addRow("%s, %s", format, c.name) << damaged(*plan, c.damage) << c.statement << c.definition;
        QTest::addRow("%s, cut inside a page", format) << plan->left(plan->size() / 2 + 100) << kDate << true;
        const int page = plan->at(0x14) == 1 ? 4096 : 2048;
        QTest::addRow("%s, cut to whole pages", format) << plan->left(plan->size() / 2 / page * page) << kBlock << true;
    }
    QTest::addRow("Jackcess, catalog map names a missing row") << damaged(mJackcess, catalogMapRow) << kDate << true;
}

// Each damage gives a typed failure (FileDamaged, naming the file, for every damage found before the
// library reads), and the next read of a good file works.
void TestPlanningReader::damagedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, statement);
    QFETCH(bool, definition);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("urbixdb.mdb")), content));
    const PlanningRowResult result = queryFirstRow(dir.path(), statement);
    QVERIFY2(!result.isValid(), "a damaged file gave a row");
    if (definition) {
        QCOMPARE(result.failure().reason(), Reason::FileDamaged);
        QVERIFY(result.errorString().contains(dir.path()));
    } else {
        QVERIFY(result.failure().reason() == Reason::FileDamaged || result.failure().reason() == Reason::NoRow);
    }
    QVERIFY(goodReadWorks());
}

void TestPlanningReader::libraryStopsTheWorker_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("statement");
    QTest::newRow("Jet 3, catalog map") << damaged(mJet3, catalogMapRow) << kDate;
    QTest::newRow("Jet 4, catalog map") << damaged(mJet4, catalogMapRow) << kDate;
    QTest::newRow("Jackcess, catalog map") << damaged(mJackcess, catalogMapRow) << kDate;
    QTest::newRow("Jet 3, table map empty") << damaged(mJet3, emptyTableMap) << kMissingBlock;
    QTest::newRow("Jet 4, table map empty") << damaged(mJet4, emptyTableMap) << kMissingBlock;
}

// Without the checks in process, the same files reach the library in the worker, which ends there;
// the read still gives FileDamaged, and a fresh worker reads the next file.
void TestPlanningReader::libraryStopsTheWorker()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, statement);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("urbixdb.mdb")), content));
    const long long before = planningReaderProcessId();
    const PlanningRowResult result = readThroughWorker(dir.path(), statement);
    QVERIFY(!result.isValid());
    QCOMPARE(result.failure().reason(), Reason::FileDamaged);
    QVERIFY2(result.errorString().endsWith(readerStoppedReason()), qPrintable(result.errorString()));
    QCOMPARE(planningReaderProcessId(), 0);
    QVERIFY(goodReadWorks());
    QVERIFY(planningReaderProcessId() != 0 && planningReaderProcessId() != before);
}

void TestPlanningReader::randomFlips_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("statement");
    const QString statements[] = {kDate, kBlock, kMissingBlock, QStringLiteral("select * from PERIOXES WHERE PER_ID = 300")};
    for (const auto &[plan, format] : {std::pair{&mJet3, "Jet 3"}, std::pair{&mJet4, "Jet 4"}}) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            QByteArray copy = *plan;
            std::uint64_t s = seed * 0x9E3779B97F4A7C15ull;
            auto next = [&s] {
                s ^= s << 13;
                s ^= s >> 7;
                s ^= s << 17;
                return s;
            };
            for (int i = 0, n = 1 + int(next() % 16); i < n; ++i) {
                const qsizetype at = qsizetype(next() % std::uint64_t(copy.size()));
                copy[at] = char(quint8(copy[at]) ^ quint8(1u << (next() % 8)));
            }
            QTest::addRow("%s, seed %d", format, int(seed)) << copy << statements[seed % 4];
        }
    }
}

// Whatever the flips do, the read ends with a row or a typed failure, and the program reads on.
void TestPlanningReader::randomFlips()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, statement);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("urbixdb.mdb")), content));
    const PlanningRowResult result = queryFirstRow(dir.path(), statement);
    QVERIFY(result.isValid() || result.failure().reason() != Reason::None);
    QVERIFY(goodReadWorks());
}

// Every value of every type comes back through the worker as the in-process read gives it.
void TestPlanningReader::sameRowsAsInProcess()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(kData + QStringLiteral("jet4-types.mdb"), dir.filePath(QStringLiteral("urbixdb.mdb"))));
    int compared = 0;
    for (int id = 1; id <= 4; ++id) {
        const QString statement = QStringLiteral("select * from alltypes WHERE id = %1").arg(id);
        const PlanningRowResult near = queryFirstRowInProcess(dir.path(), statement);
        const PlanningRowResult far = queryFirstRow(dir.path(), statement);
        QVERIFY2(near.isValid() && far.isValid(), qPrintable(near.errorString() + far.errorString()));
        QCOMPARE(far.value().fieldNames(), near.value().fieldNames());
        for (int i = 0; i < near.value().fieldCount(); ++i) {
            const PlanningValue a = near.value().valueAt(i), b = far.value().valueAt(i);
            QCOMPARE(b.kind(), a.kind());
            QCOMPARE(b.columnType(), a.columnType());
            QCOMPARE(b.toText(QLocale::c()), a.toText(QLocale::c()));
            QCOMPARE(b.toText(QLocale(QLocale::Greek, QLocale::Greece)), a.toText(QLocale(QLocale::Greek, QLocale::Greece)));
            bool okA = false, okB = false;
            const double na = a.toNumber(&okA), nb = b.toNumber(&okB);
            QCOMPARE(okB, okA);
            QVERIFY(std::memcmp(&na, &nb, sizeof na) == 0);
            ++compared;
        }
    }
    QVERIFY(compared >= 4 * 12);
    // A failure comes back with its reason and message.
    const PlanningRowResult near = queryFirstRowInProcess(dir.path(), kDate);
    const PlanningRowResult far = queryFirstRow(dir.path(), kDate);
    QCOMPARE(far.failure().reason(), near.failure().reason());
    QCOMPARE(far.errorString(), near.errorString());
}

// The worker opens the file for each request and closes it before the reply, whatever the outcome.
void TestPlanningReader::workerKeepsNothingOpen()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("urbixdb.mdb")), mJet3));
    auto openFiles = [](long long pid) {
        QStringList targets;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries))
            targets << QFile::symLinkTarget(fds.filePath(fd));
        return targets;
    };
    for (const QString &statement : {kBlock, kMissingBlock, kDate, QStringLiteral("select * from nosuch"), QStringLiteral("garbage")})
        queryFirstRow(dir.path(), statement);
    const long long pid = planningReaderProcessId();
    QVERIFY(pid > 0);
    const QStringList open = openFiles(pid);
    QVERIFY(!open.isEmpty());
    for (const QString &target : open)
        QVERIFY2(!target.endsWith(QStringLiteral(".mdb")), qPrintable(target));
    // Its descriptors: the three standard ones and the channel.
    QCOMPARE(open.size(), 4);
}

// A worker killed between two reads is replaced: the second read works and the file is not blamed.
void TestPlanningReader::workerKilledFromOutside()
{
    QVERIFY(goodReadWorks());
    const long long first = planningReaderProcessId();
    QVERIFY(first > 0);
    QCOMPARE(::kill(pid_t(first), SIGKILL), 0);
    QVERIFY(goodReadWorks());
    const long long second = planningReaderProcessId();
    QVERIFY(second > 0 && second != first);
    // Stopped and killed before the next read, without waiting for it to be gone.
    QCOMPARE(::kill(pid_t(second), SIGTERM), 0);
    QVERIFY(goodReadWorks());
}

void TestPlanningReader::workerFaults_data()
{
    QTest::addColumn<QString>("request");
    QTest::newRow("hangs past the time limit") << QStringLiteral("urbix-test: sleep");
    QTest::newRow("crashes") << QStringLiteral("urbix-test: crash");
    QTest::newRow("runs out of memory") << QStringLiteral("urbix-test: allocate");
    QTest::newRow("leaves without a reply") << QStringLiteral("urbix-test: exit");
    QTest::newRow("answers nonsense") << QStringLiteral("urbix-test: nonsense");
}

// The test build of the worker knows requests that misbehave; each costs the worker, never the
// program, and gives FileDamaged; the next read starts a fresh worker.
void TestPlanningReader::workerFaults()
{
    QFETCH(QString, request);
    PlanningReaderSettings settings;
    settings.workerPath = kTestWorker;
    settings.memoryLimitMiB = 256;
    setPlanningReaderSettings(settings);
    QVERIFY(goodReadWorks());
    const long long before = planningReaderProcessId();
    // Only the hang waits for the time limit, so only it gets a short one.
    const bool hang = request.endsWith(QLatin1String("sleep"));
    if (hang) {
        settings.timeLimitMs = 500;
        setPlanningReaderSettings(settings);
        QVERIFY(goodReadWorks());
    }
    const PlanningRowResult result = readThroughWorker(mGood, request);
    QVERIFY(!result.isValid());
    QCOMPARE(result.failure().reason(), Reason::FileDamaged);
    QVERIFY(result.errorString().endsWith(readerStoppedReason()));
    QCOMPARE(planningReaderProcessId(), 0);
    if (hang) {
        settings.timeLimitMs = PlanningReaderSettings().timeLimitMs;
        setPlanningReaderSettings(settings);
    }
    QVERIFY(goodReadWorks());
    QVERIFY(planningReaderProcessId() != before);
}

void TestPlanningReader::stalledRead_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("timeLimitMs");
    QTest::addColumn<int>("stallLimitMs");
    QTest::addColumn<QString>("outcome");   // "row", or what the message says
    QTest::newRow("asleep: ends at the stall limit") << QStringLiteral("urbix-test: sleep") << 60000 << 1000 << "stalled";
    QTest::newRow("busy: not a stall") << QStringLiteral("urbix-test: spin ") + kBlock << 60000 << 200 << "row";
    QTest::newRow("dies late: the second attempt has what is left")
        << QStringLiteral("urbix-test: spin-crash") << 1000 << 60000 << "time limit";
}

// A worker that sleeps while the read waits is stopped at the stall limit, long before the time
// limit, and the message says it stalled; a busy worker is left to finish; and when the first
// attempt dies late, the fresh worker's attempt ends at the read's own time limit (not a second
// one), which the message names.
void TestPlanningReader::stalledRead()
{
    QFETCH(QString, request);
    QFETCH(int, timeLimitMs);
    QFETCH(int, stallLimitMs);
    QFETCH(QString, outcome);
    PlanningReaderSettings settings;
    settings.workerPath = kTestWorker;
    settings.timeLimitMs = timeLimitMs;
    settings.stallLimitMs = stallLimitMs;
    setPlanningReaderSettings(settings);
    const PlanningRowResult result = readThroughWorker(mGood, request);
    setPlanningReaderSettings(PlanningReaderSettings());
    if (outcome == QLatin1String("row")) {
        QVERIFY2(result.isValid(), qPrintable(result.errorString()));
    } else {
        QVERIFY(!result.isValid());
        QCOMPARE(result.failure().reason(), Reason::FileDamaged);
        QVERIFY2(result.errorString().contains(outcome), qPrintable(result.errorString()));
        QVERIFY(result.errorString().endsWith(readerStoppedReason()));
    }
    QVERIFY(goodReadWorks());
}

// Without its worker the program reads nothing, says why, and does not crash.
void TestPlanningReader::workerMissing()
{
    PlanningReaderSettings settings;
    settings.workerPath = mDir.filePath(QStringLiteral("no-such-worker"));
    setPlanningReaderSettings(settings);
    const PlanningRowResult result = queryFirstRow(mGood, kBlock);
    QVERIFY(!result.isValid());
    QCOMPARE(result.failure().reason(), Reason::FileUnreadable);
    QVERIFY(result.errorString().contains(QStringLiteral("could not be started")));
    setPlanningReaderSettings(PlanningReaderSettings());
    QVERIFY(goodReadWorks());
}

// The version byte is a number from 0 to 255 in the message.
void TestPlanningReader::versionReadUnsigned()
{
    QTemporaryDir dir;
    QByteArray content = mJet4;
    content[0x14] = char(0xFF);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("urbixdb.mdb")), content));
    const PlanningRowResult result = queryFirstRow(dir.path(), kDate);
    QCOMPARE(result.failure().reason(), Reason::FileDamaged);
    QVERIFY2(result.errorString().endsWith(QStringLiteral("unknown Jet version 255")), qPrintable(result.errorString()));
}

void TestPlanningReader::definitionChain_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("reads");
    for (const auto &[plan, format] : {std::pair{&mJet3, "Jet 3"}, std::pair{&mJet4, "Jet 4"}}) {
        QTest::addRow("%s, 3 pages", format) << chainedDefinition(*plan, 2) << true;
        QTest::addRow("%s, 16 pages", format) << chainedDefinition(*plan, 15) << true;
        QTest::addRow("%s, 17 pages", format) << chainedDefinition(*plan, 16) << false;
        QTest::addRow("%s, 400 pages", format) << chainedDefinition(*plan, 399) << false;
    }
}

// A definition over a few pages is read; a chain longer than any definition takes is damage, found
// before more of it is read.
void TestPlanningReader::definitionChain()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, reads);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("urbixdb.mdb")), content));
    const PlanningRowResult result = queryFirstRow(dir.path(), kBlock);
    if (reads) {
        QVERIFY2(result.isValid(), qPrintable(result.errorString()));
        QCOMPARE(result.value().value(QStringLiteral("otno")).toText(), QStringLiteral("ΟΤ 7"));
    } else {
        QCOMPARE(result.failure().reason(), Reason::FileDamaged);
        QVERIFY2(result.errorString().contains(QLatin1String("more pages than a definition takes")), qPrintable(result.errorString()));
    }
}

// Reads on several threads at once, each holding a reader of a pool, go through different worker
// processes (queryFirstRow included: the lease routes the thread's reads), none through the
// program's reader; the workers outlive the threads that started them; a thread without a lease
// still reads through the program's one reader.
void TestPlanningReader::poolReadsAtOnce()
{
    PlanningReaderSettings settings;
    settings.workerPath = kTestWorker;
    stopPlanningReader();
    constexpr int kThreads = 3;
    PlanningReaderPool pool(kThreads, settings, 0);
    QCOMPARE(pool.size(), kThreads);
    std::latch allHold(kThreads);
    std::vector<long long> pids(kThreads, 0);
    std::vector<QString> texts(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            const PlanningReaderPool::Lease lease = pool.acquire(0);
            if (!lease) {
                allHold.count_down();
                return;
            }
            allHold.arrive_and_wait();   // every reader taken before any reads: the reads overlap
            // A second of work in the worker before it reads the row.
            const PlanningRowResult row = queryFirstRow(mGood, QStringLiteral("urbix-test: spin ") + kBlock);
            texts[std::size_t(i)] = row.isValid() ? row.value().value(QStringLiteral("otno")).toText() : row.errorString();
            pids[std::size_t(i)] = lease.reader()->processId();
        });
    }
    for (std::thread &t : threads)
        t.join();
    std::set<long long> distinct;
    for (int i = 0; i < kThreads; ++i) {
        QCOMPARE(texts[std::size_t(i)], QStringLiteral("ΟΤ 7"));
        QVERIFY(pids[std::size_t(i)] > 0);
        distinct.insert(pids[std::size_t(i)]);
    }
    QCOMPARE(int(distinct.size()), kThreads);
    QCOMPARE(planningReaderProcessId(), 0);   // the program's reader was not used
    // Without a lease: the program's reader, and the pool's workers are left as they are.
    QVERIFY(goodReadWorks());
    const long long own = planningReaderProcessId();
    QVERIFY(own > 0 && !distinct.count(own));
    QVERIFY(goodReadWorks());
    QCOMPARE(planningReaderProcessId(), own);
    for (int i = 0; i < kThreads; ++i)
        QVERIFY(distinct.count(pool.reader(i).processId()));
}

void TestPlanningReader::poolFaultStaysInItsReader_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("timeLimitMs");
    QTest::addColumn<int>("stallLimitMs");
    QTest::addColumn<bool>("killed");     // its worker killed from outside while it reads
    QTest::addColumn<QString>("outcome");   // "row", or what the message says
    QTest::newRow("stalls") << QStringLiteral("urbix-test: sleep") << 60000 << 2000 << false << "stalled";
    QTest::newRow("hangs") << QStringLiteral("urbix-test: sleep") << 2000 << 0 << false << "time limit";
    QTest::newRow("crashes late") << QStringLiteral("urbix-test: spin-crash") << 60000 << 60000 << false
                                  << readerStoppedReason();
    QTest::newRow("killed while it reads") << QStringLiteral("urbix-test: spin ") + kBlock << 60000 << 60000 << true << "row";
}

// A read whose worker stalls, hangs, crashes or is killed holds up only its own reader: reads on
// the pool's other reader answer meanwhile, through the same worker as before, and the faulty
// reader's worker is replaced; the failure is the reader's usual one.
void TestPlanningReader::poolFaultStaysInItsReader()
{
    QFETCH(QString, request);
    QFETCH(int, timeLimitMs);
    QFETCH(int, stallLimitMs);
    QFETCH(bool, killed);
    QFETCH(QString, outcome);
    PlanningReaderSettings settings;
    settings.workerPath = kTestWorker;
    settings.timeLimitMs = timeLimitMs;
    settings.stallLimitMs = stallLimitMs;
    PlanningReaderPool pool(2, settings, 0);
    pool.start();

    std::atomic<long long> faultyPid{0};
    std::atomic<bool> done{false};
    PlanningRowResult faulty = PlanningFailure(Reason::None, QString());
    std::thread reading([&] {
        const PlanningReaderPool::Lease lease = pool.acquire(0);
        if (!lease) {
            done = true;
            return;
        }
        faultyPid = lease.reader()->processId();
        faulty = readThroughWorker(mGood, request);
        done = true;
    });
    while (faultyPid == 0 && !done)
        std::this_thread::yield();
    QVERIFY(faultyPid > 0);
    if (killed) {
        QTest::qWait(100);
        QCOMPARE(::kill(pid_t(faultyPid.load()), SIGKILL), 0);
    }
    {
        const PlanningReaderPool::Lease lease = pool.acquire(0);
        QVERIFY(bool(lease));
        const long long other = lease.reader()->processId();
        QVERIFY(other > 0 && other != faultyPid);
        for (int i = 0; i < 3; ++i)
            QVERIFY(goodReadWorks());
        QVERIFY2(!done, "the other reader's reads waited for the faulty one");
        QCOMPARE(lease.reader()->processId(), other);
    }
    reading.join();
    if (outcome == QLatin1String("row")) {
        QVERIFY2(faulty.isValid(), qPrintable(faulty.errorString()));
    } else {
        QVERIFY(!faulty.isValid());
        QCOMPARE(faulty.failure().reason(), Reason::FileDamaged);
        QVERIFY2(faulty.errorString().contains(outcome), qPrintable(faulty.errorString()));
    }
    // The faulty reader reads again, on a worker of its own that is not the one it lost.
    std::set<long long> after;
    for (int i = 0; i < 2; ++i) {
        PlanningRowResult r = pool.reader(i).read(mGood, kBlock);
        QVERIFY2(r.isValid(), qPrintable(r.errorString()));
        after.insert(pool.reader(i).processId());
    }
    QCOMPARE(int(after.size()), 2);
    QVERIFY(!after.count(faultyPid));
}

void TestPlanningReader::poolWaitIsBounded_data()
{
    QTest::addColumn<int>("maxWaiting");
    QTest::addColumn<int>("heldMs");   // how long the reader stays taken; -1: for the whole wait
    QTest::addColumn<bool>("gets");
    QTest::newRow("nobody may wait") << 0 << -1 << false;
    QTest::newRow("waits, none is given back") << 1 << -1 << false;
    QTest::newRow("waits, one is given back in time") << 1 << 100 << true;
}

// With every reader taken a thread waits at most its time (or not at all when too many wait
// already) and gets nothing; a reader given back within the wait goes to the waiting thread.
void TestPlanningReader::poolWaitIsBounded()
{
    QFETCH(int, maxWaiting);
    QFETCH(int, heldMs);
    QFETCH(bool, gets);
    PlanningReaderPool pool(1, planningReaderSettings(), maxWaiting);
    std::latch taken(1);
    std::thread holder([&] {
        const PlanningReaderPool::Lease lease = pool.acquire(0);
        taken.count_down();
        std::this_thread::sleep_for(std::chrono::milliseconds(heldMs < 0 ? 1500 : heldMs));
    });
    taken.wait();
    {
        const PlanningReaderPool::Lease lease = pool.acquire(heldMs < 0 ? 300 : 60000);
        QCOMPARE(bool(lease), gets);
        if (gets)
            QCOMPARE(lease.reader(), &pool.reader(0));
    }
    holder.join();
    // Given back, it is free again.
    QVERIFY(bool(pool.acquire(0)));
}

QTEST_GUILESS_MAIN(TestPlanningReader)
#include "tst_planningreader.moc"
