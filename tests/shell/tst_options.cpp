// The command line of urbix: --help, --version, --data DIR, --block OTCN_ID; wrong options end the
// program with one line on stderr and status 2, before any window.
#include "app/options.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parsed_data();
    void parsed();
    void wrong_data();
    void wrong();
    void helpAndVersion();
    void program_data();
    void program();

private:
    QTemporaryDir mDir;
    QString mPlan;      // an existing folder
    QString mBinFolder;
};

void TestOptions::initTestCase()
{
    QVERIFY(mDir.isValid());
    mPlan = QDir::cleanPath(mDir.filePath("my plan"));
    QVERIFY(QDir().mkpath(mPlan));
    mBinFolder = QDir::cleanPath(mDir.filePath("bin"));
    QVERIFY(QDir().mkpath(mBinFolder));
}

void TestOptions::parsed_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("folder");   // "plan" or "bin"
    QTest::addColumn<QString>("block");
    QTest::newRow("none") << QStringList{} << "bin" << "";
    QTest::newRow("--data") << QStringList{"--data", "PLAN"} << "plan" << "";
    QTest::newRow("--data=") << QStringList{"--data=PLAN"} << "plan" << "";
    QTest::newRow("--data with a trailing slash") << QStringList{"--data", "PLAN/"} << "plan" << "";
    QTest::newRow("--block") << QStringList{"--block", "812"} << "bin" << "812";
    QTest::newRow("both") << QStringList{"--block=57", "--data", "PLAN"} << "plan" << "57";
}

void TestOptions::parsed()
{
    QFETCH(QStringList, args);
    QFETCH(QString, folder);
    QFETCH(QString, block);
    args.replaceInStrings("PLAN", mPlan);
    const StartOptions o = parseStartOptions(QStringList{"urbix"} + args, mBinFolder);
    QVERIFY2(o.run, qPrintable(o.error));
    QCOMPARE(o.error, QString());
    QCOMPARE(o.output, QString());
    QCOMPARE(o.dataFolder, folder == "plan" ? mPlan : mBinFolder);
    QCOMPARE(o.blockId, block);
}

void TestOptions::wrong_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");   // a part of the one line
    QTest::newRow("unknown option") << QStringList{"--zoom"} << "zoom";
    QTest::newRow("unknown short option") << QStringList{"-x"} << "x";
    QTest::newRow("--data without a value") << QStringList{"--data"} << "data";
    QTest::newRow("--block without a value") << QStringList{"--block"} << "block";
    QTest::newRow("--data empty") << QStringList{"--data="} << "--data";
    QTest::newRow("--data to no folder") << QStringList{"--data", "NOPE"} << "no folder";
    QTest::newRow("--data to a file") << QStringList{"--data", "FILE"} << "no folder";
    QTest::newRow("--block not a number") << QStringList{"--block", "12a"} << "not a block identifier";
    QTest::newRow("--block negative") << QStringList{"--block=-57"} << "not a block identifier";
    QTest::newRow("--block fractional") << QStringList{"--block", "812.5"} << "not a block identifier";
    QTest::newRow("--block twice") << QStringList{"--block", "1", "--block", "2"} << "more than once";
    QTest::newRow("an argument") << QStringList{"plan"} << "unexpected argument";
}

void TestOptions::wrong()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    QFile file(mDir.filePath("a file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    args.replaceInStrings("NOPE", mDir.filePath("nothing here"));
    args.replaceInStrings("FILE", file.fileName());
    const StartOptions o = parseStartOptions(QStringList{"urbix"} + args, mBinFolder);
    QVERIFY(!o.run);
    QCOMPARE(o.exitCode, 2);
    QCOMPARE(o.output, QString());
    QVERIFY2(o.error.startsWith("urbix: "), qPrintable(o.error));
    QVERIFY2(o.error.contains(says), qPrintable(o.error));
    QVERIFY(o.error.endsWith('\n'));
    QCOMPARE(o.error.count('\n'), 1);   // one line
}

void TestOptions::helpAndVersion()
{
    const StartOptions help = parseStartOptions({"urbix", "--help"}, mBinFolder);
    QVERIFY(!help.run);
    QCOMPARE(help.exitCode, 0);
    QCOMPARE(help.error, QString());
    for (const char *part : {"--help", "--version", "--data <DIR>", "--block <OTCN_ID>"})
        QVERIFY2(help.output.contains(part), part);
    QCOMPARE(parseStartOptions({"urbix", "-h"}, mBinFolder).output, help.output);

    const StartOptions version = parseStartOptions({"urbix", "--version"}, mBinFolder);
    QVERIFY(!version.run);
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.output, QStringLiteral("urbix " URBIX_VERSION "\n"));
}

void TestOptions::program_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stdoutStarts");
    QTest::addColumn<int>("stderrLines");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "urbix " URBIX_VERSION << 0;
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: " << 0;
    QTest::newRow("unknown option") << QStringList{"--nonsense"} << 2 << "" << 1;
    QTest::newRow("--data to no folder") << QStringList{"--data", "/nonexistent/plan"} << 2 << "" << 1;
    QTest::newRow("--block without a value") << QStringList{"--block"} << 2 << "" << 1;
}

// The program itself ends at once, before its entry screen: it would otherwise wait for a user.
void TestOptions::program()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, stdoutStarts);
    QFETCH(int, stderrLines);
    QProcess p;
    p.start(QStringLiteral(URBIX_BIN_DIR "/urbix"), args);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), status);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (stdoutStarts.isEmpty())
        QCOMPARE(out, QString());
    else
        QVERIFY2(out.startsWith(stdoutStarts), qPrintable(out));
    QVERIFY2(err.count('\n') == stderrLines, qPrintable(err));
    if (stderrLines)
        QVERIFY2(err.startsWith("urbix: "), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
