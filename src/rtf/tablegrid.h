#pragma once

#include "rtf/tablebuffer.h"

#include <QList>
#include <QTextLength>

#include <vector>

namespace rtf {

// Where each cell of a table goes: RTF gives every row its own cell edges (\cellx), a QTextTable
// has one grid of columns. The grid's columns are the distinct right edges of all rows (edges a few
// twips apart count as one); a cell spans the columns up to its edge. Tables whose rows cannot be
// put on one grid (cells without definitions, edges that go backwards, too many columns) get one
// column per cell instead, widths from the row with most cells.
struct TableGrid
{
    explicit TableGrid(const std::vector<TableBuffer::Row> &rows, int bufferColumns);

    int columns = 1;
    QList<QTextLength> widths;           // one per column
    std::vector<std::vector<int>> start; // per row and cell: its first column
    std::vector<std::vector<int>> span;  // per row and cell: the columns it covers

    // The cell of row r that starts at column c, or -1.
    int cellAt(int r, int c) const;

private:
    bool build(const std::vector<TableBuffer::Row> &rows);
    void buildSimple(const std::vector<TableBuffer::Row> &rows, int bufferColumns);
};

} // namespace rtf
