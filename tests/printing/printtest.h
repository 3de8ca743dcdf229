#pragma once
// Helpers of the printing tests: the poppler tools and urbix-render as programs, and the update
// date of a test plan. Header-only: the map tests use it too.

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef URBIX_PRINTTEST_JET
#include "jetwriter.h"
#endif

namespace printtest {

// The standard output of program, or empty when it does not end within 20 s.
inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// urbix-render with args: its exit status (-1 when it hangs) and its standard error.
inline int render(const QStringList &args, QString *err = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(URBIX_BIN_DIR "/urbix-render"), args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        return -1;
    }
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

#ifdef URBIX_PRINTTEST_JET
// folder/urbixdb.mdb with table datadate holding date.
inline bool writeUpdateDate(const QString &folder, const QDate &date)
{
    jet::Database db(jet::Format::Jet4);
    return db.addTable("datadate", {{"Date", jet::Type::DateTime}})
        && db.addRow("datadate", {jet::DateTime{double(QDate(1899, 12, 30).daysTo(date))}})
        && db.save(QDir(folder).filePath("urbixdb.mdb").toStdString());
}
#endif

} // namespace printtest
