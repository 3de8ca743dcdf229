// urbix-report FOLDER OTCN_ID [--pdf FILE]: the report of one block without a window on screen.
#include "programrun.h"
#include "reportfixture.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = testsupport::ProgramRun;

// Runs the tool to its end and hands back its exit status and output. LC_ALL outranks LANG and the
// other LC_ variables, so the machine's own settings can't change the decimal separator that the
// tests compare.
Run urbixReport(const QStringList &arguments, const QString &locale = QStringLiteral("C.UTF-8"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));   // it must do without a display of its own
    env.remove(QStringLiteral("DISPLAY"));
    return testsupport::runProgram(testsupport::builtProgram(QStringLiteral("urbix-report")),
                                   arguments, env);
}

} // namespace

// The tests share one copy of the fixture database and start the real program for each data row,
// so they check only what a caller sees: status, stdout, stderr and the PDF.
class TestReportTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void labels_data();
    void labels();
    void pdf();
    void failures_data();
    void failures();

private:
    // Holds the database copy and the PDF that pdf() writes. It is deleted with the test object.
    QTemporaryDir mDir;
};

void TestReportTool::initTestCase()
{
    // A failure in initTestCase() stops Qt Test from running the other tests, so a missing program
    // is reported once instead of once per row.
    QVERIFY2(QFile::exists(QStringLiteral(URBIX_BIN_DIR "/urbix-report")), "build urbix-report first");
    QVERIFY(reportfixture::copyFixtureDatabase(mDir.path()));
}

// An expected line is label, tab and value, compared whole. The locale changes only the number
// format: block 812 gives "8,5" for face1 under C.UTF-8 and "8.5" under en_US.UTF-8.
void TestReportTool::labels_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("lines");   // lines that must appear, in this order

    QTest::newRow("812, no locale: Greek numbers")
        << "812" << "C.UTF-8"
        << QStringList{"otno\t145", "face1\t8,5", "far\t0,8", "cover_factor\t60 %",
                       "height_note1\tμε στέγη (11)", "far2\tΣΔ : 1,2",
                       "cover_exception\t ΚΑΛΥΨΗ : 70", "height2\t ΥΨΟΣ : 7,5μ.",
                       "density\tΕΝΤΑΞΗ ΜΕ Ν. 1337/83 : ΠΥΚΝΟΔΟΜΗΜΕΝΟ"};
    QTest::newRow("812, English") << "812" << "en_US.UTF-8"
                                  << QStringList{"face1\t8.5", "height2\t ΥΨΟΣ : 7.5μ."};
    // Null values don't all print alike: otno gives a dash between blanks, height_note1 two blanks
    // and density one. The trailing blanks count in the comparison.
    QTest::newRow("57, all null, blanks kept")
        << "57" << "C.UTF-8"
        << QStringList{"otno\t - ", "face0\t ", "height_note1\t  ", "density\t ", "lu_notes\t "};
}

void TestReportTool::labels()
{
    QFETCH(QString, block);
    QFETCH(QString, locale);
    QFETCH(QStringList, lines);
    const Run run = urbixReport({mDir.path(), block}, locale);
    QCOMPARE(run.status, 0);
    // Dropping empty parts removes the piece after the last newline. A label with a blank value
    // survives, since its line still holds the label and a tab.
    const QStringList out = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(out.size(), 35);   // every value label of the page, once
    QCOMPARE(out.first().section(QLatin1Char('\t'), 0, 0), QStringLiteral("otno"));
    QCOMPARE(out.last().section(QLatin1Char('\t'), 0, 0), QStringLiteral("lu_notes"));
    // The search resumes one past the last match. With a match at index 0 the next search starts
    // at 1, so a line that comes too early, or one listed twice but printed once, fails.
    qsizetype at = 0;
    for (const QString &line : lines) {
        const qsizetype found = out.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(line + QStringLiteral(" not in order in:\n") + run.out));
        at = found + 1;
    }
}

// With --pdf the report goes to the file and stdout stays empty. The default locale applies, hence
// the decimal comma in the expected text.
void TestReportTool::pdf()
{
    const QString file = mDir.filePath(QStringLiteral("terms.pdf"));
    const Run run = urbixReport({mDir.path(), QStringLiteral("812"), QStringLiteral("--pdf"), file});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(reportfixture::pdfPages(file), 1);
    const QString text = reportfixture::pdfText(file);
    for (const char *t : {"ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ", "ΟΡΟΙ ΑΡΤΙΟΤΗΤΑΣ", "ΣΔ : 1,2", "ΠΥΚΝΟΔΟΜΗΜΕΝΟ"})
        QVERIFY2(text.contains(QString::fromUtf8(t)), t);
}

// Status 1 means that the arguments were well formed but no report could be made; status 2 means
// that the command line itself was wrong.
void TestReportTool::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");   // part of the one line on stderr

    QTest::newRow("no row") << QStringList{"<dir>", "4242"} << 1 << "Δεν βρέθηκαν όροι δόμησης";
    // The text starts with a digit, so a parser that stopped at the first non-digit would take it
    // for block 1 and miss the expected message.
    QTest::newRow("not a number") << QStringList{"<dir>", "1 OR 1=1"} << 1 << "δεν είναι έγκυρος";
    QTest::newRow("no database") << QStringList{"<empty>", "812"} << 1 << "urbixdb.mdb";
    QTest::newRow("no arguments") << QStringList{} << 2 << "usage";
    QTest::newRow("one argument") << QStringList{"<dir>"} << 2 << "usage";
    QTest::newRow("unknown option") << QStringList{"<dir>", "812", "--color"} << 2 << "color";
    QTest::newRow("pdf without file") << QStringList{"<dir>", "812", "--pdf"} << 2 << "pdf";
}

void TestReportTool::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    // A folder without a database, which exists only while this row runs.
    QTemporaryDir empty;
    // The placeholders stand for paths known only at run time. Rows without them pass through
    // unchanged.
    arguments.replaceInStrings(QStringLiteral("<dir>"), mDir.path());
    arguments.replaceInStrings(QStringLiteral("<empty>"), empty.path());
    const Run run = urbixReport(arguments);
    QCOMPARE(run.status, status);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The prefix may occur once only, so one failure can't be reported twice. Usage errors are not
    // held to this.
    if (status == 1)
        QCOMPARE(run.err.count(QStringLiteral("urbix-report: ")), 1);
}

QTEST_MAIN(TestReportTool)
#include "tst_tool.moc"
