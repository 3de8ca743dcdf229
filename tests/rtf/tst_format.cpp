// What the reader keeps for looks and printing: character and paragraph formats, tables, links,
// pictures, the page layout.
#include "rtftest.h"

#include "rtf/printing.h"
#include "rtf/reader.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QImage>
#include <QPageSize>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

using rtftest::document;

namespace {

// The character format of the first fragment whose text starts with marker.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &marker)
{
    // Blocks are walked in document order, and those inside table cells are part of the same
    // chain.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // Neighbouring text with equal formats forms one fragment, so a marker is found only
            // where a format change or a paragraph start puts it first.
            if (it.fragment().text().startsWith(marker))
                return it.fragment().charFormat();
        }
    }
    // A plain QTextCharFormat() would count as valid, so the detour through QTextFormat is what
    // lets callers see that the marker was not found.
    return QTextFormat().toCharFormat(); // invalid

}

// Finds the first paragraph whose whole text equals the argument, or returns an invalid block;
// callers check isValid() before they trust its format.
QTextBlock blockOf(const QTextDocument &doc, const QString &text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text() == text)
            return b;
    }
    return QTextBlock();
}

// Returns the table around the first block that lies in one, or null. The document owns it, so the
// pointer is good only while doc lives.
QTextTable *firstTable(QTextDocument &doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (QTextTable *t = QTextCursor(b).currentTable())
            return t;
    }
    return nullptr;
}

// Encodes a 4 x 2 pixel red image and returns it as hex digits, the form in which \pict carries
// its data. The small, uneven size lets the picture tests tell width from height and stored size
// from shown size.
QByteArray imageHex(const char *format)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toHex();
}

} // namespace

// Each test puts a piece of RTF through document(), reads it into a fresh QTextDocument and
// compares the resulting Qt formats with fixed values. Slots with a _data partner run once per
// row; the others build one document and check several sides of it. The last two tests read a
// whole sample file instead, since headings, table, header and page breaks meet only there.
class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void character_data();
    void character();
    void paragraph_data();
    void paragraph();
    void table();
    void mergedCells();
    void fullyRuledCells();
    void rowBorders();
    void mergedAcross();
    void cellsOnOneGrid();
    void moreCellsThanDefinitions();
    void hyperlink();
    void pictures_data();
    void pictures();
    void pageLayout_data();
    void pageLayout();
    void titleAndSpaces();
    void symbolTextUsesTextFont();
    void longDecree();
    void printsOnItsPages();
};

