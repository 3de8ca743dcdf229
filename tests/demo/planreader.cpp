/*
 * Runs outside programs, hands back their exit code and output, and splits an mdb-export listing
 * into a table. Failures are read from the result, as an exit code other than 0 or a table without
 * columns.
 */
#include "planreader.h"

#include <QDir>
#include <QProcess>

namespace plantest {

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(10000)) {
        // exitCode keeps its initial -1, so a program that cannot start fails a check of the exit
        // code, with the reason in err.
        r.err = p.errorString().toUtf8();
        return r;
    }
    p.waitForFinished(240000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString generator()
{
    return QDir(QStringLiteral(URBIX_BIN_DIR)).filePath(QStringLiteral("urbix-demo-plan"));
}

Table exportTable(const QString &mdbPath, const QString &table)
{
    // Tab-separated and unquoted: the plan's texts hold neither tabs nor line breaks.
    const Run r = run(QStringLiteral("mdb-export"),
                      {QStringLiteral("-d"), QStringLiteral("\t"), QStringLiteral("-Q"),
                       QStringLiteral("-T"), QStringLiteral("%Y-%m-%d"), mdbPath, table});
    Table t;
    if (r.exitCode != 0)
        return t;
    // Skipping empty parts drops the piece after the last line break, which would otherwise count
    // as a row.
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return t;
    t.columns = lines.first().split(QLatin1Char('\t'));
    for (qsizetype i = 1; i < lines.size(); ++i)
        t.rows.push_back(lines[i].split(QLatin1Char('\t')));
    return t;
}

} // namespace plantest
