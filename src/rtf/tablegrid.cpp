/*
 * Fits rows with differing cell edges onto one set of columns. The constructor tries build(),
 * which maps each cell definition to a run of columns; if that gives up, buildSimple() starts over
 * from the buffered cells. rows must not be empty, as buildSimple() reads the first.
 */
#include "rtf/tablegrid.h"

#include <algorithm>

namespace rtf {

namespace {

// Cell edges closer than this (1.5 points) are the same column edge.
constexpr qint64 kSnapTwips = 30;
constexpr qint64 kMaxTwips = 63360;

QTextLength width(qint64 twips)
{
    // 15 twips make a pixel at 96 to the inch, so 1440 twips give 96.0; the lower limit keeps
    // widths above zero.
    return QTextLength(QTextLength::FixedLength, std::clamp<qint64>(twips, 1, kMaxTwips) / 15.0);
}

} // namespace

TableGrid::TableGrid(const std::vector<TableBuffer::Row> &rows, int bufferColumns)
{
    if (!build(rows))
        buildSimple(rows, bufferColumns);
}

int TableGrid::cellAt(int r, int c) const
{
    // starts is ascending, as the binary search needs. With starts {0, 2}, column 1 lies inside
    // the first cell and gives -1.
    const std::vector<int> &starts = start[r];
    const auto it = std::lower_bound(starts.begin(), starts.end(), c);
    return it != starts.end() && *it == c ? int(it - starts.begin()) : -1;
}

bool TableGrid::build(const std::vector<TableBuffer::Row> &rows)
{
    std::vector<qint64> all;
    qint64 left = kMaxTwips;
    for (const TableBuffer::Row &row : rows) {
        const QList<CellDef> &defs = row.def.cells;
        if (defs.isEmpty() || row.cells.size() > size_t(defs.size()))
            return false;
        qint64 previous = row.def.left;
        for (const CellDef &cell : defs) {
            if (cell.right <= previous)
                return false;
            previous = cell.right;
            all.push_back(cell.right);
        }
        left = std::min<qint64>(left, row.def.left);
    }
    std::sort(all.begin(), all.end());
    std::vector<qint64> edges;
    for (qint64 edge : all) {
        // Measured from the first edge of the group, so a chain of close edges cannot stretch it:
        // 1440, 1465 and 1490 give columns at 1440 and 1490.
        if (edges.empty() || edge - edges.back() > kSnapTwips)
            edges.push_back(edge);
    }
    if (edges.empty() || edges.size() > size_t(TableBuffer::kMaxColumns))
        return false;

    columns = int(edges.size());
    for (const TableBuffer::Row &row : rows) {
        std::vector<int> &starts = start.emplace_back();
        std::vector<int> &spans = span.emplace_back();
        int next = 0;
        for (const CellDef &cell : row.def.cells) {
            // The column whose edge group holds this cell's edge.
            const int last = int(std::upper_bound(edges.begin(), edges.end(), cell.right) - edges.begin()) - 1;
            // Two edges of this row share a group: 1440 and 1460 both give column 0, but next is
            // already 1.
            if (last < next)
                return false;
            starts.push_back(next);
            spans.push_back(last - next + 1);
            next = last + 1;
        }
    }
    qint64 previous = std::min(left, edges.front() - 1);
    for (qint64 edge : edges) {
        widths.append(width(edge - previous));
        previous = edge;
    }
    return true;
}

void TableGrid::buildSimple(const std::vector<TableBuffer::Row> &rows, int bufferColumns)
{
    columns = bufferColumns;
    // build() may have stopped halfway and left entries behind.
    start.clear();
    span.clear();
    widths.clear();
    const RowDef *widest = &rows.front().def;
    for (const TableBuffer::Row &row : rows) {
        std::vector<int> &starts = start.emplace_back();
        for (int c = 0; c < int(row.cells.size()); ++c)
            starts.push_back(c);
        span.emplace_back(row.cells.size(), 1);
        if (row.def.cells.size() > widest->cells.size())
            widest = &row.def;
    }
    if (widest->cells.isEmpty())
        return; // no widths: Qt shares the width out
    qint64 left = widest->left;
    for (int i = 0; i < std::min<int>(widest->cells.size(), columns); ++i) {
        // An edge that goes backwards still gets 1 twip: after 1440, an edge at 1000 counts as
        // 1441.
        const qint64 right = std::max<qint64>(widest->cells[i].right, left + 1);
        widths.append(width(right - left));
        left = right;
    }
    // Columns beyond the widest definition get a default QTextLength, which is variable, so the
    // list keeps one entry per column.
    widths.resize(columns);
}

} // namespace rtf