// Each row names one QTextFormat property and the value it must have on the text X. An empty
// QVariant means that the property must not be set at all, which is stricter than having its
// default value. The rows lean on the tables that document() supplies: \f1 gives Arial, colour 1
// is red and colour 2 is blue.
void TestFormat::character_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("bold") << QByteArray("{\\b X}") << int(QTextFormat::FontWeight) << QVariant(700);
    QTest::newRow("bold off") << QByteArray("\\b\\b0 X") << int(QTextFormat::FontWeight) << QVariant();
    // If the group did not restore the format, a and X would join into one bold fragment starting
    // with a, and the search for X would come back invalid.
    QTest::newRow("group restores") << QByteArray("{\\b a}X") << int(QTextFormat::FontWeight) << QVariant();
    QTest::newRow("plain resets") << QByteArray("\\b\\i\\plain X") << int(QTextFormat::FontItalic)
                                  << QVariant();
    QTest::newRow("italic") << QByteArray("{\\i X}") << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("underline") << QByteArray("{\\ul X}") << int(QTextFormat::TextUnderlineStyle)
                               << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("dotted underline") << QByteArray("{\\uld X}") << int(QTextFormat::TextUnderlineStyle)
                                      << QVariant(int(QTextCharFormat::DotLine));
    QTest::newRow("underline none") << QByteArray("\\ul\\ulnone X") << int(QTextFormat::TextUnderlineStyle)
                                    << QVariant();
    QTest::newRow("strike") << QByteArray("{\\strike X}") << int(QTextFormat::FontStrikeOut)
                            << QVariant(true);
    QTest::newRow("superscript") << QByteArray("{\\super X}") << int(QTextFormat::TextVerticalAlignment)
                                 << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("subscript") << QByteArray("{\\sub X}") << int(QTextFormat::TextVerticalAlignment)
                               << QVariant(int(QTextCharFormat::AlignSubScript));
    // \fs counts half points, so 36 gives 18 pt.
    QTest::newRow("size") << QByteArray("{\\fs36 X}") << int(QTextFormat::FontPointSize) << QVariant(18.0);
    // The size is written into the format even when the text has no \fs, so the look does not
    // depend on the application's default font.
    QTest::newRow("default size") << QByteArray("X") << int(QTextFormat::FontPointSize) << QVariant(12.0);
    QTest::newRow("family") << QByteArray("{\\f1 X}") << int(QTextFormat::FontFamilies)
                            << QVariant(QStringList{u"Arial"_qs});
    QTest::newRow("default family") << QByteArray("X") << int(QTextFormat::FontFamilies)
                                    << QVariant(QStringList{u"Times New Roman"_qs});
    QTest::newRow("colour") << QByteArray("{\\cf1 X}") << int(QTextFormat::ForegroundBrush)
                            << QVariant(QBrush(QColor(255, 0, 0)));
    // Colour 0 is the automatic one: no brush is set and the text takes the colour of whatever
    // shows it.
    QTest::newRow("automatic colour") << QByteArray("{\\cf0 X}") << int(QTextFormat::ForegroundBrush)
                                      << QVariant();
    QTest::newRow("highlight") << QByteArray("{\\highlight2 X}") << int(QTextFormat::BackgroundBrush)
                               << QVariant(QBrush(QColor(0, 0, 255)));
    // An index past the colour table is treated like the automatic colour and not as an error.
    QTest::newRow("colour past the table") << QByteArray("{\\cf9 X}") << int(QTextFormat::ForegroundBrush)
                                           << QVariant();
    QTest::newRow("small caps") << QByteArray("{\\scaps X}") << int(QTextFormat::FontCapitalization)
                                << QVariant(int(QFont::SmallCaps));
}

void TestFormat::character()
{
    QFETCH(QByteArray, body);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QTextDocument doc;
    QVERIFY(rtf::readData(document(body), &doc).isValid());
    const QTextCharFormat f = formatOf(doc, u"X"_qs);
    // This has to come before the comparison: an invalid format returns an empty QVariant for any
    // property, so rows that expect an unset property would pass even if X was missing.
    QVERIFY(f.isValid());
    QCOMPARE(f.property(property), value);
}

