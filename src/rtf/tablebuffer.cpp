/*
 * Collects one table's content in reading order. endCell() and endRow() only mark the cell or row
 * as done; the next call that adds content goes through startContent(), which then opens the new
 * one, so no empty row trails after the last \row.
 */
#include "rtf/tablebuffer.h"

#include <algorithm>

namespace rtf {

TableBuffer::TableBuffer()
{
    // One row with one cell exists from the start, so back() is valid on both vectors.
    mRows.emplace_back();
    mRows.back().cells.emplace_back();
}

void TableBuffer::startContent()
{
    if (mRowDone) {
        mRows.emplace_back();
        mRows.back().cells.emplace_back();
    } else if (mCellDone) {
        std::vector<Cell> &cells = mRows.back().cells;
        if (int(cells.size()) < kMaxColumns) {
            cells.emplace_back();
        } else {
            Item gap; // cells past the last column are read into it, a tab apart
            gap.text = QStringLiteral("\t");
            gap.chr = cells.back().lastChr;
            cells.back().items.push_back(gap);
        }
        mColumns = std::max(mColumns, int(cells.size()));
    }
    mRowDone = false;
    mCellDone = false;
}

void TableBuffer::addText(const QString &text, const CharProps &chr)
{
    startContent();
    std::vector<Item> &items = cell().items;
    if (!items.empty() && items.back().kind == Item::Text && items.back().chr == chr) {
        items.back().text += text;
        return;
    }
    Item item;
    item.text = text;
    item.chr = chr;
    items.push_back(std::move(item));
}

void TableBuffer::addImage(const QImage &image, double width, double height, const CharProps &chr)
{
    startContent();
    Item item;
    item.kind = Item::Image;
    item.image = image;
    item.width = width;
    item.height = height;
    item.chr = chr;
    cell().items.push_back(std::move(item));
}

void TableBuffer::endParagraph(const CharProps &chr, const ParaProps &para)
{
    startContent();
    Item item;
    item.kind = Item::ParagraphEnd;
    item.chr = chr;
    item.para = para;
    cell().items.push_back(std::move(item));
}

void TableBuffer::prependToParagraph(const QString &text, const CharProps &chr)
{
    startContent();
    std::vector<Item> &items = cell().items;
    auto start = items.end();
    // Back to just after the last ParagraphEnd, or to the cell's start when there is none.
    while (start != items.begin() && std::prev(start)->kind != Item::ParagraphEnd)
        --start;
    Item item;
    item.text = text;
    item.chr = chr;
    items.insert(start, std::move(item));
}

void TableBuffer::endCell(const CharProps &chr, const ParaProps &para)
{
    // Opens a pending cell first, so that empty cells count: two \cell in succession give two
    // cells.
    startContent();
    cell().lastChr = chr;
    cell().lastPara = para;
    mCellDone = true;
}

void TableBuffer::endRow(const RowDef &def)
{
    // Does not call startContent(), so the \cell before \row does not open one more cell.
    mRows.back().def = def;
    mRowDone = true;
    mCellDone = false;
}

bool TableBuffer::currentParagraphEmpty() const
{
    // Looks at the last opened cell, even one already ended, since it opens nothing.
    const std::vector<Item> &items = mRows.back().cells.back().items;
    return items.empty() || items.back().kind == Item::ParagraphEnd;
}

} // namespace rtf
