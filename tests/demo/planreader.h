#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Small readers for the tests of the demo plan: the generator, mdbtools' commands and GDAL,
// so that every check reads the plan the way an independent program would.
namespace plantest {

struct Run
{
    int exitCode = -1;
    QByteArray out, err;
};

// Runs a program to its end (with a generous time limit).
Run run(const QString &program, const QStringList &args);

// The generator built beside the tests.
QString generator();

// A table of the database as mdb-export gives it: header names, then rows of texts.
struct Table
{
    QStringList columns;
    QList<QStringList> rows;
    bool isValid() const { return !columns.isEmpty(); }
    int column(const QString &name) const { return columns.indexOf(name); }
};
Table exportTable(const QString &mdbPath, const QString &table);

} // namespace plantest