// The rows work as in character_data(), but on the block format, and X must be the whole text of
// its paragraph because blockOf() compares the full text.
void TestFormat::paragraph_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("centred") << QByteArray("\\qc X\\par") << int(QTextFormat::BlockAlignment)
                             << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("justified") << QByteArray("\\qj X\\par") << int(QTextFormat::BlockAlignment)
                               << QVariant(int(Qt::AlignJustify));
    QTest::newRow("right") << QByteArray("\\qr X\\par") << int(QTextFormat::BlockAlignment)
                           << QVariant(int(Qt::AlignRight));
    // The end of the data closes the open paragraph, so its format must be applied even though no
    // \par asks for it.
    QTest::newRow("last paragraph without \\par") << QByteArray("\\qc X") << int(QTextFormat::BlockAlignment)
                                                << QVariant(int(Qt::AlignHCenter));
    // Alignment is set to left explicitly and not left out, unlike the properties whose rows
    // expect an empty QVariant.
    QTest::newRow("pard resets") << QByteArray("\\qc\\pard X\\par") << int(QTextFormat::BlockAlignment)
                                 << QVariant(int(Qt::AlignLeft));
    // Paragraph words act on the paragraph that the next \par ends, even on text already read, so
    // the format can be settled only at its end.
    QTest::newRow("format set at the end counts") << QByteArray("X\\qr\\par")
                                                  << int(QTextFormat::BlockAlignment)
                                                  << QVariant(int(Qt::AlignRight));
    // Lengths in twips become pixels at 96 per inch: 1440 / 96 gives 15 twips to a pixel, so 720
    // becomes 48. The indents and spaces in the rows below follow the same rule.
    QTest::newRow("left indent") << QByteArray("\\li720 X\\par") << int(QTextFormat::BlockLeftMargin)
                                 << QVariant(48.0);
    QTest::newRow("hanging first line") << QByteArray("\\li720\\fi-360 X\\par")
                                        << int(QTextFormat::TextIndent) << QVariant(-24.0);
    QTest::newRow("right indent") << QByteArray("\\ri1440 X\\par") << int(QTextFormat::BlockRightMargin)
                                  << QVariant(96.0);
    QTest::newRow("space before") << QByteArray("\\sb240 X\\par") << int(QTextFormat::BlockTopMargin)
                                  << QVariant(16.0);
    QTest::newRow("space after") << QByteArray("\\sa120 X\\par") << int(QTextFormat::BlockBottomMargin)
                                 << QVariant(8.0);
    // With \slmult1 the value counts in 240ths of a single line: 360 / 240 is 1.5, which Qt takes
    // as 150 percent.
    QTest::newRow("line spacing 1.5") << QByteArray("\\sl360\\slmult1 X\\par")
                                      << int(QTextFormat::LineHeight) << QVariant(150.0);
    // A negative \sl asks for an exact height. Only the kind of line height is compared here, not
    // the amount.
    QTest::newRow("exact line spacing") << QByteArray("\\sl-300 X\\par")
                                        << int(QTextFormat::LineHeightType)
                                        << QVariant(int(QTextBlockFormat::FixedHeight));
    QTest::newRow("page break before") << QByteArray("a\\par\\pagebb X\\par")
                                       << int(QTextFormat::PageBreakPolicy)
                                       << QVariant(int(QTextFormat::PageBreak_AlwaysBefore));
    // The break falls inside a paragraph, so \page must also end the current block; otherwise no
    // block would hold X alone.
    QTest::newRow("\\page") << QByteArray("a\\page X\\par") << int(QTextFormat::PageBreakPolicy)
                            << QVariant(int(QTextFormat::PageBreak_AlwaysBefore));
    QTest::newRow("new section on a new page") << QByteArray("a\\sect\\sectd X\\par")
                                               << int(QTextFormat::PageBreakPolicy)
                                               << QVariant(int(QTextFormat::PageBreak_AlwaysBefore));
    // A section starts a new page by default, as the row above expects; \sbknone must cancel that
    // and leave the policy unset.
    QTest::newRow("continuous section") << QByteArray("a\\sect\\sectd\\sbknone X\\par")
                                        << int(QTextFormat::PageBreakPolicy) << QVariant();
    QTest::newRow("shading") << QByteArray("\\cbpat2 X\\par") << int(QTextFormat::BackgroundBrush)
                             << QVariant(QBrush(QColor(0, 0, 255)));
    // RTF counts outline levels from 0 and Qt counts heading levels from 1.
    QTest::newRow("outline level") << QByteArray("\\outlinelevel0 X\\par") << int(QTextFormat::HeadingLevel)
                                   << QVariant(1);
}

void TestFormat::paragraph()
{
    QFETCH(QByteArray, body);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QTextDocument doc;
    QVERIFY(rtf::readData(document(body), &doc).isValid());
    const QTextBlock block = blockOf(doc, u"X"_qs);
    // As in character(), a missing block would otherwise satisfy the rows that expect an unset
    // property.
    QVERIFY(block.isValid());
    QCOMPARE(block.blockFormat().property(property), value);
}

