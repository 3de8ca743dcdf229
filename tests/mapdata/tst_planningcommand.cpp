// urbix-db FOLDER STATEMENT: the first row as the program reads it, one field a line, in the user's
// locale; a failure on stderr with status 1 and nothing on stdout.
#include "jetwriter.h"
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = testsupport::ProgramRun;

// LC_ALL takes precedence over LANG and the other LC_ variables, so the number and date forms a
// test expects depend on the locale passed here and not on the machine that runs it. Callers that
// leave the locale out get C.UTF-8.
Run urbixDb(const QStringList &arguments, const QString &locale = QStringLiteral("C.UTF-8"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("MDBPATH"), QStringLiteral(":"));   // must not matter: the program clears it
    return testsupport::runProgram(testsupport::builtProgram(QStringLiteral("urbix-db")), arguments,
                                   env, 30000);
}

} // namespace

// One temporary folder with a copy of the fixture database serves the table-driven tests, which
// only read it. The escaping test needs a value the fixture does not hold, so it writes a database
// of its own.
class TestPlanningCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void printsFirstRow_data();
    void printsFirstRow();
    void failures_data();
    void failures();
    void valuesStayOnOneLine();

private:
    QTemporaryDir mDir;
};

void TestPlanningCommand::initTestCase()
{
    // Checked before anything else because a failure in initTestCase makes Qt Test skip the other
    // functions: an unbuilt program then gives this one message and not a failure for each row.
    QVERIFY2(QFile::exists(QStringLiteral(URBIX_BIN_DIR "/urbix-db")), "build the urbix-db target first");
    QVERIFY(QFile::copy(QStringLiteral(URBIX_TEST_SOURCE_DIR "/data/mdb/urbixdb.mdb"),
                        mDir.filePath(QStringLiteral("urbixdb.mdb"))));
}

void TestPlanningCommand::printsFirstRow_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("locale");
    // The program prints one line per field, so this is the column count of the table: 38 for
    // ottotal, 5 for PERIOXES, 1 for datadate.
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("expectedLines");   // lines that must appear among the output
    // A line is name, kind and text parted by tabs. A null field has no kind, so its line is only
    // the name and the word null.
    QTest::newRow("block 812, Greek")
        << "select * from ottotal WHERE otcn_id = 812" << "el_GR.UTF-8" << 38
        << QStringList{"otcn_id\tlong\t812", "otno\ttext\t145", "face1\tdouble\t8,5", "face3\tnull",
                       "far1\tdouble\t0,8", "density_code\tinteger\t2", "lu_file\ttext\tlu812"};
    // This row holds number edge cases: 0.1 + 0.2 must print as 0.3, a 17-digit value is rounded
    // to 15 significant digits and filled with zeros, and 0.00001 stays out of exponent form.
    QTest::newRow("block 9001, English")
        << "select * from ottotal WHERE otcn_id = 9001" << "en_US.UTF-8" << 38
        << QStringList{"face1\tdouble\t0.3", "area0\tdouble\t123456789012346000", "far1\tdouble\t0.00001",
                       "height1\tdouble\t-7.25", "lu_notes\tnull"};
    // Where the system sets no locale, numbers and dates read as the viewer shows them: Greek.
    QTest::newRow("block 9001, no locale")
        << "select * from ottotal WHERE otcn_id = 9001" << "C.UTF-8" << 38
        << QStringList{"face1\tdouble\t0,3", "far1\tdouble\t0,00001", "height1\tdouble\t-7,25"};
    // Plain C must fall back to Greek just as C.UTF-8 does. The day and month carry no leading
    // zero.
    QTest::newRow("update date, no locale") << "select * from datadate" << "C" << 1
                                            << QStringList{"Date\tdatetime\t15/6/2003"};
    QTest::newRow("region 300") << "select * from PERIOXES WHERE PER_ID = 300" << "el_GR.UTF-8" << 5
                                << QStringList{"PER_ID\tlong\t300", "X1\tdouble\t470000,25", "Y2\tdouble\t4200640,625"};
    QTest::newRow("update date") << "select * from datadate" << "el_GR.UTF-8" << 1
                                 << QStringList{"Date\tdatetime\t15/6/2003"};
}

void TestPlanningCommand::printsFirstRow()
{
    QFETCH(QString, statement);
    QFETCH(QString, locale);
    QFETCH(int, lines);
    QFETCH(QStringList, expectedLines);
    const Run run = urbixDb({mDir.path(), statement}, locale);
    QCOMPARE(run.status, 0);
    // Skipping empty parts drops the piece after the final line break, so the size is the number
    // of printed lines. An unescaped line break inside a value would raise it.
    const QStringList out = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(out.size(), lines);
    // Only presence is checked, so the order of the fields is left open.
    for (const QString &line : expectedLines)
        QVERIFY2(out.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + run.out));
}

void TestPlanningCommand::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");   // part of stderr
    QTest::newRow("missing id") << QStringList{"<dir>", "select * from ottotal WHERE otcn_id = 1"} << 1 << "gave no row";
    QTest::newRow("missing table") << QStringList{"<dir>", "select * from nosuch"} << 1 << "failed";
    QTest::newRow("no database") << QStringList{"<empty>", "select * from datadate"} << 1 << "missing";
    // A wrong call gives status 2, which sets it apart from status 1 for a read that was tried and
    // failed.
    QTest::newRow("no statement") << QStringList{"<dir>"} << 2 << "usage";
}

void TestPlanningCommand::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir empty;
    // The rows hold placeholders because the empty folder exists only while this function runs.
    // Other arguments pass through unchanged.
    for (QString &a : arguments) {
        if (a == QLatin1String("<dir>"))
            a = mDir.path();
        else if (a == QLatin1String("<empty>"))
            a = empty.path();
    }
    const Run run = urbixDb(arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

// Line breaks, tabs and backslashes inside a value are escaped so that each field keeps one line.
void TestPlanningCommand::valuesStayOnOneLine()
{
    QTemporaryDir dir;
    jet::Database db(jet::Format::Jet3);
    QVERIFY(db.addTable("ottotal", {{"otcn_id", jet::Type::Long}, {"lu_notes", jet::Type::Memo}}));
    QVERIFY(db.addRow("ottotal", {std::int32_t(7), std::string("α\r\nβ\tγ\\δ")}));
    QVERIFY(db.save(QFile::encodeName(dir.filePath(QStringLiteral("urbixdb.mdb"))).toStdString()));
    const Run run = urbixDb({dir.path(), QStringLiteral("select * from ottotal WHERE otcn_id = 7")});
    QCOMPARE(run.status, 0);
    // The whole output is compared, final line break included. The carriage return, line feed and
    // tab each become a backslash and a letter, and the single backslash is doubled, so a real
    // backslash followed by n cannot be mistaken for an escaped line break.
    QCOMPARE(run.out, QStringLiteral("otcn_id\tlong\t7\nlu_notes\tmemo\tα\\r\\nβ\\tγ\\\\δ\n"));
}

QTEST_GUILESS_MAIN(TestPlanningCommand)
#include "tst_planningcommand.moc"

