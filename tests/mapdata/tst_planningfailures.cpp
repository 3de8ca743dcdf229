// The statements queryFirstRow runs, the identifiers it refuses, and what it does with missing,
// empty or damaged files: a typed failure, never a crash, a hang or output on stdout.
#include "mapdata/planningdb.h"
#include "mapdata/planningreader.h"

#include "jetwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace urbix;
using Reason = PlanningFailure::Reason;

// Lets the failure reason be a test data column and be fetched in the test. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(PlanningFailure::Reason)

namespace {

const QString kFixture = QStringLiteral(URBIX_TEST_SOURCE_DIR "/data/mdb/urbixdb.mdb");

// Returns an empty array if the fixture cannot be opened.
QByteArray fixtureBytes()
{
    QFile f(kFixture);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as failure. An empty array is valid and leaves a file of 0 bytes, which the
// empty-file case needs.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The smallest database that the block statement can read: block 812 with one text to tell
// versions of the file apart. The chain stops at the first step that fails, so nothing is saved
// after a failed table or row.
bool writeBlock(const QString &path, const std::string &otno)
{
    jet::Database db(jet::Format::Jet4);
    return db.addTable("ottotal", {{"otcn_id", jet::Type::Long}, {"otno", jet::Type::Text, 50}})
           && db.addRow("ottotal", {std::int32_t(812), otno}) && db.save(QFile::encodeName(path).toStdString());
}

} // namespace

// The tests share no files: each one that reads a database makes its own temporary folder, so
// damage done for one case cannot reach another.
class TestPlanningFailures : public QObject {
    Q_OBJECT

private slots:
    void statementTexts_data();
    void statementTexts();
    void refusedIdentifiers_data();
    void refusedIdentifiers();
    void failures_data();
    void failures();
    void regionExtent();
    void fileNameCaseIgnored();
    void everyReadOpensTheFileAnew();
    void nothingKeptOpen();
    void nothingOnStdout();
};

void TestPlanningFailures::statementTexts_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    // The builders that take an identifier return a value that may be empty, and it can be
    // dereferenced here because these identifiers are valid.
    QTest::newRow("block 57") << *blockTermsStatement(QStringLiteral("57"))
                              << QStringLiteral("select * from ottotal WHERE otcn_id = 57");
    QTest::newRow("block 812") << *blockTermsStatement(QStringLiteral("812"))
                               << QStringLiteral("select * from ottotal WHERE otcn_id = 812");
    QTest::newRow("region 300") << *regionExtentStatement(QStringLiteral("300"))
                                << QStringLiteral("select * from PERIOXES WHERE PER_ID = 300");
    // This statement takes no identifier, so it cannot be refused and comes back as plain text.
    QTest::newRow("update date") << updateDateStatement() << QStringLiteral("select * from datadate");
}

void TestPlanningFailures::statementTexts()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

// Several of these would pass a lenient number conversion, such as 5e7 or a value with a sign. The
// identifier becomes part of the statement text, so only a plain run of digits may get through.
void TestPlanningFailures::refusedIdentifiers_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("empty") << QString();
    QTest::newRow("leading blank") << QStringLiteral(" 57");
    QTest::newRow("trailing blank") << QStringLiteral("57 ");
    QTest::newRow("negative") << QStringLiteral("-57");
    QTest::newRow("plus sign") << QStringLiteral("+57");
    QTest::newRow("decimal") << QStringLiteral("57.0");
    QTest::newRow("exponent") << QStringLiteral("5e7");
    QTest::newRow("hex") << QStringLiteral("0x39");
    QTest::newRow("quote") << QStringLiteral("57'");
    QTest::newRow("injection") << QStringLiteral("57 OR 1=1");
    // These are digits by their Unicode category, so a general digit test would accept them; only
    // 0 to 9 count here.
    QTest::newRow("arabic-indic digits") << QStringLiteral("٥٧");
    // Made of digits only, and refused for its length.
    QTest::newRow("16 digits") << QStringLiteral("1234567890123456");
}

// A refused identifier builds no statement and reads nothing: even a missing database is not looked at.
void TestPlanningFailures::refusedIdentifiers()
{
    QFETCH(QString, id);
    // The predicate and both builders are checked with each identifier, so they cannot drift apart
    // in what they accept.
    QVERIFY(!isPlainDecimalNumber(id));
    QVERIFY(!blockTermsStatement(id));
    QVERIFY(!regionExtentStatement(id));
    QTemporaryDir empty;
    // The folder holds no database, so looking there would give FileMissing. Getting
    // InvalidIdentifier shows that the refusal comes first.
    const PlanningRowResult result = queryFirstRow(empty.path(), blockTermsStatement(id));
    QVERIFY(!result.isValid());
    QCOMPARE(result.failure().reason(), Reason::InvalidIdentifier);
}

