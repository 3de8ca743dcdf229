#pragma once
// Running programs from a test: the project's own commands, and the tools whose output a test reads.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not start, hung or died on a signal
    QString out;      // standard output, as UTF-8
    QString err;      // standard error, as UTF-8 ("timed out" when it hung)
};

// Runs program with args; env is its environment (the test's own when left empty). A program that
// does not end within timeoutMs is killed.
inline ProgramRun runProgram(const QString &program, const QStringList &args,
                             const QProcessEnvironment &env = {}, int timeoutMs = 60000)
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForStarted(timeoutMs)) {
        r.err = p.errorString();
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

#ifdef URBIX_BIN_DIR
// A program of the build, from the folder of the viewer.
inline QString builtProgram(const QString &name)
{
    return QStringLiteral(URBIX_BIN_DIR "/") + name;
}

// urbix-render with args: its exit status (-1 when it hangs) and, if asked, its standard error.
inline int render(const QStringList &args, QString *err = nullptr)
{
    const ProgramRun r = runProgram(builtProgram(QStringLiteral("urbix-render")), args, {}, 30000);
    if (err)
        *err = r.err;
    return r.status;
}
#endif

// The text of a PDF file through pdftotext, with its page breaks as form feeds; empty when it
// cannot be read.
inline QString pdfText(const QString &pdf)
{
    return runProgram(QStringLiteral("pdftotext"),
                      {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})
        .out;
}

} // namespace testsupport
