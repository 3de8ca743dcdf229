#pragma once
// Runs mdbtools' command-line readers on a file for the writer tests.
#include <QString>
#include <QStringList>

namespace mdbtools {

// Output of one tool (stdout, decoded as UTF-8), or a null string when it failed or is missing.
QString run(const QString &tool, const QStringList &arguments, const QByteArray &input = QByteArray());

// mdb-export of a whole table: one list of fields per row, without the header. NULL reads as kNull;
// tabs, line feeds and backslashes inside values are escaped (\t, \n, \\). Dates as YYYY-MM-DD hh:mm:ss.
QList<QStringList> exportTable(const QString &file, const QString &table);

inline const QString kNull = QStringLiteral("<NULL>");

// Escapes a value the way exportTable() shows it.
QString escaped(const QString &value);

} // namespace mdbtools