void TestPlanningFailures::failures_data()
{
    QTest::addColumn<QByteArray>("content");      // of urbixdb.mdb; "<none>" for no file, "<dir>" for a folder
    QTest::addColumn<QString>("statement");
    QTest::addColumn<Reason>("reason");
    const QByteArray fixture = fixtureBytes();
    const QString block = QStringLiteral("select * from ottotal WHERE otcn_id = 812");
    // A copy that differs from the fixture in the single byte at 0x14, so nothing else can be the
    // reason for its failure.
    QByteArray ace = fixture;
    ace[0x14] = 2;
    QTest::newRow("missing file") << QByteArray("<none>") << block << Reason::FileMissing;
    QTest::newRow("folder in its place") << QByteArray("<dir>") << block << Reason::FileUnreadable;
    QTest::newRow("0 bytes") << QByteArray() << block << Reason::FileEmpty;
    // The 21 bytes repeated 300 times make 6300, more than one 4096-byte page, so the file is not
    // refused merely for being too short to hold a header.
    QTest::newRow("text file") << QByteArray("otcn_id;otno\n812;145\n").repeated(300) << block << Reason::FileDamaged;
    // The cut leaves 41,960 bytes, which is not a multiple of the 4096-byte page.
    QTest::newRow("cut inside a page") << fixture.left(10 * 4096 + 1000) << block << Reason::FileDamaged;
    // Exactly one page, so the size alone looks right and the loss of all the other pages has to
    // be noticed.
    QTest::newRow("header only") << fixture.left(4096) << block << Reason::FileDamaged;
    QTest::newRow("unknown version") << ace << block << Reason::FileDamaged;
    // Whole pages, but the usage maps name pages that are gone: damage, found before the library reads.
    QTest::newRow("cut at a page, catalog lost") << fixture.left(3 * 4096) << block << Reason::FileDamaged;
    QTest::newRow("cut at a page, rows lost") << fixture.left(25 * 4096) << block << Reason::FileDamaged;
    // From here on the file is intact, and the reason must point to the statement or to its empty
    // result and not to the file.
    QTest::newRow("missing table") << fixture << QStringLiteral("select * from ottotal2") << Reason::StatementFailed;
    QTest::newRow("not a statement") << fixture << QStringLiteral("selec * fro ottotal") << Reason::StatementFailed;
    // A statement that runs but matches nothing is told apart from one that cannot run.
    QTest::newRow("missing id") << fixture << QStringLiteral("select * from ottotal WHERE otcn_id = 813")
                                << Reason::NoRow;
    QTest::newRow("missing region") << fixture << QStringLiteral("select * from PERIOXES WHERE PER_ID = 999")
                                    << Reason::NoRow;
}

void TestPlanningFailures::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, statement);
    QFETCH(Reason, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("urbixdb.mdb"));
    // The markers are needed because an empty array already means a file of 0 bytes, so it cannot
    // also stand for no file.
    if (content == "<dir>")
        QVERIFY(QDir().mkdir(path));
    else if (content != "<none>")
        QVERIFY(writeFile(path, content));
    const PlanningRowResult result = queryFirstRow(dir.path(), statement);
    QVERIFY(!result.isValid());
    QCOMPARE(result.failure().reason(), reason);
    QVERIFY(!result.errorString().isEmpty());
}

// The four values the region zoom reads, in the fixture's regions table.
void TestPlanningFailures::regionExtent()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(kFixture, dir.filePath(QStringLiteral("urbixdb.mdb"))));
    const PlanningRowResult result = queryFirstRow(dir.path(), regionExtentStatement(QStringLiteral("300")));
    QVERIFY2(result.isValid(), qPrintable(result.errorString()));
    const PlanningRow &row = result.value();
    // The fractions .5, .25 and .625 are exact in binary, so the expected values carry no rounding
    // of their own.
    QCOMPARE(row.value(QStringLiteral("Y1")).toNumber(), 4200000.5);
    QCOMPARE(row.value(QStringLiteral("X1")).toNumber(), 470000.25);
    QCOMPARE(row.value(QStringLiteral("Y2")).toNumber(), 4200640.625);
    QCOMPARE(row.value(QStringLiteral("X2")).toNumber(), 470813.0);
    // The column is named PER_ID in the table, so this also checks that field lookup ignores case.
    QCOMPARE(row.value(QStringLiteral("per_id")).toText(QLocale::c()), QStringLiteral("300"));
}

// A plan copied from Windows may carry its file names in capitals.
void TestPlanningFailures::fileNameCaseIgnored()
{
    QTemporaryDir dir;
    // On a file system that tells capitals apart, opening the lower-case name directly would not
    // find this file, so the reader has to match the name itself.
    QVERIFY(QFile::copy(kFixture, dir.filePath(QStringLiteral("URBIXDB.MDB"))));
    const PlanningRowResult result = queryFirstRow(dir.path(), blockTermsStatement(QStringLiteral("812")));
    QVERIFY2(result.isValid(), qPrintable(result.errorString()));
}

