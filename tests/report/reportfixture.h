#pragma once
// A data folder for the report's tests: the independent fixture database (blocks 812, 57, 100,
// 200, 9001), or a database of our own writer, and land-use documents written on demand.
#include <QString>
#include <QStringList>

#include <map>
#include <string>

namespace reportfixture {

// The fixture database made by an independent writer.
QString fixtureDatabase();

// Copies the fixture database into folder as urbixdb.mdb.
bool copyFixtureDatabase(const QString &folder);

// Writes a Jet 4 urbixdb.mdb into folder whose ottotal holds one row per entry: otcn_id -> the
// text fields given (every other field null).
bool writeDatabase(const QString &folder,
                   const std::map<int, std::map<std::string, std::string>> &rows);

// Writes a small RTF land-use document <name> into folder whose text is text.
bool writeDocument(const QString &folder, const QString &name, const QString &text);

// The text of a PDF file, through pdftotext (with its page breaks as form feeds).
QString pdfText(const QString &pdf);
// The number of pages of a PDF file, through pdfinfo; -1 when it cannot be read.
int pdfPages(const QString &pdf);

} // namespace reportfixture
