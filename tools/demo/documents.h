#pragma once

#include <QString>
#include <QStringList>

namespace demo {

// Base names of the land-use documents, one per land-use decree that has one.
QStringList landUseDocumentNames();

// Writes each land-use document as name + ".rtf" into folder: Greek decree text in the RTF form
// of a Windows word processor (code page 1253, \'xx bytes, bold headings, numbered articles,
// one table).
bool writeLandUseDocuments(const QString &folder, QString *error);

} // namespace demo
