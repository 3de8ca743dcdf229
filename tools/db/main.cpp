// urbix-db FOLDER STATEMENT
//
// Runs one statement on the urbixdb.mdb of FOLDER exactly as the viewer does and prints the first
// row as the viewer reads it. STATEMENT is "select * from TABLE [where COLUMN = VALUE]", or with a
// list of columns instead of "*" (mapdata/planningquery.h: names in brackets, VALUE a number or
// quoted text, and what equal means for each column type). One field a line:
//     name<TAB>null
//     name<TAB>type<TAB>text form
// The text form follows the user's locale (LC_ALL / LC_NUMERIC / LANG), Greek where the system
// sets none, as in the viewer. Backslash, tab, carriage
// return and line feed inside a value are written as \\, \t, \r and \n so that every field stays on
// one line. A failure is printed on stderr with exit status 1 (a database on which the reader process
// stops, too: the read runs in urbix-dbworker, as in the viewer); wrong arguments give status 2.
#include "ui/quietqt.h"
#include "mapdata/planningdb.h"
#include "ui/locale.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Standard error carries this command's own messages only.
    urbix::quietQtNotices();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: urbix-db FOLDER STATEMENT\n"
               "Prints the first row of STATEMENT run on FOLDER/urbixdb.mdb, one field a line.\n"
               "STATEMENT: select * (or COLUMN, ...) from TABLE [where COLUMN = VALUE]\n";
        return 2;
    }
    const urbix::PlanningRowResult result = urbix::queryFirstRow(args.at(1), args.at(2));
    if (!result.isValid()) {
        err << "urbix-db: " << result.errorString() << '\n';
        return 1;
    }
    const QLocale locale = urbix::programLocale();
    QTextStream out(stdout);
    const urbix::PlanningRow &row = result.value();
    for (int i = 0; i < row.fieldCount(); ++i) {
        const urbix::PlanningValue value = row.valueAt(i);
        out << row.fieldNames().at(i) << '\t';
        if (value.isNull())
            out << "null\n";
        else
            out << value.columnType() << '\t' << escaped(value.toText(locale)) << '\n';
    }
    return 0;
}
