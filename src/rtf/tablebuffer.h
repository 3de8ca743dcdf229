#pragma once

#include "rtf/properties.h"

#include <QImage>
#include <QString>

#include <vector>

namespace rtf {

// A table as RTF gives it, row by row and cell by cell, kept until it ends so that DocBuilder can
// write it into the document in one piece. (A QTextTable recomputes its grid after every change;
// growing it cell by cell made reading time quadratic in the table's size.)
class TableBuffer
{
public:
    struct Item
    {
        enum Kind : quint8 { Text, Image, ParagraphEnd };
        Kind kind = Text;
        QString text;
        CharProps chr;
        ParaProps para; // of the paragraph a ParagraphEnd ends
        QImage image;
        double width = 0, height = 0;
    };

    struct Cell
    {
        std::vector<Item> items;
        CharProps lastChr; // the cell's last paragraph, ended by \cell
        ParaProps lastPara;
    };

    struct Row
    {
        std::vector<Cell> cells;
        RowDef def;
    };

    TableBuffer();

    void addText(const QString &text, const CharProps &chr);
    void addImage(const QImage &image, double width, double height, const CharProps &chr);
    void endParagraph(const CharProps &chr, const ParaProps &para);
    void prependToParagraph(const QString &text, const CharProps &chr);
    void endCell(const CharProps &chr, const ParaProps &para);
    void endRow(const RowDef &def);

    // Where the next content goes: after \cell into a new cell, after \row into a new row.
    void startContent();

    const std::vector<Row> &rows() const { return mRows; }
    int columns() const { return mColumns; }
    bool currentParagraphEmpty() const;

    // Most columns a table gets; further cells of a row share the last column.
    static constexpr int kMaxColumns = 256;

private:
    Cell &cell() { return mRows.back().cells.back(); }

    std::vector<Row> mRows;
    int mColumns = 1;
    bool mCellDone = false;
    bool mRowDone = false;
};

} // namespace rtf
