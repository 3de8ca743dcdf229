/*
 * Runs a command-line tool to its end and turns its standard output into text, then into rows of
 * fields. Table export goes through the process runner, whose null string for any failure becomes
 * an empty list of rows. The escaping function builds expected values in the form of the exported
 * fields.
 */
#include "mdbcli.h"

#include <QProcess>
#include <QStandardPaths>

namespace mdbtools {

QString run(const QString &tool, const QStringList &arguments, const QByteArray &input)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("MDBPATH"));
    env.remove(QStringLiteral("MDBOPTS"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));   // the tools format numbers with printf
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    if (!input.isEmpty())
        process.write(input);
    // End of input for a tool that reads stdin; bytes still buffered are written first.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<QStringList> exportTable(const QString &file, const QString &table)
{
    const QString out = run(QStringLiteral("mdb-export"),
                            {QStringLiteral("-H"), QStringLiteral("-Q"), QStringLiteral("-e"), QStringLiteral("-d"),
                             QStringLiteral("\t"), QStringLiteral("-0"), kNull, QStringLiteral("-T"),
                             QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table});
    QList<QStringList> rows;
    // A failed run therefore looks the same as a table without rows.
    if (out.isNull())
        return rows;
    // The line feed ending the last row would otherwise add an empty row.
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        rows.append(line.split(QLatin1Char('\t')));
    return rows;
}

QString escaped(const QString &value)
{
    QString out = value;
    // Backslashes go first: later, the one in a fresh \t would be doubled too.
    out.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    out.replace(QLatin1String("\t"), QLatin1String("\\t"));
    out.replace(QLatin1String("\n"), QLatin1String("\\n"));
    out.replace(QLatin1String("\r"), QLatin1String("\\r"));
    return out;
}

} // namespace mdbtools
