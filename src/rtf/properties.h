#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

namespace rtf {

// Character properties of RTF's group state. Plain values, so that saving and restoring them at every
// brace and comparing runs of text stay cheap; DocBuilder turns them into QTextCharFormat.
struct CharProps
{
    enum Underline : quint8 { NoUnderline, Single, Double, Dotted, Dashed, Wave, Words };
    enum Caps : quint8 { NoCaps, AllCaps, SmallCaps };

    int font = -1;        // number of the font in the font table (\fN), -1 for none
    int halfPoints = 24;  // \fsN
    int foreground = 0;   // index in the colour table, 0 = automatic
    int background = 0;   // index in the colour table, 0 = none
    int link = -1;        // index of the hyperlink target, -1 for none
    qint8 vertical = 0;   // 1 superscript, -1 subscript
    quint8 underline = NoUnderline;
    quint8 caps = NoCaps;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;

    bool operator==(const CharProps &) const = default;
};

struct TabStop
{
    enum Kind : quint8 { Left, Center, Right, Decimal };
    int twips = 0;
    quint8 kind = Left;
    bool operator==(const TabStop &) const = default;
};

// Paragraph properties; lengths in twips as RTF writes them.
struct ParaProps
{
    enum Align : quint8 { AlignLeft, AlignCenter, AlignRight, AlignJustify };

    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;      // \slN: > 0 at least, < 0 exactly, 0 single
    int nestLevel = 1;        // \itapN; only meaningful with inTable
    int outlineLevel = -1;    // \outlinelevelN
    int list = 0;             // \lsN: the list the paragraph belongs to
    int listLevel = 0;        // \ilvlN
    int background = 0;       // \cbpatN: paragraph shading, index in the colour table
    QList<TabStop> tabs;
    quint8 align = AlignLeft;
    quint8 nextTabKind = TabStop::Left; // \tqr, \tqc, \tqdec apply to the following \tx
    bool lineMultiple = false;          // \slmult1
    bool inTable = false;               // \intbl
    bool pageBreakBefore = false;       // \pagebb

    bool inOuterTable() const { return inTable && nestLevel >= 1; }
    bool operator==(const ParaProps &) const = default;
};

// One cell of a table row definition (\cellx and the cell words before it).
struct CellDef
{
    enum Merge : quint8 { NoMerge, MergeFirst, MergeNext };
    int right = 0;      // \cellxN: right edge in twips from the page margin
    int background = 0; // \clcbpatN
    quint8 verticalMerge = NoMerge;
    quint8 horizontalMerge = NoMerge; // \clmgf, \clmrg
    quint8 verticalAlign = 0;         // 0 top, 1 centre (\clvertalc), 2 bottom (\clvertalb)
    quint8 borderSides = 0;           // Side bits of \clbrdrt, \clbrdrl, \clbrdrb, \clbrdrr with a line
    int borderWidth = 0;              // \brdrwN of its widest side, twips

    enum Side : quint8 { Top = 1, Left = 2, Bottom = 4, Right = 8 };
};

// A table row definition (\trowd ... \cellx).
struct RowDef
{
    QList<CellDef> cells;
    int left = 0;  // \trleft
    int gap = 0;   // \trgaph: half the space between cells
    quint8 align = ParaProps::AlignLeft;
    bool borders = false; // row borders (\trbrdr*) with a line
    bool header = false; // \trhdr: repeated at the top of each printed page
};

struct FontDef
{
    QString family;
    int codePage = 0; // 0 = the document's code page
};

// The tables of the document header that the body refers to by number.
struct DocTables
{
    QHash<int, FontDef> fonts;
    QList<QColor> colors; // invalid colour = automatic
    QStringList links;    // hyperlink targets of fields
    int defaultFont = -1; // \deffN
};

} // namespace rtf
