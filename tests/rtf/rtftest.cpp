/*
 * Builds small RTF documents and reduces the reader's result to plain strings, so that tests can
 * compare text instead of document objects. Sample files are found under the source folder fixed
 * at build time.
 */
#include "rtftest.h"

#include "rtf/reader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>

namespace rtftest {

QByteArray document(const QByteArray &body, int ansicpg)
{
    return "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(ansicpg)
           + "\\deff0{\\fonttbl{\\f0\\froman\\fcharset161 Times New Roman;}"
             "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\ftech\\fcharset2 Symbol;}}"
             "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
           + body + "}";
}

QString plain(const QByteArray &rtf)
{
    QTextDocument doc;
    const rtf::ReadResult result = rtf::readData(rtf, &doc);
    if (!result.isValid())
        return QStringLiteral("<error: %1>").arg(result.errorString);
    QString text = rtf::plainText(&doc);
    // Trailing newlines go, so expected strings needn't end in one; leading and inner newlines
    // stay.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString dataPath(const QString &name)
{
    return QStringLiteral(URBIX_TEST_SOURCE_DIR "/data/") + name;
}

QByteArray readData(const QString &name)
{
    QFile file(dataPath(name));
    // A file that can't be opened gives the same empty array as an empty file, so callers must
    // check for it.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList words(const QString &text)
{
    // Static, so the pattern is built once and reused by later calls.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

} // namespace rtftest