void TestFormat::table()
{
    QTextDocument doc;
    // The \cl words describe the cell that the next \cellx closes. So the first cell gets lines
    // above and below and colour 1, and the second a line above and centred content.
    const QByteArray row1 = "\\trowd\\trhdr\\trgaph108\\trleft0\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\clcbpat1\\cellx1500"
                            "\\clbrdrt\\brdrs\\clvertalc\\cellx4500\\pard\\intbl\\qc{\\b H1}\\cell H2\\par second\\cell\\row";
    // The new \trowd drops everything the first row defined, so the checks on row 1 of the table
    // also show that no border, alignment or header flag leaks down.
    const QByteArray row2 = "\\trowd\\cellx1500\\cellx4500\\pard\\intbl a\\cell b\\cell\\row";
    QVERIFY(rtf::readData(document("before\\par " + row1 + row2 + "\\pard after\\par"), &doc).isValid());
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), u"H1"_qs);
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), u"H2"_qs);
    // \par inside a cell starts another block in the same cell, so its first and last cursor
    // positions show different paragraphs.
    QCOMPARE(table->cellAt(0, 1).lastCursorPosition().block().text(), u"second"_qs);
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), u"b"_qs);
    QCOMPARE(table->cellAt(0, 0).format().background().color(), QColor(255, 0, 0));
    QCOMPARE(table->cellAt(0, 1).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    QCOMPARE(table->cellAt(1, 1).format().verticalAlignment(), QTextCharFormat::AlignNormal);
    const QTextTableFormat format = table->format();
    QCOMPARE(format.border(), 0.0); // the cells give their own borders
    const QTextTableCellFormat ruled = table->cellAt(0, 0).format().toTableCellFormat();
    // \brdrs without a \brdrw still gives a line of 1 px.
    QCOMPARE(ruled.topBorder(), 1.0);
    QCOMPARE(ruled.bottomBorder(), 1.0);
    QCOMPARE(ruled.leftBorder(), 0.0);
    // This cell asked only for a line above, and the one below it for none. A border must not be
    // filled in from the neighbour.
    QCOMPARE(table->cellAt(0, 1).format().toTableCellFormat().bottomBorder(), 0.0);
    QCOMPARE(table->cellAt(1, 0).format().toTableCellFormat().topBorder(), 0.0);
    // \trhdr stands in the first row alone, so one row repeats at the top of each page.
    QCOMPARE(format.headerRowCount(), 1);
    QCOMPARE(format.columnWidthConstraints().size(), 2);
    // \cellx gives the right edge of a cell and not its width: 1500 / 15 is 100 px, then (4500 -
    // 1500) / 15 is 200 px.
    QCOMPARE(format.columnWidthConstraints()[0], QTextLength(QTextLength::FixedLength, 100.0));
    QCOMPARE(format.columnWidthConstraints()[1], QTextLength(QTextLength::FixedLength, 200.0));
    // Paragraphs around the table stay outside it.
    QCOMPARE(format.bottomMargin(), 0.0);
    QVERIFY(!QTextCursor(blockOf(doc, u"before"_qs)).currentTable());
    QVERIFY(!QTextCursor(blockOf(doc, u"after"_qs)).currentTable());
    // plainText() puts a tab between cells and a line break after a row; two paragraphs in one
    // cell are joined with a space so that the row stays on one line.
    QCOMPARE(rtf::plainText(&doc), u"before\nH1\tH2 second\na\tb\nafter\n\n"_qs);
}

void TestFormat::mergedCells()
{
    QTextDocument doc;
    // \clvmgf opens a merge downwards and \clvmrg continues it. The covered cell in the second row
    // still has its own empty \cell, which must be counted or b would slide into the first column.
    const QByteArray body = "\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl top\\cell a\\cell\\row"
                            "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell b\\cell\\row"
                            "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row";
    QVERIFY(rtf::readData(document(body), &doc).isValid());
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->cellAt(0, 0).rowSpan(), 2);
    // The third row has neither word, so the merge must end before it.
    QCOMPARE(table->cellAt(2, 0).rowSpan(), 1);
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), u"b"_qs);
    QCOMPARE(table->format().border(), 0.0); // no cell borders drawn
}

// Word rules every cell on all four sides: drawn as the table's grid, the same look.
void TestFormat::fullyRuledCells()
{
    QTextDocument doc;
    // Only the top line gives a width, 30 twips, which is 2 px; the other sides are ruled without
    // one. The table's single border takes the 2.
    const QByteArray cell = "\\clbrdrt\\brdrs\\brdrw30 \\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs";
    QVERIFY(rtf::readData(document("\\trowd" + cell + "\\cellx1000" + cell + "\\cellx2000\\pard\\intbl a\\cell"
                                   " b\\cell\\row"),
                          &doc)
                .isValid());
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->format().border(), 2.0); // \brdrw30: 2 px
    // Once the grid draws the lines, the cells must not carry them too, or both would apply to the
    // same edge.
    QCOMPARE(table->cellAt(0, 0).format().toTableCellFormat().topBorder(), 0.0);
}

