// The command line of urbix: --help, --version, --data DIR, --block OTCN_ID; wrong options end the
// program with one line on stderr and status 2, before any window.
#include "app/options.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

// Checks the command line in two ways: by calling parseStartOptions and looking at the
// StartOptions it returns, and by running the built program and reading its exit status, stdout
// and stderr. Qt Test runs each slot once per row of the slot named like it with _data at the end.
// The direct tests share the folders that initTestCase makes inside one temporary folder; their
// tables write PLAN, NOPE or FILE for paths, and the slots put in the real ones before parsing.
// program() uses no such words, since its rows reach the process unchanged.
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
    // Removed with its contents when the test object is destroyed, so no slot cleans up after
    // itself.
    QTemporaryDir mDir;
    QString mPlan;      // an existing folder
    // Handed to the parser as its second argument; dataFolder must equal it when --data is not
    // given.
    QString mBinFolder;
};

void TestOptions::initTestCase()
{
    QVERIFY(mDir.isValid());
    // Cleaned because parsed() compares folders as strings: the result for "PLAN/" must equal this
    // path, which has no trailing slash.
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
    // The identifier comes back in its plain decimal form, not as typed: "0812" gives "812".
    QTest::newRow("leading zeros") << QStringList{"--block", "0812"} << "bin" << "812";
    // Qt's own options pass, for the application object to take.
    QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen", "--block", "5"} << "bin" << "5";
    // One option carries its value after "=", the other has none; neither may be taken for an
    // unexpected argument.
    QTest::newRow("Qt's -style=, -reverse") << QStringList{"-style=fusion", "-reverse"} << "bin" << "";
}

void TestOptions::parsed()
{
    QFETCH(QStringList, args);
    QFETCH(QString, folder);
    QFETCH(QString, block);
    // Replaces inside each item, so this one call serves PLAN, PLAN/ and --data=PLAN. The match is
    // case-sensitive, which leaves -platform alone.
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
    // An empty value is a different case from a missing one: here the option has its "=" but
    // nothing after it.
    QTest::newRow("--data empty") << QStringList{"--data="} << "--data";
    QTest::newRow("--data to no folder") << QStringList{"--data", "NOPE"} << "no folder";
    // The path exists, so a check for existence alone would accept it; it has to be a folder.
    QTest::newRow("--data to a file") << QStringList{"--data", "FILE"} << "no folder";
    QTest::newRow("--block not a number") << QStringList{"--block", "12a"} << "not a block identifier";
    QTest::newRow("--block negative") << QStringList{"--block=-57"} << "not a block identifier";
    QTest::newRow("--block fractional") << QStringList{"--block", "812.5"} << "not a block identifier";
    QTest::newRow("--block twice") << QStringList{"--block", "1", "--block", "2"} << "more than once";
    QTest::newRow("an argument") << QStringList{"plan"} << "unexpected argument";
    // Only real Qt options may pass through. A misspelt one must be reported by name, not left for
    // the application object.
    QTest::newRow("a Qt option misspelt") << QStringList{"-platfrom", "xcb"} << "platfrom";
}

