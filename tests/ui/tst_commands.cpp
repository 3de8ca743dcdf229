// The small commands as a user runs them from a terminal: their standard error carries their own
// messages only, never Qt's start-up notices; and the test programs lie outside the folder of the
// viewer and its plan.
#include "programrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void ownMessagesOnly_data();
    void ownMessagesOnly();
    void testsOutOfTheViewersFolder();
};

void TestCommands::ownMessagesOnly_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("own");   // a line that is the command's own; empty: nothing at all
    const QString bin = QStringLiteral(URBIX_BIN_DIR);
    QTest::newRow("urbix-render, a zone legend") << "urbix-render"
        << QStringList{"--zone", "far_map", "--legend", "--size", "300x200", "--out", "@/a.png", bin}
        << "ot: ";
    QTest::newRow("urbix-render, a wrong option") << "urbix-render" << QStringList{"--size", "x", "--out", "@/a.png", bin}
                                                  << "urbix-render: --size wants WxH";
    QTest::newRow("urbix-report") << "urbix-report" << QStringList{bin, "nosuchblock"} << "urbix-report: ";
    QTest::newRow("urbix-db") << "urbix-db" << QStringList{bin, "select * from datadate"} << "";
    QTest::newRow("urbix-rtf2txt") << "urbix-rtf2txt" << QStringList{bin + "/lu_ak_133.rtf"} << "";
    QTest::newRow("urbix-demo-plan") << "urbix-demo-plan" << QStringList{"--out", "@/plan", "--blocks", "50", "--quiet"}
                                     << "";
}

// Run as from a plain terminal: no XDG_RUNTIME_DIR, no display.
void TestCommands::ownMessagesOnly()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QString, own);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (QString &a : args)
        a.replace(QStringLiteral("@"), dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const testsupport::ProgramRun run =
        testsupport::runProgram(testsupport::builtProgram(program), args, env);
    QVERIFY2(run.status >= 0, qPrintable(run.err));
    for (const char *noise : {"QStandardPaths", "XDG_RUNTIME_DIR", "qt.qpa", "propagateSizeHints", "QFont"})
        QVERIFY2(!run.err.contains(QLatin1String(noise)), qPrintable(run.err));
    if (own.isEmpty())
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains(own), qPrintable(run.err));
}

// The viewer's folder (the programs and the demo plan, which a user opens) holds no test
// program; the tests run from a folder of their own, with the database reader beside them.
void TestCommands::testsOutOfTheViewersFolder()
{
    const QString here = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    QCOMPARE(here, QFileInfo(QStringLiteral(URBIX_TEST_BIN_DIR)).canonicalFilePath());
    QVERIFY(here != QFileInfo(QStringLiteral(URBIX_BIN_DIR)).canonicalFilePath());
    QVERIFY(!QFileInfo::exists(QStringLiteral(URBIX_BIN_DIR "/ui_commands")));
    QVERIFY(QFileInfo(QDir(here).filePath(QStringLiteral("urbix-dbworker"))).isExecutable());
    QVERIFY(QFileInfo(QStringLiteral(URBIX_BIN_DIR "/urbix")).isExecutable());
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