void TestFormat::rowBorders()
{
    QTextDocument doc;
    // The lines are defined for the row with \trbrdrt and \trbrdrh, while its cell has no \clbrdr
    // words at all.
    QVERIFY(rtf::readData(document("\\trowd\\trbrdrt\\brdrs\\trbrdrh\\brdrs\\cellx1000\\pard\\intbl a\\cell\\row"),
                          &doc)
                .isValid());
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->format().border(), 1.0); // rows ruled, cells silent: the whole grid is drawn
}

void TestFormat::mergedAcross()
{
    QTextDocument doc;
    // \clmgf opens a merge to the right and \clmrg joins it. The joined cell keeps its own empty
    // \cell, so each row has three of them. In the last row the first cell continues a merge from
    // above and opens one across, a shape that clashes with the single cell a above it.
    const QByteArray body = "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl wide\\cell"
                            "\\cell c\\cell\\row"
                            "\\trowd\\clvmgf\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
                            "\\trowd\\clvmrg\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl\\cell\\cell"
                            " f\\cell\\row";
    QVERIFY(rtf::readData(document(body), &doc).isValid());
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), u"wide"_qs);
    // The empty \cell of the joined cell is used up by the merge, so c belongs to the third
    // column.
    QCOMPARE(table->cellAt(0, 2).firstCursorPosition().block().text(), u"c"_qs);
    // The last row's first cell is merged across and down into one that does not fit: one merge is
    // kept, the table stays whole.
    QCOMPARE(table->cellAt(2, 2).firstCursorPosition().block().text(), u"f"_qs);
    QCOMPARE(table->rows(), 3);
}

// Word writes a cell across the table as one cell with a far edge; rows whose edges differ by a few
// twips share the columns.
void TestFormat::cellsOnOneGrid()
{
    QTextDocument doc;
    // The edges 1500, 3000, 4500 and 6000 of the second row make the grid. In the third row 1510,
    // 4490 and 6005 are 10, 10 and 5 twips off and must snap to 1500, 4500 and 6000 instead of
    // opening narrow columns of their own.
    const QByteArray body = "\\trowd\\trleft0\\cellx6000\\pard\\intbl TITLE\\cell\\row"
                            "\\trowd\\trleft0\\cellx1500\\cellx3000\\cellx4500\\cellx6000\\pard\\intbl"
                            " a\\cell b\\cell c\\cell d\\cell\\row"
                            "\\trowd\\trleft0\\cellx1510\\cellx4490\\cellx6005\\pard\\intbl e\\cell wide\\cell h\\cell\\row";
    QVERIFY(rtf::readData(document(body), &doc).isValid());
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->columns(), 4);
    QCOMPARE(table->rows(), 3);
    // The title's only edge, 6000, is the last edge of the grid, so the cell covers all four
    // columns.
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 4);
    QCOMPARE(table->cellAt(1, 3).firstCursorPosition().block().text(), u"d"_qs);
    // The cell runs from 1510 to 4490, that is from the first to the third grid edge, and passes
    // over the one at 3000.
    QCOMPARE(table->cellAt(2, 1).columnSpan(), 2);
    QCOMPARE(table->cellAt(2, 1).firstCursorPosition().block().text(), u"wide"_qs);
    // The cell before it takes up two columns, so the third cell of this row sits at column index
    // 3.
    QCOMPARE(table->cellAt(2, 3).firstCursorPosition().block().text(), u"h"_qs);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 4);
    // The width comes from the edge at 1500 (1500 / 15 = 100), and the 1510 in the last row does
    // not shift it.
    QCOMPARE(widths[0], QTextLength(QTextLength::FixedLength, 100.0));
    // A cell that spans columns is written once with no extra tabs, so the title stands alone on
    // its line.
    QCOMPARE(rtf::plainText(&doc), u"TITLE\na\tb\tc\td\ne\twide\th\n\n"_qs);
}

