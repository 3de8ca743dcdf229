// The urbix-rtf2txt command: UTF-8 text on stdout, errors on stderr, exit status.
#include "programrun.h"
#include "rtftest.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = testsupport::ProgramRun;

// Starts the built program as a separate process, so the tests see just what a caller in a shell
// would: status, output and errors.
Run run(const QStringList &args)
{
    return testsupport::runProgram(testsupport::builtProgram(QStringLiteral("urbix-rtf2txt")), args,
                                   {}, 30000);
}

} // namespace

class TestTool : public QObject
{
    Q_OBJECT

private slots:
    void printsText();
    void failures_data();
    void failures();
    void truncatedWarns();
};

void TestTool::printsText()
{
    // The line break in the first check pins the end of the heading, and the tabs in the second
    // show that table cells reach the output separated.
    const Run r = run({rtftest::dataPath(u"word-greek-1253.rtf"_qs)});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith(u"ΠΡΟΕΔΡΙΚΟ ΔΙΑΤΑΓΜΑ\n"_qs));
    QVERIFY(r.out.contains(u"Α\t0,8\t60%\t11,00 μ.\n"_qs));
    QVERIFY(r.err.isEmpty());
}

// Status 2 stands for a wrong number of arguments, status 1 for a file that cannot be used. The
// message column needs just a part of the error text.
void TestTool::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << QStringList() << 2 << u"usage"_qs;
    QTest::newRow("two files") << QStringList{u"a"_qs, u"b"_qs} << 2 << u"usage"_qs;
    QTest::newRow("missing file") << QStringList{u"/nonexistent/x.rtf"_qs} << 1 << u"/nonexistent/x.rtf"_qs;
    QTest::newRow("not RTF") << QStringList{rtftest::dataPath(u"README.md"_qs)} << 1 << u"not an RTF"_qs;
}

void TestTool::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Run r = run(args);
    QCOMPARE(r.status, exitCode);
    // A failed run must leave stdout empty, so that a caller redirecting it gets no error text
    // mixed in.
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// A file cut short still counts as success: the text read so far is printed and the warning goes
// to stderr.
void TestTool::truncatedWarns()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"cut.rtf"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtftest::readData(u"word-greek-1253.rtf"_qs).left(6000));
    // Closing writes out buffered bytes before the other process opens the file.
    file.close();
    const Run r = run({path});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith(u"ΠΡΟΕΔΡΙΚΟ"_qs));
    QVERIFY(r.err.contains(u"truncated"_qs));
}

QTEST_MAIN(TestTool)
#include "tst_tool.moc"
