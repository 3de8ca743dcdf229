/*
 * Builds a QTextDocument from a stream of text, images and paragraph, cell and row ends, each
 * arriving with the properties valid at that moment. Every piece of content first passes place(),
 * which sends it to an open TableBuffer or to the document, and writes the table out once content
 * outside it arrives. Text outside tables waits in a run until its properties change or something
 * else must follow it. Paragraph formatting is applied only at the paragraph's end. finish() must
 * come last to write what is still waiting.
 */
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
// Lengths beyond any paper (44 inches) are damage; clamping them keeps layout sane.
constexpr qint64 kMaxTwips = 63360;

// 1440 twips are 96 pixels, so 15 twips make one.
double px(qint64 twips) { return std::clamp(twips, -kMaxTwips, kMaxTwips) / 15.0; }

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
    // Content is added behind whatever the document already holds.
    mCursor.movePosition(QTextCursor::End);
    // One edit for the whole document: QTextDocument rescans all its frames at the end of every edit
    // that touches a table, which made reading quadratic in the number of tables.
    mEditBlock.beginEditBlock();
}

DocBuilder::~DocBuilder()
{
    // Balances the constructor's beginEditBlock() when reading stops before finish().
    if (!mFinished)
        mEditBlock.endEditBlock();
}

void DocBuilder::addText(const QString &text, const CharProps &chr, const ParaProps &para)
{
    if (text.isEmpty())
        return;
    place(para);
    if (mTable) {
        mTable->addText(text, chr);
        return;
    }
    // Pieces with equal properties are joined and inserted at once; a change of properties writes
    // out the old run first.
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
    if (mTable) {
        mTable->addImage(image, widthPx, heightPx, chr);
        return;
    }
    // The waiting text comes before the image and has to be inserted first.
    flushRun();
    insertImage(mCursor, image, widthPx, heightPx, chr);
    mBlockHasContent = true;
}

void DocBuilder::insertImage(QTextCursor &cursor, const QImage &image, double widthPx, double heightPx,
                             const CharProps &chr)
{
    // The counter makes each name unique in this builder. Resource and format must use the same
    // name, since that is how the document finds the picture.
    const QString name = QStringLiteral("rtfimage:%1").arg(++mImageCount);
    mDoc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.merge(charFormat(chr));
    format.setName(name);
    format.setWidth(widthPx);
    format.setHeight(heightPx);
    cursor.insertImage(format);
}

void DocBuilder::endParagraph(const CharProps &chr, const ParaProps &para)
{
    place(para);
    if (mTable) {
        mTable->endParagraph(chr, para);
        return;
    }
    // The block is formatted before the next one is inserted, while the cursor is still in it. The
    // new block starts with the same format, which its own end replaces.
    applyBlock(chr, para);
    mCursor.insertBlock();
    mBlockHasContent = false;
    mAfterTable = false;
}

void DocBuilder::prependToParagraph(const QString &text, const CharProps &chr, const ParaProps &para)
{
    place(para);
    if (mTable) {
        mTable->prependToParagraph(text, chr);
        return;
    }
    flushRun();
    // A second cursor inserts at the start of the block, so mCursor keeps its place behind the
    // text already there.
    QTextCursor start(mCursor.block());
    start.insertText(text, charFormat(chr));
    mBlockHasContent = true;
}

void DocBuilder::pageBreak(const CharProps &chr, const ParaProps &para)
{
    place(para);
    if (mTable)
        return; // a page break inside a table has no place in a QTextTable cell
    // Without content there is nothing to end, and no empty paragraph appears. The flag is set
    // afterwards because applyBlock(), called by endParagraph(), clears it; the break belongs to
    // the next block.
    if (mBlockHasContent)
        endParagraph(chr, para);
    mBreakBefore = true;
}

void DocBuilder::endCell(const CharProps &chr, const ParaProps &para)
{
    ParaProps inCell = para;
    inCell.inTable = true; // \cell without \intbl still ends a cell
    // Together with the flag above this makes place() open a table if none is open, which the call
    // on mTable below depends on.
    inCell.nestLevel = std::max(inCell.nestLevel, 1);
    place(inCell);
    mTable->endCell(chr, inCell);
}

void DocBuilder::endRow(const RowDef &row)
{
    // A row end with no table open is dropped.
    if (mTable)
        mTable->endRow(row);
}