// Rows with more cells than \cellx words: extra columns, and one width entry per column (Qt's
// QTextTable::insertColumns() overruns the width list otherwise).
void TestFormat::moreCellsThanDefinitions()
{
    QTextDocument doc;
    // One \cellx is followed by three \cell in the first row and four in the second, so the widest
    // row decides that there are four columns.
    const QByteArray body = "\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
                            "\\trowd\\cellx1000\\pard\\intbl d\\cell e\\cell f\\cell g\\cell\\row";
    QVERIFY(rtf::readData(document(body), &doc).isValid());
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 4);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 4);
    QCOMPARE(widths[0], QTextLength(QTextLength::FixedLength, 1000 / 15.0));
    // No \cellx gives this column an edge, so its width is left to the layout.
    QCOMPARE(widths[3].type(), QTextLength::VariableLength);
    // The first row has no fourth cell, but the table does: the empty cell shows up as the tab
    // after c.
    QCOMPARE(rtf::plainText(&doc), u"a\tb\tc\t\nd\te\tf\tg\n\n"_qs);
}

void TestFormat::hyperlink()
{
    QTextDocument doc;
    // The two links use different forms. The first instruction sits in a group of its own and
    // holds an address. The second has the \l switch, written with an escaped backslash because a
    // single one would start a control word; it names a bookmark, which becomes the fragment
    // #art2.
    QVERIFY(rtf::readData(document("see {\\field{\\*\\fldinst{ HYPERLINK \"http://www.et.gr/\" }}"
                                   "{\\fldrslt{\\ul\\cf2 X link}}} and {\\field{\\*\\fldinst HYPERLINK \\\\l "
                                   "\"art2\"}{\\fldrslt Y}} Z"),
                          &doc)
                .isValid());
    QCOMPARE(formatOf(doc, u"X"_qs).anchorHref(), u"http://www.et.gr/"_qs);
    QVERIFY(formatOf(doc, u"X"_qs).isAnchor());
    QCOMPARE(formatOf(doc, u"Y"_qs).anchorHref(), u"#art2"_qs);
    // The link must end with its field. The marker includes the space because the plain fragment
    // begins right after the closing brace.
    QVERIFY(!formatOf(doc, u" Z"_qs).isAnchor());
}

// size is the size in pixels at which the picture is shown; an empty one means that no picture may
// reach the document.
void TestFormat::pictures_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QSizeF>("size");
    // The goal size is in twips: 600 / 15 is 40 and 300 / 15 is 20. It takes precedence over the 4
    // x 2 of \picw and \pich.
    QTest::newRow("PNG, goal size")
        << "{\\pict\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300 " + imageHex("PNG") + "}" << QSizeF(40, 20);
    // The scale applies to the goal size in percent: 50% of 40 is 20 wide, 200% of 20 is 40 high.
    QTest::newRow("JPEG, scaled")
        << "{\\pict\\jpegblip\\picwgoal600\\pichgoal300\\picscalex50\\picscaley200 " + imageHex("JPEG") + "}"
        << QSizeF(20, 40);
    // Both groups stand for the same picture, so just one may be used: the PNG, not the older
    // metafile. With no goal size, one image pixel becomes one pixel on the page.
    QTest::newRow("PNG in shppict, own size")
        << "{\\*\\shppict{\\pict\\pngblip " + imageHex("PNG") + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}"
        << QSizeF(4, 2);
    QTest::newRow("metafile skipped") << QByteArray("{\\pict\\wmetafile8\\picw4\\pich2 010009000003}")
                                      << QSizeF();
    QTest::newRow("picture in a header skipped")
        << "{\\header{\\pict\\pngblip " + imageHex("PNG") + "}}" << QSizeF();
}