// Two reads of the same block see the file as it is at each read: nothing is cached or kept open.
void TestPlanningFailures::everyReadOpensTheFileAnew()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("urbixdb.mdb"));
    QVERIFY(writeBlock(path, "first"));
    const auto statement = blockTermsStatement(QStringLiteral("812"));
    PlanningRowResult result = queryFirstRow(dir.path(), statement);
    QVERIFY(result.isValid());
    QCOMPARE(result.value().value(QStringLiteral("otno")).toText(), QStringLiteral("first"));

    // Removing the file before writing makes it a new file under the old name. A handle kept from
    // the first read would still deliver the first text.
    QVERIFY(QFile::remove(path));
    QVERIFY(writeBlock(path, "second"));
    result = queryFirstRow(dir.path(), statement);
    QVERIFY(result.isValid());
    QCOMPARE(result.value().value(QStringLiteral("otno")).toText(), QStringLiteral("second"));

    QVERIFY(QFile::remove(path));
    // With the file gone, a remembered row would make this read succeed.
    result = queryFirstRow(dir.path(), statement);
    QCOMPARE(result.failure().reason(), Reason::FileMissing);
}

// Every read releases what it opened, whether it succeeds or fails.
void TestPlanningFailures::nothingKeptOpen()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(kFixture, dir.filePath(QStringLiteral("urbixdb.mdb"))));
    // Counts the entries Linux lists for this process. The descriptor used for the listing itself
    // may be counted too, but equally in each call, so it cancels out in the comparison.
    auto openFiles = [] {
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
    };
    // The channel to the reader process is the one descriptor that stays, by design: opened first.
    startPlanningReader();
    // Taken after the reader is started; otherwise its channel would be opened by the first query
    // and look like a leak.
    const qsizetype before = openFiles();
    // Each round has one read that succeeds, one whose statement fails and one that finds no row.
    // Over 300 reads even a leak on just one of these paths adds up to 100 descriptors.
    for (int i = 0; i < 100; ++i) {
        QVERIFY(queryFirstRow(dir.path(), blockTermsStatement(QStringLiteral("812"))).isValid());
        QVERIFY(!queryFirstRow(dir.path(), QStringLiteral("select * from nosuch")).isValid());
        QVERIFY(!queryFirstRow(dir.path(), blockTermsStatement(QStringLiteral("813"))).isValid());
    }
    QCOMPARE(openFiles(), before);
}

// The library talks on stderr, and in places on stdout; stdout must stay clean on every path.
void TestPlanningFailures::nothingOnStdout()
{
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("stdout.txt"));
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("good"))));
    QVERIFY(QFile::copy(kFixture, dir.filePath(QStringLiteral("good/urbixdb.mdb"))));
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("cut"))));
    // Three whole pages, the same cut as in the lost-catalog case, so this folder takes the
    // damaged-file path.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("cut/urbixdb.mdb")), fixtureBytes().left(3 * 4096)));

    // Text already waiting in the buffer, such as the test log, would otherwise be written into
    // the capture file after the switch.
    std::fflush(stdout);
    // Keeps the real stdout reachable so that it can be put back after the reads.
    const int saved = ::dup(STDOUT_FILENO);
    const int fd = ::open(QFile::encodeName(capture).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Checked before the switch, while a failure message still reaches the real stdout.
    QVERIFY(saved >= 0 && fd >= 0);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    // Results are only counted while stdout is redirected. A failing check inside the loop would
    // return early, leave stdout redirected and write its message into the capture.
    int valid = 0;
    // The folder named missing is never created. Three folders and three statements give nine
    // reads, and only the block statement on the good folder can return a row.
    for (const char *folder : {"good", "cut", "missing"}) {
        for (const QString &statement : {QStringLiteral("select * from ottotal WHERE otcn_id = 812"),
                                         QStringLiteral("select * from nosuchtable"), QStringLiteral("garbage")})
            valid += queryFirstRow(dir.filePath(QString::fromLatin1(folder)), statement).isValid() ? 1 : 0;
    }
    // Pushes out buffered text while descriptor 1 still leads to the capture file. Flushed after
    // the restore, it would escape the check.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);

    // Exactly one success shows that the good path was really taken, so the empty capture covers
    // success as well as failure.
    QCOMPARE(valid, 1);
    QFile captured(capture);
    QVERIFY(captured.open(QIODevice::ReadOnly));
    // Comparing the content and not just the size makes a failure show the text that was printed.
    QCOMPARE(captured.readAll(), QByteArray());
}

QTEST_GUILESS_MAIN(TestPlanningFailures)
#include "tst_planningfailures.moc"
