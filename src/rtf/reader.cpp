/*
 * Screens input for RTF, has Parser fill a QTextDocument from it, and writes a document out again
 * as plain text. readFile() adds opening and a size check in front of readData(), which leaves the
 * page layout on the document for pageLayout() to find later. plainText() walks the frame tree:
 * appendFrame() hands tables to appendTable(), which calls back for frames inside cells.
 */
#include "rtf/reader.h"

#include "rtf/parser.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVariant>

namespace rtf {

namespace {

// Dynamic property written by readData() and read by pageLayout(); both must use the same key.
const char kPageLayoutProperty[] = "rtfPageLayout";

// Documents larger than this are not land-use texts; refuse them rather than exhaust memory.
constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;

// Why data is not RTF, or an empty string when it starts as RTF does.
QString notRtfReason(QByteArrayView data)
{
    if (data.isEmpty())
        return QStringLiteral("The file is empty.");
    // These signatures are tested only for a more helpful message; the {\rtf test below would
    // refuse such data too.
    if (data.startsWith("PK\x03\x04"))
        return QStringLiteral("The file is a ZIP archive (a DOCX or ODT document?), not RTF.");
    if (data.startsWith("\xD0\xCF\x11\xE0"))
        return QStringLiteral("The file is a Word 97-2003 document (.doc), not RTF.");
    if (data.startsWith("%PDF"))
        return QStringLiteral("The file is a PDF document, not RTF.");
    // A UTF-8 byte order mark and leading blanks are tolerated. i stops at data.size() at the
    // latest, so sliced(i) stays valid, and blanks alone leave an empty view that fails the test.
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    if (!data.sliced(i).startsWith("{\\rtf"))
        return QStringLiteral("The file does not begin with {\\rtf: it is not an RTF document.");
    return QString();
}

void appendFrame(QTextFrame *frame, QString &out);

void appendBlock(const QTextBlock &block, QString &out)
{
    // text() leaves out the block separator, so callers add the line ends. U+2028 is a line break
    // within a paragraph, U+FFFC the placeholder for an image.
    for (QChar c : block.text()) {
        switch (c.unicode()) {
        case 0x2028: out += QLatin1Char('\n'); break;
        case 0x00A0: out += QLatin1Char(' '); break;
        case 0x00AD: case 0xFFFC: break;
        default: out += c; break;
        }
    }
}

void appendTable(QTextTable *table, QString &out)
{
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt() gives a merged cell for every position it covers, so only its top-left one
            // is written. With A across columns 0 and 1 and B in column 2, the row reads A, one
            // tab, B.
            if (cell.row() != r || cell.column() != c)
                continue; // covered by a merged cell
            if (c > 0)
                out += QLatin1Char('\t');
            bool first = true;
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (!first)
                    out += QLatin1Char(' ');
                first = false;
                if (QTextFrame *child = it.currentFrame()) {
                    appendFrame(child, out);
                } else {
                    appendBlock(it.currentBlock(), out);
                }
            }
        }
        out += QLatin1Char('\n');
    }
}

void appendFrame(QTextFrame *frame, QString &out)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        // Length 1 is the separator alone: a block without text.
        if (it == frame->begin() && it.currentBlock().isValid() && it.currentBlock().length() == 1) {
            // QTextDocument cannot begin a frame with a table: it keeps an empty block before it.
            auto next = it;
            ++next;
            if (!next.atEnd() && qobject_cast<QTextTable *>(next.currentFrame()))
                continue;
        }
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                appendTable(table, out);
            else
                appendFrame(child, out);
        } else {
            appendBlock(it.currentBlock(), out);
            out += QLatin1Char('\n');
        }
    }
}

} // namespace

ReadResult readData(const QByteArray &data, QTextDocument *doc)
{
    ReadResult result;
    // Cleared before the check, so refused data leaves neither old text nor an old layout.
    doc->clear();
    doc->setProperty(kPageLayoutProperty, QVariant());
    result.errorString = notRtfReason(data);
    if (!result.errorString.isEmpty())
        return result;

    // Reading is one long edit; the undo stack would only cost time and memory.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    Parser parser(data, doc);
    parser.run();
    doc->setUndoRedoEnabled(undo);

    // Damage met by the parser does not clear ok; it shows only in warnings.
    result.ok = true;
    result.warnings = parser.warnings();
    result.pageLayout = parser.pageLayout();
    result.title = parser.title().trimmed();
    if (!result.title.isEmpty())
        doc->setMetaInformation(QTextDocument::DocumentTitle, result.title);
    doc->setProperty(kPageLayoutProperty, QVariant::fromValue(result.pageLayout));
    return result;
}

ReadResult readFile(const QString &path, QTextDocument *doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        doc->clear();
        ReadResult result;
        result.errorString = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return result;
    }
    // Tested before readAll(), so an oversized file is not loaded.
    if (file.size() > kMaxFileSize) {
        doc->clear();
        ReadResult result;
        result.errorString = QStringLiteral("%1 is too large (%2 bytes) for a rich-text document.")
                                 .arg(path).arg(file.size());
        return result;
    }
    return readData(file.readAll(), doc);
}

QPageLayout pageLayout(const QTextDocument *doc)
{
    // An unset property converts to a default-constructed QPageLayout, which is invalid.
    return doc->property(kPageLayoutProperty).value<QPageLayout>();
}

QString plainText(const QTextDocument *doc)
{
    QString out;
    appendFrame(doc->rootFrame(), out);
    return out;
}

} // namespace rtf
