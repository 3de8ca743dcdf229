#include "rtf/docbuilder.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace rtf {

namespace {

// QTextDocument measures lengths in pixels of 96 dpi; RTF in twips (1440 an inch).
double px(int twips) { return twips / 15.0; }

QTextCharFormat::UnderlineStyle underlineStyle(quint8 underline)
{
    switch (underline) {
    case CharProps::Dotted: return QTextCharFormat::DotLine;
    case CharProps::Dashed: return QTextCharFormat::DashUnderline;
    case CharProps::Wave: return QTextCharFormat::WaveUnderline;
    case CharProps::NoUnderline: return QTextCharFormat::NoUnderline;
    default: return QTextCharFormat::SingleUnderline; // Qt draws no double or word underline
    }
}

} // namespace

DocBuilder::DocBuilder(QTextDocument *doc, const DocTables &tables)
    : mDoc(doc), mTables(tables), mCursor(doc), mEditBlock(doc)
{
    mCursor.movePosition(QTextCursor::End);
    // One edit for the whole document: QTextDocument rescans all its frames at the end of every edit
    // that touches a table, which made reading quadratic in the number of tables.
    mEditBlock.beginEditBlock();
}

DocBuilder::~DocBuilder()
{
    if (!mFinished)
        mEditBlock.endEditBlock();
}

void DocBuilder::addText(const QString &text, const CharProps &chr, const ParaProps &para)
{
    if (text.isEmpty())
        return;
    place(para);
    if (!mRun.isEmpty() && !(chr == mRunProps))
        flushRun();
    mRunProps = chr;
    mRun += text;
    mBlockHasContent = true;
}

void DocBuilder::addImage(const QImage &image, double widthPx, double heightPx, const CharProps &chr,
                          const ParaProps &para)
{
    place(para);
    flushRun();
    const QString name = QStringLiteral("rtfimage:%1").arg(++mImageCount);
    mDoc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.merge(charFormat(chr));
    format.setName(name);
    format.setWidth(widthPx);
    format.setHeight(heightPx);
    mCursor.insertImage(format);
    mBlockHasContent = true;
}

void DocBuilder::endParagraph(const CharProps &chr, const ParaProps &para)
{
    place(para);
    applyBlock(chr, para);
    mCursor.insertBlock();
    mBlockHasContent = false;
    mAfterTable = false;
}

void DocBuilder::prependToParagraph(const QString &text, const CharProps &chr, const ParaProps &para)
{
    place(para);
    flushRun();
    QTextCursor start(mCursor.block());
    start.insertText(text, charFormat(chr));
    mBlockHasContent = true;
}

void DocBuilder::pageBreak(const CharProps &chr, const ParaProps &para)
{
    place(para);
    if (mBlockHasContent)
        endParagraph(chr, para);
    mBreakBefore = true;
}

void DocBuilder::endCell(const CharProps &chr, const ParaProps &para)
{
    ParaProps inCell = para;
    inCell.inTable = true; // \cell without \intbl still ends a cell
    inCell.nestLevel = std::max(inCell.nestLevel, 1);
    place(inCell);
    applyBlock(chr, inCell);
    mCellDone = true;
}

