#pragma once
// Helpers of the printing tests: the poppler tools and urbix-render as programs, and the update
// date of a test plan. Header-only: the map tests use it too.

#include <QDate>
#include <QDir>
#include <QString>
#include <QStringList>

#include "programrun.h"

#ifdef URBIX_PRINTTEST_JET
#include "jetwriter.h"
#endif

namespace printtest {

// The standard output of program, or empty when it does not end within 20 s.
inline QString run(const QString &program, const QStringList &args)
{
    return testsupport::runProgram(program, args, {}, 20000).out;
}

using testsupport::render;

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