void TestFormat::pictures()
{
    QFETCH(QByteArray, picture);
    QFETCH(QSizeF, size);
    QTextDocument doc;
    QVERIFY(rtf::readData(document("a" + picture + "b"), &doc).isValid());
    QTextImageFormat image;
    int images = 0;
    // The input has no \par, so text and picture share the first block and looking through it is
    // enough.
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat()) {
            image = it.fragment().charFormat().toImageFormat();
            ++images;
        }
    }
    // The character that holds a picture's place must not show up in the plain text, nor any hex
    // digits of a skipped one.
    QCOMPARE(rtf::plainText(&doc), u"ab\n"_qs);
    QCOMPARE(images, size.isEmpty() ? 0 : 1);
    if (size.isEmpty())
        return;
    QCOMPARE(QSizeF(image.width(), image.height()), size);
    // The name in the format is the key under which the document keeps the image. Scaling touches
    // only the format; the stored image keeps its own 4 x 2 pixels.
    const QImage stored = doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
    QCOMPARE(stored.size(), QSize(4, 2));
}

// Margins are in points, in the order left, top, right, bottom. A point is 20 twips, so 1800
// becomes 90 and 1440 becomes 72.
void TestFormat::pageLayout_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QMarginsF>("margins");

    QTest::newRow("RTF defaults") << QByteArray() << int(QPageSize::Letter) << int(QPageLayout::Portrait)
                                  << QMarginsF(90, 72, 90, 72);
    QTest::newRow("A4 as Word writes it")
        << QByteArray("\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440")
        << int(QPageSize::A4) << int(QPageLayout::Portrait) << QMarginsF(90, 72, 90, 72);
    // The paper is already given as wider than high. It must still be recognised as A4 turned on
    // its side and not as a custom size. The margin 1134 / 20 is 56.7.
    QTest::newRow("A4 landscape")
        << QByteArray("\\paperw16838\\paperh11906\\margl1440\\margr1440\\margt1134\\margb1134\\landscape")
        << int(QPageSize::A4) << int(QPageLayout::Landscape) << QMarginsF(72, 56.7, 72, 56.7);
    // The section sets only its left margin, 567 / 20 = 28.35; the other three keep the document's
    // values.
    QTest::newRow("first section wins")
        << QByteArray("\\paperw11906\\paperh16838\\sectd\\pgwsxn11906\\pghsxn16838\\marglsxn567")
        << int(QPageSize::A4) << int(QPageLayout::Portrait) << QMarginsF(28.35, 72, 90, 72);
    // A left margin of 99999 twips is about 5000 pt on a page 595 pt wide, and the right one is
    // negative. Both return to 90 and the read still succeeds.
    QTest::newRow("absurd margins fall back")
        << QByteArray("\\paperw11906\\paperh16838\\margl99999\\margr-5")
        << int(QPageSize::A4) << int(QPageLayout::Portrait) << QMarginsF(90, 72, 90, 72);
}

void TestFormat::pageLayout()
{
    QFETCH(QByteArray, header);
    QFETCH(int, pageSize);
    QFETCH(int, orientation);
    QFETCH(QMarginsF, margins);
    QTextDocument doc;
    const rtf::ReadResult result = rtf::readData(document(header + " text"), &doc);
    QVERIFY(result.isValid());
    QCOMPARE(int(result.pageLayout.pageSize().id()), pageSize);
    QCOMPARE(int(result.pageLayout.orientation()), orientation);
    const QMarginsF m = result.pageLayout.margins(QPageLayout::Point);
    // Points come from a division of twips, so values such as 28.35 are compared with a small
    // tolerance and not for equality.
    QVERIFY2(qAbs(m.left() - margins.left()) < 0.01 && qAbs(m.top() - margins.top()) < 0.01
                 && qAbs(m.right() - margins.right()) < 0.01 && qAbs(m.bottom() - margins.bottom()) < 0.01,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom())));
    // The layout is also kept with the document, so code that has only the QTextDocument can get
    // it back.
    QVERIFY(rtf::pageLayout(&doc).isEquivalentTo(result.pageLayout));
}

void TestFormat::titleAndSpaces()
{
    QTextDocument doc;
    // The title is written in \' escapes and must go through the same code page as the body text.
    // The author group after it must end up neither in the title nor in the text.
    const rtf::ReadResult result =
        rtf::readData(document("{\\info{\\title \\'c4\\'e9\\'dc\\'f4\\'e1\\'e3\\'ec\\'e1}{\\author x}}a\\~b"), &doc);
    QCOMPARE(result.title, u"Διάταγμα"_qs);
    // The title is handed out twice, in the result and as the document's meta information, and the
    // two must agree.
    QCOMPARE(doc.metaInformation(QTextDocument::DocumentTitle), u"Διάταγμα"_qs);
    QCOMPARE(doc.begin().text(), u"a\u00A0b"_qs); // the document keeps the non-breaking space
}