void DocBuilder::finish(const CharProps &chr, const ParaProps &para)
{
    if (mFinished)
        return;
    // Unlike endParagraph(), the last paragraph is formatted without a new block after it, which
    // would leave an empty one at the end.
    flushRun();
    // A document that ends inside a table has given every cell its format already.
    if (mTable)
        closeTable();
    else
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

// Content of a paragraph in a table goes to the table being read; other content ends it.
void DocBuilder::place(const ParaProps &para)
{
    if (para.inOuterTable()) {
        if (!mTable) {
            // The waiting text stands before the table and must be in the document before the
            // table is.
            flushRun();
            mTable = std::make_unique<TableBuffer>();
        }
    } else if (mTable) {
        closeTable();
    }
}

void DocBuilder::closeTable()
{
    // mTable is emptied first, so the builder is already outside the table while it is written.
    std::unique_ptr<TableBuffer> table = std::move(mTable);
    writeTable(*table);
    mAfterTable = true;
    mBlockHasContent = false;
}

void DocBuilder::applyBlock(const CharProps &chr, const ParaProps &para)
{
    flushRun();
    QTextBlockFormat format = blockFormat(para);
    if (mBreakBefore || para.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // A break requested by pageBreak() is used up by one block.
    mBreakBefore = false;
    mCursor.setBlockFormat(format);
    if (mAfterTable && mLastTable && format.topMargin() > 0) {
        // Qt's layout drops the space before a paragraph that follows a table; keep it as the
        // table's space below.
        QTextTableFormat tableFormat = mLastTable->format();
        // The larger of the two distances is taken, not their sum. Clearing mLastTable below
        // limits this to one paragraph for each table.
        tableFormat.setBottomMargin(std::max(tableFormat.bottomMargin(), format.topMargin()));
        mLastTable->setFormat(tableFormat);
        mLastTable = nullptr;
    }
    if (!mBlockHasContent)
        mCursor.setBlockCharFormat(charFormat(chr)); // an empty paragraph is as high as its mark
}

// Looks among the last few formats first, as text tends to switch between a handful. A format
// found there is not built again, so the fonts, colours and links it refers to must be in the
// tables before its first use.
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
    // Checked again because the default font may be missing or a symbol font itself; the family is
    // then left unset.
    if (font != mTables.fonts.constEnd() && !font->family.isEmpty() && font->codePage >= 0)
        f.setFontFamilies(QStringList{font->family});
    // Half points become points, within 2 and 1638.
    f.setFontPointSize(std::clamp(chr.halfPoints, 4, 3276) / 2.0);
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
    // Index 0 and numbers outside the table leave the colour unset, so the text takes the default.
    if (chr.foreground > 0 && chr.foreground < colors.size() && colors[chr.foreground].isValid())
        f.setForeground(colors[chr.foreground]);
    if (chr.background > 0 && chr.background < colors.size() && colors[chr.background].isValid())
        f.setBackground(colors[chr.background]);
    if (chr.link >= 0 && chr.link < mTables.links.size()) {
        f.setAnchor(true);
        f.setAnchorHref(mTables.links[chr.link]);
    }
    // The oldest entry makes room, which keeps the search above short.
    if (mFormatCache.size() >= 16)
        mFormatCache.erase(mFormatCache.begin());
    mFormatCache.emplace_back(chr, f);
    return f;
}

QTextBlockFormat DocBuilder::blockFormat(const ParaProps &para)
{
    // Paragraphs in a row mostly share their properties (every cell of a table does).
    if (mLastBlockValid && para == mLastBlockProps)
        return mLastBlock;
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
    // The spacing 360 means 150 percent when it is a multiple of 240, and otherwise at least 24
    // pixels. As -360 it means exactly 24 pixels, even if taller text is cut.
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
                // Numbers line up at the comma, the decimal sign in Greek text.
                tabs.append(QTextOption::Tab(px(t.twips), QTextOption::DelimiterTab, QLatin1Char(',')));
                break;
            default: tabs.append(QTextOption::Tab(px(t.twips), QTextOption::LeftTab)); break;
            }
        }
        f.setTabPositions(tabs);
    }
    const auto &colors = mTables.colors;
    if (para.background > 0 && para.background < colors.size() && colors[para.background].isValid())
        f.setBackground(colors[para.background]);
    // Outline levels count from 0 and headings from 1, so level 0 becomes heading 1. Other values
    // leave body text.
    if (para.outlineLevel >= 0 && para.outlineLevel < 9)
        f.setHeadingLevel(para.outlineLevel + 1);
    // The properties are kept with the format, and both must change together for the shortcut at
    // the top to hold.
    mLastBlockProps = para;
    mLastBlock = f;
    mLastBlockValid = true;
    return f;
}

} // namespace rtf
