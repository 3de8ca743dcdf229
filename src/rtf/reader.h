#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

class QByteArray;
class QTextDocument;

namespace rtf {

// What reading an RTF document gave.
struct ReadResult
{
    bool ok = false;
    QString errorString;   // why the document could not be read; empty when ok
    QStringList warnings;  // damage met in a document that was still read (truncated, too deep, ...)
    // Paper size, orientation and margins of the document (of its first section when that sets them),
    // for printing it as it was laid out. RTF's defaults (Letter, 1.25" / 1" margins) when absent.
    QPageLayout pageLayout;
    QString title;         // the \info title, if any

    bool isValid() const { return ok; }
};

// Replaces the content of doc with the RTF document in data. On failure doc is left empty and the
// result says why; a damaged document gives the text read up to the damage, with a warning.
// The page layout is also stored on doc (see pageLayout()). Never throws; bounded time and memory
// for any input.
ReadResult readData(const QByteArray &data, QTextDocument *doc);

// As readData(), for the file at path.
ReadResult readFile(const QString &path, QTextDocument *doc);

// The page layout that the last read stored on doc; an invalid layout when none.
QPageLayout pageLayout(const QTextDocument *doc);

// The text of doc as plain UTF-8-ready text: paragraphs as lines, the cells of a table row separated
// by tabs, one row a line; images left out, non-breaking spaces as spaces, soft hyphens dropped.
QString plainText(const QTextDocument *doc);

} // namespace rtf
