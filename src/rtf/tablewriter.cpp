// Writing a finished table into the document (see TableBuffer).
#include "rtf/docbuilder.h"

#include "rtf/tablegrid.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace rtf {

namespace {

// Each merge recomputes the table's grid; beyond this many, cells stay unmerged.
constexpr int kMaxMerges = 500;

double px(qint64 twips) { return std::clamp<qint64>(twips, -63360, 63360) / 15.0; }

} // namespace

void DocBuilder::writeTable(const TableBuffer &buffer)
{
    flushRun();
    const std::vector<TableBuffer::Row> &rows = buffer.rows();
    const int rowCount = int(rows.size());
    const TableGrid layout(rows, buffer.columns());

    // A table inserted at an empty paragraph would keep that paragraph above it: the paragraph mark
    // before the table is the one RTF ended with \par, not a line of its own. (Not when that mark
    // closes another table; the frame structure is not up to date inside the edit block, so the
    // builder remembers this itself.)
    const QTextBlock block = mCursor.block();
    if (block.length() == 1 && block.previous().isValid() && !mAfterTable)
        mCursor.deletePreviousChar();

    // The look of the table from its first row.
    const RowDef &first = rows.front().def;
    // Cells that give their own borders are drawn with them; otherwise borders of the rows rule
    // the whole table. A table whose every cell is ruled on all sides is drawn as a grid: the same
    // look without a format change per cell.
    constexpr quint8 allSides = CellDef::Top | CellDef::Left | CellDef::Bottom | CellDef::Right;
    bool rowBorders = false;
    bool cellBorders = false;
    bool allRuled = true;
    int gridWidth = 0;
    for (const TableBuffer::Row &row : rows) {
        rowBorders = rowBorders || row.def.borders;
        if (row.def.cells.size() < int(row.cells.size()))
            allRuled = allRuled && row.def.borders;
        for (const CellDef &cell : row.def.cells) {
            cellBorders = cellBorders || cell.borderSides != 0;
            allRuled = allRuled
                       && (cell.borderSides == allSides || (cell.borderSides == 0 && row.def.borders));
            gridWidth = std::max(gridWidth, cell.borderWidth);
        }
    }
    const bool grid = (rowBorders || cellBorders) && allRuled;
    if (grid)
        cellBorders = false;
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setBorderCollapse(true);
    format.setBorder(grid ? std::clamp(gridWidth / 15.0, 1.0, 20.0) : 0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Qt::black);
    format.setAlignment(first.align == ParaProps::AlignCenter  ? Qt::AlignHCenter
                        : first.align == ParaProps::AlignRight ? Qt::AlignRight
                                                               : Qt::AlignLeft);
    format.setLeftMargin(std::max(0.0, px(first.left)));
    if (!layout.widths.isEmpty())
        format.setColumnWidthConstraints(layout.widths); // one per column, or QTextTable misbehaves
    int headerRows = 0;
    while (headerRows < rowCount && rows[headerRows].def.header)
        ++headerRows;
    if (headerRows < rowCount)
        format.setHeaderRowCount(headerRows); // a table of header rows only would repeat forever

    QTextTable *table = mCursor.insertTable(rowCount, layout.columns, format);

    // Only merging changes the table's structure, so each cellAt() below is cheap until then.
    for (int r = 0; r < rowCount; ++r) {
        const TableBuffer::Row &row = rows[r];
        for (int i = 0; i < int(row.cells.size()); ++i)
            writeCell(table->cellAt(r, layout.start[r][i]).firstCursorPosition(), row.cells[i]);
        for (int i = 0; i < std::min<int>(row.def.cells.size(), int(layout.start[r].size())); ++i) {
            const CellDef &def = row.def.cells[i];
            const int color = def.background;
            const bool shaded =
                color > 0 && color < mTables.colors.size() && mTables.colors[color].isValid();
            const quint8 sides = cellBorders && def.borderSides == 0 && row.def.borders
                                     ? quint8(CellDef::Top | CellDef::Left | CellDef::Bottom | CellDef::Right)
                                     : (cellBorders ? def.borderSides : quint8(0));
            if (!shaded && def.verticalAlign == 0 && sides == 0)
                continue;
            QTextTableCell cell = table->cellAt(r, layout.start[r][i]);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            if (sides) {
                // Hairlines of 10 twips and less still draw as one pixel.
                const double width = std::clamp(def.borderWidth / 15.0, 1.0, 20.0);
                auto side = [&](quint8 bit) { return (sides & bit) ? width : 0.0; };
                cellFormat.setTopBorder(side(CellDef::Top));
                cellFormat.setLeftBorder(side(CellDef::Left));
                cellFormat.setBottomBorder(side(CellDef::Bottom));
                cellFormat.setRightBorder(side(CellDef::Right));
                cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                cellFormat.setBorderBrush(Qt::black);
            }
            if (shaded)
                cellFormat.setBackground(mTables.colors[color]);
            if (def.verticalAlign != 0)
                cellFormat.setVerticalAlignment(def.verticalAlign == 1 ? QTextCharFormat::AlignMiddle
                                                                       : QTextCharFormat::AlignBottom);
            cell.setFormat(cellFormat);
        }
    }

    // Merges: cells wider than a column and cells merged across (\clmgf, \clmrg) first, then cells
    // merged down (\clvmgf, \clvmrg).
    int merges = 0;
    auto merge = [&](int r, int c, int numRows, int numColumns) {
        if ((numRows > 1 || numColumns > 1) && merges++ < kMaxMerges)
            table->mergeCells(r, c, numRows, numColumns);
    };
    std::vector<std::vector<int>> spans = layout.span;
    for (int r = 0; r < rowCount; ++r) {
        const QList<CellDef> &defs = rows[r].def.cells;
        const int cells = int(layout.start[r].size());
        for (int i = 0; i < cells; ++i) {
            int end = i + 1;
            if (i < defs.size() && defs[i].horizontalMerge == CellDef::MergeFirst) {
                while (end < cells && end < defs.size() && defs[end].horizontalMerge == CellDef::MergeNext)
                    ++end;
            }
            const int c = layout.start[r][i];
            const int width = layout.start[r][end - 1] + layout.span[r][end - 1] - c;
            spans[r][i] = width;
            merge(r, c, 1, width);
            i = end - 1;
        }
    }
    for (int r = 0; r < rowCount; ++r) {
        const QList<CellDef> &defs = rows[r].def.cells;
        for (int i = 0; i < std::min<int>(defs.size(), int(layout.start[r].size())); ++i) {
            if (defs[i].verticalMerge != CellDef::MergeFirst)
                continue;
            const int c = layout.start[r][i];
            int end = r + 1;
            for (; end < rowCount; ++end) {
                const int j = layout.cellAt(end, c);
                if (j < 0 || j >= rows[end].def.cells.size()
                    || rows[end].def.cells[j].verticalMerge != CellDef::MergeNext)
                    break;
            }
            merge(r, c, end - r, spans[r][i]);
        }
    }

    // On after the table's end-of-frame mark.
    mLastTable = table;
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
