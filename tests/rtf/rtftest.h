#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Helpers shared by the RTF reader's tests.
namespace rtftest {

// A complete document around body: code page ansicpg, fonts f0 (charset 161), f1 (charset 0),
// f2 (Symbol) and a colour table with red (1) and blue (2).
QByteArray document(const QByteArray &body, int ansicpg = 1253);

// The plain text that the reader makes of rtf; "<error: ...>" when it refuses it.
QString plain(const QByteArray &rtf);

// A file of the sample documents.
QString dataPath(const QString &name);
QByteArray readData(const QString &name);

// Whitespace-separated words: plain-text writers differ in spacing and line breaks, not in words.
QStringList words(const QString &text);

} // namespace rtftest
