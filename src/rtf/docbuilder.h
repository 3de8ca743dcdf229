#pragma once

#include "rtf/properties.h"
#include "rtf/tablebuffer.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include <memory>
#include <vector>

class QImage;
class QTextDocument;
class QTextTable;

namespace rtf {

// Writes what the parser reads into a QTextDocument: runs of text, paragraphs, tables and images.
// The parser calls it with the properties in force; the builder decides where things go (the body,
// or the table being read, which is written whole when it ends) and coalesces text of equal
// properties into one insertion. All of it happens in one edit block of the document.
class DocBuilder
{
public:
    DocBuilder(QTextDocument *doc, const DocTables &tables);
    ~DocBuilder();
    DocBuilder(const DocBuilder &) = delete;
    DocBuilder &operator=(const DocBuilder &) = delete;

    void addText(const QString &text, const CharProps &chr, const ParaProps &para);
    void addImage(const QImage &image, double widthPx, double heightPx, const CharProps &chr,
                  const ParaProps &para);
    void endParagraph(const CharProps &chr, const ParaProps &para);
    // Puts text at the start of the current paragraph (a list number found only at its end).
    void prependToParagraph(const QString &text, const CharProps &chr, const ParaProps &para);
    // The next paragraph starts on a new page.
    void pageBreak(const CharProps &chr, const ParaProps &para);
    // \cell and \row: the end of a table cell (its last paragraph) and of a table row.
    void endCell(const CharProps &chr, const ParaProps &para);
    void endRow(const RowDef &row);
    // Gives the last paragraph its format; call once after the whole document.
    void finish(const CharProps &chr, const ParaProps &para);

private:
    void flushRun();
    void place(const ParaProps &para);
    void closeTable();
    void writeTable(const TableBuffer &table);
    void writeCell(QTextCursor cursor, const TableBuffer::Cell &cell);
    void insertImage(QTextCursor &cursor, const QImage &image, double widthPx, double heightPx,
                     const CharProps &chr);
    void applyBlock(const CharProps &chr, const ParaProps &para);
    QTextCharFormat charFormat(const CharProps &chr);
    QTextBlockFormat blockFormat(const ParaProps &para);

    QTextDocument *mDoc;
    const DocTables &mTables;
    QTextCursor mCursor;
    QTextCursor mEditBlock;
    bool mFinished = false;
    bool mAfterTable = false;   // the cursor's block is the one right after a table
    QTextTable *mLastTable = nullptr; // that table, while the document is being read

    QString mRun;
    CharProps mRunProps;

    // Conversions of recent character properties; documents use a handful of formats.
    std::vector<std::pair<CharProps, QTextCharFormat>> mFormatCache;
    ParaProps mLastBlockProps;
    QTextBlockFormat mLastBlock;
    bool mLastBlockValid = false;

    std::unique_ptr<TableBuffer> mTable; // the table being read
    bool mBreakBefore = false;
    bool mBlockHasContent = false;
    int mImageCount = 0;
};

} // namespace rtf
