// Writing a finished table into the document (see TableBuffer).
#include "rtf/docbuilder.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace rtf {

namespace {

// Each merge recomputes the table's grid; beyond this many, cells stay unmerged.
constexpr int kMaxMerges = 500;

// Lengths beyond any paper (44 inches) are damage; clamping them keeps layout sane.
constexpr qint64 kMaxTwips = 63360;

double px(qint64 twips) { return std::clamp(twips, -kMaxTwips, kMaxTwips) / 15.0; }

quint8 verticalMerge(const TableBuffer::Row &row, int column)
{
    return column < row.def.cells.size() ? row.def.cells[column].verticalMerge : quint8(CellDef::NoMerge);
}

quint8 horizontalMerge(const TableBuffer::Row &row, int column)
{
    return column < row.def.cells.size() ? row.def.cells[column].horizontalMerge : quint8(CellDef::NoMerge);
}

} // namespace

void DocBuilder::writeTable(const TableBuffer &buffer)
{
    flushRun();
    const std::vector<TableBuffer::Row> &rows = buffer.rows();
    const int rowCount = int(rows.size());
    const int columns = buffer.columns();

    // A table inserted at an empty paragraph would keep that paragraph above it: the paragraph mark
    // before the table is the one RTF ended with \par, not a line of its own. (Not when that mark
    // closes another table; the frame structure is not up to date inside the edit block, so the
    // builder remembers this itself.)
    const QTextBlock block = mCursor.block();
    if (block.length() == 1 && block.previous().isValid() && !mAfterTable)
        mCursor.deletePreviousChar();

    // The look of the table from its first row, the column widths from the row with most cells.
    const RowDef &first = rows.front().def;
    const RowDef *widest = &first;
    bool borders = false;
    for (const TableBuffer::Row &row : rows) {
        borders = borders || row.def.borders;
        if (row.def.cells.size() > widest->cells.size())
            widest = &row.def;
    }
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setBorderCollapse(true);
    format.setBorder(borders ? 1 : 0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Qt::black);
    format.setAlignment(first.align == ParaProps::AlignCenter  ? Qt::AlignHCenter
                        : first.align == ParaProps::AlignRight ? Qt::AlignRight
                                                               : Qt::AlignLeft);
    format.setLeftMargin(std::max(0.0, px(first.left)));
    if (!widest->cells.isEmpty()) {
        QList<QTextLength> widths; // one per column, or QTextTable misbehaves
        qint64 left = widest->left; // 64 bits: the edges are whatever the file says
        for (int i = 0; i < std::min<int>(widest->cells.size(), columns); ++i) {
            const qint64 right = std::max<qint64>(widest->cells[i].right, left + 1);
            widths.append(QTextLength(QTextLength::FixedLength, px(right - left)));
            left = right;
        }
        widths.resize(columns);
        format.setColumnWidthConstraints(widths);
    }

    int headerRows = 0;
    while (headerRows < rowCount && rows[headerRows].def.header)
        ++headerRows;
    if (headerRows < rowCount)
        format.setHeaderRowCount(headerRows); // a table of header rows only would repeat forever

    QTextTable *table = mCursor.insertTable(rowCount, columns, format);

    // Only merging changes the table's structure, so each cellAt() below is cheap until then.
    for (int r = 0; r < rowCount; ++r) {
        const TableBuffer::Row &row = rows[r];
        for (int c = 0; c < int(row.cells.size()); ++c)
            writeCell(table->cellAt(r, c).firstCursorPosition(), row.cells[c]);
        for (int c = 0; c < std::min<int>(row.def.cells.size(), columns); ++c) {
            const CellDef &def = row.def.cells[c];
            const int color = def.background;
            const bool shaded =
                color > 0 && color < mTables.colors.size() && mTables.colors[color].isValid();
            if (!shaded && def.verticalAlign == 0)
                continue;
            QTextTableCell cell = table->cellAt(r, c);
            QTextCharFormat cellFormat = cell.format();
            if (shaded)
                cellFormat.setBackground(mTables.colors[color]);
            if (def.verticalAlign != 0)
                cellFormat.setVerticalAlignment(def.verticalAlign == 1 ? QTextCharFormat::AlignMiddle
                                                                       : QTextCharFormat::AlignBottom);
            cell.setFormat(cellFormat);
        }
    }

    // Merges: across (\clmgf, \clmrg) first, then down (\clvmgf, \clvmrg).
    int merges = 0;
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (horizontalMerge(rows[r], c) != CellDef::MergeFirst)
                continue;
            int end = c + 1;
            while (end < columns && horizontalMerge(rows[r], end) == CellDef::MergeNext)
                ++end;
            if (end - c > 1 && merges++ < kMaxMerges)
                table->mergeCells(r, c, 1, end - c);
            c = end - 1;
        }
    }
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rowCount; ++r) {
            if (verticalMerge(rows[r], c) != CellDef::MergeFirst)
                continue;
            int end = r + 1;
            while (end < rowCount && verticalMerge(rows[end], c) == CellDef::MergeNext)
                ++end;
            if (end - r > 1 && merges++ < kMaxMerges)
                table->mergeCells(r, c, end - r, 1);
            r = end - 1;
        }
    }

    // On after the table's end-of-frame mark.
    mCursor = QTextCursor(mDoc);
    mCursor.setPosition(table->lastPosition() + 1);
}

void DocBuilder::writeCell(QTextCursor cursor, const TableBuffer::Cell &cell)
{
    bool hasContent = false;
    for (const TableBuffer::Item &item : cell.items) {
        switch (item.kind) {
        case TableBuffer::Item::Text:
            cursor.insertText(item.text, charFormat(item.chr));
            hasContent = true;
            break;
        case TableBuffer::Item::Image:
            insertImage(cursor, item.image, item.width, item.height, item.chr);
            hasContent = true;
            break;
        case TableBuffer::Item::ParagraphEnd:
            cursor.setBlockFormat(blockFormat(item.para));
            if (!hasContent)
                cursor.setBlockCharFormat(charFormat(item.chr));
            cursor.insertBlock();
            hasContent = false;
            break;
        }
    }
    cursor.setBlockFormat(blockFormat(cell.lastPara));
    if (!hasContent)
        cursor.setBlockCharFormat(charFormat(cell.lastChr));
}

} // namespace rtf
