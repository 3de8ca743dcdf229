// Pages of the file being written: rows stacked on data pages, long values, usage maps.
#include "jetsave.h"

namespace jet {

using namespace detail;

namespace {

constexpr int kMaxRowsPerPage = 255;            // a row pointer keeps the row number in one byte

} // namespace

int Writer::newPage(std::uint8_t type, const char owner[4])
{
    std::string page(std::size_t(mInfo.pageSize), '\0');
    page[0] = char(type);
    page[1] = 0x01;
    if (type == 0x01) {
        put16(page, 2, unsigned(mInfo.pageSize - mInfo.rowCountOffset - 2));
        if (owner)
            page.replace(4, 4, owner, 4);
    }
    mOpenPages.emplace(mPageCount, std::move(page));
    return mPageCount++;
}

void Writer::closePage(int number)
{
    const auto it = mOpenPages.find(number);
    if (it == mOpenPages.end())
        return;
    mFile.seekp(std::streamoff(number) * mInfo.pageSize);
    mFile.write(it->second.data(), std::streamsize(it->second.size()));
    mOpenPages.erase(it);
}

int Writer::newDataPage(int tdefPage)
{
    const int page = newPage(0x01);
    put32(this->page(page), 4, std::uint32_t(tdefPage));
    return page;
}

// Stacks a row under the rows already on the page; -1 when it does not fit.
int Writer::addRowToPage(int pageIndex, std::string_view row)
{
    std::string &page = this->page(pageIndex);
    const int rco = mInfo.rowCountOffset;
    const int rows = int(get16(page, std::size_t(rco)));
    const int top = rows == 0 ? mInfo.pageSize : int(get16(page, std::size_t(rco + 2 * rows)) & 0x1FFF);
    const int freeBytes = top - (rco + 2 + 2 * rows);
    if (rows >= kMaxRowsPerPage || int(row.size()) + 2 > freeBytes)
        return -1;
    const int start = top - int(row.size());
    page.replace(std::size_t(start), row.size(), row);
    put16(page, std::size_t(rco + 2 + 2 * rows), unsigned(start));
    put16(page, std::size_t(rco), unsigned(rows + 1));
    put16(page, 2, unsigned(freeBytes - int(row.size()) - 2));
    return rows;
}

std::uint32_t Writer::addLongValueRow(std::string_view row)
{
    int r = mLongValuePage < 0 ? -1 : addRowToPage(mLongValuePage, row);
    if (r < 0) {
        if (mLongValuePage >= 0)
            closePage(mLongValuePage);
        mLongValuePage = newPage(0x01, "LVAL");
        r = addRowToPage(mLongValuePage, row);
    }
    return std::uint32_t(mLongValuePage) << 8 | std::uint32_t(r);
}

// The 12-byte Memo header, followed by the text when it stays in the row. A long text goes to
// long-value pages: as one row when it fits, otherwise as a chain of rows each starting with the
// pointer to the next.
std::string Writer::memoField(std::string_view text, bool inlineText)
{
    std::string field;
    const std::uint32_t length = std::uint32_t(text.size());
    if (inlineText) {
        append32(field, length | 0x80000000u);
        append32(field, 0);
        append32(field, 0);
        field.append(text);
        return field;
    }
    const std::size_t capacity = std::size_t(mInfo.maxRowSize);
    if (text.size() <= capacity) {
        append32(field, length | 0x40000000u);
        append32(field, addLongValueRow(text));
    } else {
        const std::size_t chunk = capacity - 4;
        std::vector<std::string_view> pieces;
        for (std::size_t at = 0; at < text.size(); at += chunk)
            pieces.push_back(text.substr(at, chunk));
        std::uint32_t next = 0;
        for (std::size_t i = pieces.size(); i-- > 0;) {
            std::string row;
            append32(row, next);
            row.append(pieces[i]);
            next = addLongValueRow(row);
        }
        append32(field, length);
        append32(field, next);
    }
    append32(field, 0);
    return field;
}

// A type-0 map (start page and a bitmap) for a short span of pages; a type-1 map (pointers to bitmap
// pages, each covering a fixed run of page numbers) for a long one.
std::string Writer::usageMap(const std::vector<int> &pages)
{
    std::string map;
    if (pages.empty()) {
        map.push_back('\0');
        append32(map, 0);
        map.push_back('\0');
        return map;
    }
    const int first = pages.front();
    const int span = pages.back() - first + 1;
    if ((span + 7) / 8 <= 256) {
        map.push_back('\0');
        append32(map, std::uint32_t(first));
        map.append(std::size_t((span + 7) / 8), '\0');
        for (int p : pages) {
            const int bit = p - first;
            map[std::size_t(5 + bit / 8)] = char(static_cast<unsigned char>(map[std::size_t(5 + bit / 8)]) | 1u << (bit % 8));
        }
        return map;
    }
    const int perPage = (mInfo.pageSize - 4) * 8;
    const int entries = pages.back() / perPage + 1;
    map.push_back('\x01');
    map.append(std::size_t(entries) * 4, '\0');
    std::vector<int> bitmapPage(std::size_t(entries), -1);
    for (int p : pages) {
        const int e = p / perPage;
        if (bitmapPage[std::size_t(e)] < 0) {
            bitmapPage[std::size_t(e)] = newPage(0x05);
            put32(map, std::size_t(1 + 4 * e), std::uint32_t(bitmapPage[std::size_t(e)]));
        }
        std::string &bitmap = page(bitmapPage[std::size_t(e)]);
        const int bit = p % perPage;
        bitmap[std::size_t(4 + bit / 8)] = char(static_cast<unsigned char>(bitmap[std::size_t(4 + bit / 8)]) | 1u << (bit % 8));
    }
    return map;
}

std::uint32_t Writer::addMapRow(const std::string &row)
{
    int r = addRowToPage(mMapPages.back(), row);
    if (r < 0) {
        mMapPages.push_back(newPage(0x01));
        r = addRowToPage(mMapPages.back(), row);
    }
    return std::uint32_t(mMapPages.back()) << 8 | std::uint32_t(r);
}

} // namespace jet
