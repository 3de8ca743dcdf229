#pragma once
// The page builder behind Database::save(): it owns the pages of the file being written.
#include "jetformat.h"
#include "jetwriter.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

class Writer {
public:
    explicit Writer(const Database &db)
        : mDb(db)
        , mInfo(detail::formatInfo(db.mFormat))
    {
    }

    bool write(const std::string &path, std::string *error);

private:
    struct TableOut {
        std::vector<detail::ColumnLayout> columns;
        bool system = false;
        int tdefPage = 0;
        std::vector<int> dataPages;
        std::uint32_t rowCount = 0;
        int currentPage = -1;
        int keyColumn = -1;                 // primary-key column, or -1 for a table without index
        std::vector<std::string> keys;      // leaf entries (key, row pointer) until the index is written
        std::vector<int> indexPages;
        int indexRoot = 0;
        std::uint32_t indexMap = 0;         // the usage-map row of the index pages
        int overflowPage = -1;              // where the table's moved rows go
    };

    // Appends a page (type 0x01 pages get their free-space count and owner) and returns its number.
    // It stays in memory until closePage() writes it; only pages still to be filled are kept.
    int newPage(std::uint8_t type, const char owner[4] = nullptr);
    std::string &page(int number) { return mOpenPages.at(number); }
    void closePage(int number);
    int newDataPage(int tdefPage);
    // Stacks a row on a page: its row number, or -1 when it does not fit.
    int addRowToPage(int page, std::string_view row);
    // Stores a row on a long-value page: its pointer (page << 8 | row).
    std::uint32_t addLongValueRow(std::string_view row);
    // The variable-area bytes of a Memo: inline, or a pointer to long-value rows written now.
    std::string memoField(std::string_view text, bool inlineText);
    // Packs a row (memos holds the encoded Memo texts by column) onto the table's current data page.
    // A moved row goes to the table's overflow page, its place on the current page holding the
    // pointer to it.
    bool addRow(TableOut &table, const std::vector<detail::Field> &fields, const std::vector<std::string_view> &memos,
                std::string *error, bool moved = false);
    // Sets flag bits (0x4000 moved away, 0x8000 moved here) in the offset of a row of a data page.
    void flagRow(int page, int row, unsigned flags);
    // The usage-map row naming the given pages (may add bitmap pages).
    std::string usageMap(const std::vector<int> &pages);
    // Stores a usage-map row on the map pages: its pointer.
    std::uint32_t addMapRow(const std::string &row);
    // Keeps the leaf entry of a row just placed at page/row, keyed by its key column's value.
    void addIndexEntry(TableOut &table, std::string_view keyValue, int page, int row);
    // Sorts the table's keys and writes its index pages, leaves first, then each level up to the root.
    bool writeIndex(TableOut &table, std::string *error);
    // Writes the index part of the definition after the column names at `at`; returns its end.
    std::size_t writeIndexDefinition(std::string &page, std::size_t at, const TableOut &table) const;
    std::string encodeName(const std::string &utf8) const;
    void writeDefinition(const TableOut &table, std::uint32_t usedMap, std::uint32_t freeMap);
    void writeHeader();

    const Database &mDb;
    const detail::FormatInfo &mInfo;
    std::ofstream mFile;
    std::map<int, std::string> mOpenPages;
    int mPageCount = 0;
    int mLongValuePage = -1;
    std::vector<int> mMapPages;
};

} // namespace jet