void TestOptions::wrong()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    // Opening for writing creates an empty file, which gives the FILE row a path that exists but
    // is no folder. The other rows do not use it.
    QFile file(mDir.filePath("a file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Nothing creates this path, so it stays missing for the NOPE row.
    args.replaceInStrings("NOPE", mDir.filePath("nothing here"));
    args.replaceInStrings("FILE", file.fileName());
    const StartOptions o = parseStartOptions(QStringList{"urbix"} + args, mBinFolder);
    QVERIFY(!o.run);
    QCOMPARE(o.exitCode, 2);
    QCOMPARE(o.output, QString());
    QVERIFY2(o.error.startsWith("urbix: "), qPrintable(o.error));
    QVERIFY2(o.error.contains(says), qPrintable(o.error));
    QVERIFY(o.error.endsWith('\n'));
    // Together with the check above, this means that the only line break is the last character.
    QCOMPARE(o.error.count('\n'), 1);   // one line
}

void TestOptions::helpAndVersion()
{
    const StartOptions help = parseStartOptions({"urbix", "--help"}, mBinFolder);
    QVERIFY(!help.run);
    QCOMPARE(help.exitCode, 0);
    QCOMPARE(help.error, QString());
    for (const char *part : {"--help", "--version", "--data <DIR>", "--block <OTCN_ID>", "Ctrl+P", "Ctrl+Shift+S"})
        QVERIFY2(help.output.contains(part), part);
    // The short form must give the same text, so the parts checked above hold for it too.
    QCOMPARE(parseStartOptions({"urbix", "-h"}, mBinFolder).output, help.output);

    const StartOptions version = parseStartOptions({"urbix", "--version"}, mBinFolder);
    QVERIFY(!version.run);
    QCOMPARE(version.exitCode, 0);
    // Compared whole, line break included. The literals are joined at compile time, so
    // URBIX_VERSION must be a string literal.
    QCOMPARE(version.output, QStringLiteral("urbix " URBIX_VERSION "\n"));
}

void TestOptions::program_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stdoutStarts");
    QTest::addColumn<int>("stderrLines");
    QTest::addColumn<bool>("display");   // false: no display at all, as over a plain terminal
    // stdoutStarts is only a prefix, so the rest of the output is free; an empty one means that
    // stdout must stay empty.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "urbix " URBIX_VERSION << 0 << true;
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: urbix [options]" << 0 << true;
    QTest::newRow("unknown option") << QStringList{"--nonsense"} << 2 << "" << 1 << true;
    QTest::newRow("--data to no folder") << QStringList{"--data", "/nonexistent/plan"} << 2 << "" << 1 << true;
    QTest::newRow("--block without a value") << QStringList{"--block"} << 2 << "" << 1 << true;
    QTest::newRow("--version, no display") << QStringList{"--version"} << 0 << "urbix " URBIX_VERSION << 0 << false;
    QTest::newRow("--help, no display") << QStringList{"--help"} << 0 << "Usage: urbix [options]" << 0 << false;
    QTest::newRow("unknown option, no display") << QStringList{"--nonsense"} << 2 << "" << 1 << false;
    // A Qt option with a separate value comes first, and --version must still be found after it.
    QTest::newRow("-platform and --version") << QStringList{"-platform", "offscreen", "--version"} << 0
                                             << "urbix " URBIX_VERSION << 0 << false;
}

// The program itself ends at once, before its entry screen: it would otherwise wait for a user.
void TestOptions::program()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, stdoutStarts);
    QFETCH(int, stderrLines);
    QFETCH(bool, display);
    QProcess p;
    // The other rows inherit the environment of the test. QT_QPA_PLATFORM goes too, because a
    // value such as offscreen would let a GUI program start without a display and hide the case
    // under test.
    if (!display) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(URBIX_BIN_DIR "/urbix"), args);
    // False when the program could not start as well as when it is still running after 20 seconds.
    QVERIFY(p.waitForFinished(20000));
    // Comes before the status check because an exit code means something only after a normal exit,
    // not after a crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), status);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Every string starts with the empty string, so startsWith would accept any output here; the
    // empty case needs its own comparison.
    if (stdoutStarts.isEmpty())
        QCOMPARE(out, QString());
    else
        QVERIFY2(out.startsWith(stdoutStarts), qPrintable(out));
    // Counts line breaks: 0 for the rows that succeed, 1 for the rows with an error. QVERIFY2 is
    // used so that a failure shows the text itself.
    QVERIFY2(err.count('\n') == stderrLines, qPrintable(err));
    if (stderrLines)
        QVERIFY2(err.startsWith("urbix: "), qPrintable(err));
}

// Creates a QCoreApplication only, so the test itself needs no display, even for the rows that
// take the display from the program.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