void DocBuilder::endRow(const RowDef &row)
{
    if (!mTable)
        return;
    flushRun();
    const int cellCount = std::min<int>(row.cells.size(), mTable->columns());

    QTextTableFormat format = mTable->format();
    if (mRow == 0) {
        format.setBorder(row.borders ? 1 : 0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(Qt::black);
        format.setAlignment(row.align == ParaProps::AlignCenter  ? Qt::AlignHCenter
                            : row.align == ParaProps::AlignRight ? Qt::AlignRight
                                                                 : Qt::AlignLeft);
        format.setLeftMargin(std::max(0.0, px(row.left)));
    }
    // Column widths come from the row that defines the most cells; columns beyond them stay free.
    if (cellCount > mWidthsFrom) {
        QList<QTextLength> widths;
        int left = row.left;
        for (int i = 0; i < cellCount; ++i) {
            const int right = std::max(row.cells[i].right, left + 1);
            widths.append(QTextLength(QTextLength::FixedLength, px(right - left)));
            left = right;
        }
        widths.resize(mTable->columns());
        format.setColumnWidthConstraints(widths);
        mWidthsFrom = cellCount;
    }
    mTable->setFormat(format);

    mMergeTop.resize(mTable->columns(), -1);
    for (int i = 0; i < cellCount; ++i) {
        const CellDef &cell = row.cells[i];
        if (cell.background > 0 && cell.background < mTables.colors.size()
            && mTables.colors[cell.background].isValid()) {
            QTextTableCell tableCell = mTable->cellAt(mRow, i);
            QTextCharFormat cellFormat = tableCell.format();
            cellFormat.setBackground(mTables.colors[cell.background]);
            tableCell.setFormat(cellFormat);
        }
        if (cell.verticalMerge == CellDef::MergeFirst) {
            mMergeTop[i] = mRow;
        } else if (cell.verticalMerge == CellDef::MergeNext && mMergeTop[i] >= 0) {
            mTable->mergeCells(mMergeTop[i], i, mRow - mMergeTop[i] + 1, 1);
        } else {
            mMergeTop[i] = -1;
        }
    }
    mRowDone = true;
    mCellDone = false;
}

void DocBuilder::finish(const CharProps &chr, const ParaProps &para)
{
    if (mFinished)
        return;
    flushRun();
    // A document that ends inside a table has given every cell its format already.
    if (!mTable)
        applyBlock(chr, para);
    mFinished = true;
    mEditBlock.endEditBlock();
}

void DocBuilder::flushRun()
{
    if (mRun.isEmpty())
        return;
    mCursor.insertText(mRun, charFormat(mRunProps));
    mRun.clear();
}

// Puts the cursor where content of a paragraph with these properties belongs: the body, the current
// cell, the next cell or a new row.
void DocBuilder::place(const ParaProps &para)
{
    if (!para.inOuterTable()) {
        if (mTable)
            closeTable();
        return;
    }
    if (!mTable) {
        openTable();
    } else if (mRowDone) {
        flushRun();
        mTable->appendRows(1);
        ++mRow;
        mColumn = 0;
        mRowDone = false;
        mCellDone = false;
        moveToCell(mRow, mColumn);
    } else if (mCellDone) {
        flushRun();
        ++mColumn;
        if (mColumn >= mTable->columns())
            appendColumn();
        mCellDone = false;
        moveToCell(mRow, mColumn);
    }
}

// QTextTable::insertColumns() writes past the end of the width constraints unless they are empty or
// one per column: keep them one per column.
void DocBuilder::appendColumn()
{
    QTextTableFormat format = mTable->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    if (!widths.isEmpty() && widths.size() != mTable->columns()) {
        widths.resize(mTable->columns());
        format.setColumnWidthConstraints(widths);
        mTable->setFormat(format);
    }
    mTable->appendColumns(1);
}

void DocBuilder::openTable()
{
    flushRun();
    // A table inserted at an empty paragraph would keep that paragraph above it: the paragraph mark
    // before the table is the one RTF ended with \par, not a line of its own.
    // (Not when that paragraph mark closes another table. The frame structure is not up to date
    // inside the edit block, so the builder remembers this itself.)
    const QTextBlock block = mCursor.block();
    if (block.length() == 1 && block.previous().isValid() && !mAfterTable)
        mCursor.deletePreviousChar();
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setBorderCollapse(true);
    format.setBorder(0);
    mTable = mCursor.insertTable(1, 1, format);
    mRow = 0;
    mColumn = 0;
    mRowDone = false;
    mCellDone = false;
    mWidthsFrom = 0;
    mMergeTop.clear();
    moveToCell(0, 0);
}

void DocBuilder::closeTable()
{
    flushRun();
    // The block that follows the table's end-of-frame mark.
    mCursor = QTextCursor(mDoc);
    mCursor.setPosition(mTable->lastPosition() + 1);
    mTable = nullptr;
    mAfterTable = true;
    mBlockHasContent = !mCursor.block().text().isEmpty();
}

void DocBuilder::moveToCell(int row, int column)
{
    mCursor = mTable->cellAt(row, column).lastCursorPosition();
    mBlockHasContent = !mCursor.block().text().isEmpty();
}

void DocBuilder::applyBlock(const CharProps &chr, const ParaProps &para)
{
    flushRun();
    QTextBlockFormat format = blockFormat(para);
    if (mBreakBefore || para.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    mBreakBefore = false;
    mCursor.setBlockFormat(format);
    if (!mBlockHasContent)
        mCursor.setBlockCharFormat(charFormat(chr)); // an empty paragraph is as high as its mark
}

QTextCharFormat DocBuilder::charFormat(const CharProps &chr)
{
    for (const auto &[props, format] : mFormatCache) {
        if (props == chr)
            return format;
    }
    QTextCharFormat f;
    auto font = mTables.fonts.constFind(chr.font);
    // Text of symbol fonts arrives as Unicode; a Unicode font draws it, not the symbol font.
    if (font != mTables.fonts.constEnd() && font->codePage < 0)
        font = mTables.fonts.constFind(mTables.defaultFont);
    if (font != mTables.fonts.constEnd() && !font->family.isEmpty() && font->codePage >= 0)
        f.setFontFamilies(QStringList{font->family});
    f.setFontPointSize(std::clamp(chr.halfPoints, 2, 3276) / 2.0);
    if (chr.bold)
        f.setFontWeight(QFont::Bold);
    if (chr.italic)
        f.setFontItalic(true);
    if (chr.strike)
        f.setFontStrikeOut(true);
    if (chr.underline != CharProps::NoUnderline)
        f.setUnderlineStyle(underlineStyle(chr.underline));
    if (chr.vertical)
        f.setVerticalAlignment(chr.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                : QTextCharFormat::AlignSubScript);
    if (chr.caps)
        f.setFontCapitalization(chr.caps == CharProps::AllCaps ? QFont::AllUppercase
                                                               : QFont::SmallCaps);
    const auto &colors = mTables.colors;
    if (chr.foreground > 0 && chr.foreground < colors.size() && colors[chr.foreground].isValid())
        f.setForeground(colors[chr.foreground]);
    if (chr.background > 0 && chr.background < colors.size() && colors[chr.background].isValid())
        f.setBackground(colors[chr.background]);
    if (chr.link >= 0 && chr.link < mTables.links.size()) {
        f.setAnchor(true);
        f.setAnchorHref(mTables.links[chr.link]);
    }
    if (mFormatCache.size() >= 16)
        mFormatCache.erase(mFormatCache.begin());
    mFormatCache.emplace_back(chr, f);
    return f;
}

QTextBlockFormat DocBuilder::blockFormat(const ParaProps &para) const
{
    QTextBlockFormat f;
    switch (para.align) {
    case ParaProps::AlignCenter: f.setAlignment(Qt::AlignHCenter); break;
    case ParaProps::AlignRight: f.setAlignment(Qt::AlignRight); break;
    case ParaProps::AlignJustify: f.setAlignment(Qt::AlignJustify); break;
    default: f.setAlignment(Qt::AlignLeft); break;
    }
    f.setLeftMargin(px(para.leftIndent));
    f.setRightMargin(px(para.rightIndent));
    f.setTextIndent(px(para.firstIndent));
    f.setTopMargin(px(para.spaceBefore));
    f.setBottomMargin(px(para.spaceAfter));
    if (para.lineSpacing > 0 && para.lineMultiple)
        f.setLineHeight(para.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (para.lineSpacing > 0)
        f.setLineHeight(px(para.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (para.lineSpacing < 0)
        f.setLineHeight(px(-para.lineSpacing), QTextBlockFormat::FixedHeight);
    if (!para.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        for (const TabStop &t : para.tabs) {
            switch (t.kind) {
            case TabStop::Center: tabs.append(QTextOption::Tab(px(t.twips), QTextOption::CenterTab)); break;
            case TabStop::Right: tabs.append(QTextOption::Tab(px(t.twips), QTextOption::RightTab)); break;
            case TabStop::Decimal:
                tabs.append(QTextOption::Tab(px(t.twips), QTextOption::DelimiterTab, QLatin1Char(',')));
                break;
            default: tabs.append(QTextOption::Tab(px(t.twips), QTextOption::LeftTab)); break;
            }
        }
        f.setTabPositions(tabs);
    }
    if (para.outlineLevel >= 0 && para.outlineLevel < 9)
        f.setHeadingLevel(para.outlineLevel + 1);
    return f;
}

} // namespace rtf