void TestFormat::symbolTextUsesTextFont()
{
    QTextDocument doc;
    // The byte b7 is read by the rules of its font, not by the code page of the text: under \f2 it
    // is a bullet. The text in \f1 after it keeps the bullet in a fragment of its own.
    QVERIFY(rtf::readData(document("{\\f2 \\'b7}{\\f1 a}"), &doc).isValid());
    const QTextCharFormat f = formatOf(doc, u"•"_qs);
    QVERIFY(f.isValid());
    // The character is Unicode now; the Symbol font would not draw it there.
    QCOMPARE(f.fontFamilies().toStringList(), QStringList{u"Times New Roman"_qs});
}

// The three-page decree: bold centred headings, numbered articles, one ruled table, its picture.
void TestFormat::longDecree()
{
    QTextDocument doc;
    const rtf::ReadResult result = rtf::readFile(rtftest::dataPath(u"word-decree-long.rtf"_qs), &doc);
    QVERIFY2(result.isValid(), qPrintable(result.errorString));
    QVERIFY(result.warnings.isEmpty());
    QCOMPARE(int(result.pageLayout.pageSize().id()), int(QPageSize::A4));
    int articles = 0;
    // The walk also passes through table cells; the prefix picks out the article headings.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!b.text().startsWith(u"Άρθρο "_qs))
            continue;
        ++articles;
        QCOMPARE(b.blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(b.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(b.begin().fragment().charFormat().fontPointSize(), 14.0);
    }
    // Without the count the loop would prove nothing if no heading matched, since its comparisons
    // would never run.
    QCOMPARE(articles, 6);
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->rows(), 4);
    QCOMPARE(table->columns(), 4);
    QCOMPARE(table->cellAt(2, 2).firstCursorPosition().block().text(), u"70%"_qs);
    // The heading after the table keeps its space before (\sb240), as the table's space below.
    QCOMPARE(table->format().bottomMargin(), 16.0);
    const QString text = rtf::plainText(&doc);
    QVERIFY(text.contains(u"Σημείωση • Οι αριθμοί"_qs));
    QVERIFY(!text.contains(u"κρυφό"_qs));
    QVERIFY(!text.contains(u"ΦΕΚ 245"_qs)); // the header
}

// Printed on the document's own A4 page and margins, the decree takes the three pages its layout
// was made for (a plain QTextDocument::print() adds 2 cm to every margin and needs four).
void TestFormat::printsOnItsPages()
{
    const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_qs);
    // The page count can be checked only with an outside tool, so a machine without it skips the
    // test instead of failing.
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    QTextDocument doc;
    const rtf::ReadResult result = rtf::readFile(rtftest::dataPath(u"word-decree-long.rtf"_qs), &doc);
    QVERIFY(result.isValid());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"decree.pdf"_qs);
    {
        // The inner block matters: the writer finishes the file when it is destroyed, and pdfinfo
        // must not read it before that.
        QPdfWriter writer(path);
        QVERIFY(rtf::printDocument(doc, &writer, result.pageLayout));
    }
    QProcess info;
    info.start(pdfinfo, {path});
    // This is also false when the process could not be started, so no separate check for that is
    // needed.
    QVERIFY(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // The line break after the 3 keeps a count such as 30 from matching.
    QVERIFY2(out.contains(QRegularExpression(u"Pages:\\s+3\\n"_qs)), qPrintable(out));
    // The same A4 page may be reported in whole points or with decimals, so both spellings are
    // accepted.
    QVERIFY2(out.contains(u"595 x 842 pts (A4)"_qs) || out.contains(u"595.276 x 841.89 pts (A4)"_qs),
             qPrintable(out));
}

QTEST_MAIN(TestFormat)
#include "tst_format.moc"
