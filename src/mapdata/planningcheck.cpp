#include "mapdata/planningcheck.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>

namespace urbix {

namespace {

using Reason = PlanningFailure::Reason;

// The most pages one table definition is read from.
constexpr std::size_t kMaxDefinitionPages = 16;

// Where the two formats keep what is checked (the same places the library reads).
struct Layout {
    int rowCountOffset;      // data pages: row count, then the row offsets
    int numColsOffset;       // table definition: number of columns; variable columns 2 bytes before
    int numIdxsOffset;       // logical indexes
    int numRealIdxsOffset;   // real indexes
    int usageMapOffset;      // page-row pointer of the used-pages map; the free-pages map follows
    int columnsStart;        // first real-index entry, then the column descriptors
    int realIdxEntrySize;
    int realIdxDefSize;      // per real index after the column names
    int logicalIdxSize;      // per logical index after those
    int colEntrySize;
    int colNumOffset;
    int colFlagsOffset;
    int colFixedOffset;
    int colSizeOffset;
    int nameLengthBytes;     // column name length prefix
    int rowColumnCountBytes; // a row starts with its column count
};

constexpr Layout kJet3{8, 25, 27, 31, 35, 43, 8, 39, 20, 18, 1, 13, 14, 16, 1, 1};
constexpr Layout kJet4{12, 45, 47, 51, 55, 63, 12, 52, 28, 25, 5, 15, 21, 23, 2, 2};

// Column types whose values live in the fixed area of a row, with their sizes.
int fixedTypeSize(int type)
{
    switch (type) {
    case 0x02: return 1;    // Byte
    case 0x03: return 2;    // Integer
    case 0x04: return 4;    // Long
    case 0x05: return 8;    // Currency
    case 0x06: return 4;    // Single
    case 0x07: return 8;    // Double
    case 0x08: return 8;    // Date/Time
    case 0x0F: return 16;   // replication id
    default: return 0;
    }
}

struct Column {
    int type = 0;
    bool fixed = false;
    int fixedOffset = 0;
    QByteArray name;   // ASCII letters of the name (enough for the catalog's own columns)
};

class Checker {
public:
    explicit Checker(const PlanningFile &file)
        : mFile(file.path)
        , mPageSize(file.pageSize)
        , mPages(file.size / file.pageSize)
        , mL(file.jet3 ? kJet3 : kJet4)
    {
    }

    bool open() { return mFile.open(QIODevice::ReadOnly); }

    // The first fault found, or nothing.
    std::optional<QString> run()
    {
        std::optional<QString> fault = table(2, QStringLiteral("the catalog"), &mCatalogColumns, &mCatalogPages);
        if (fault)
            return fault;
        return catalogTables();
    }

private:
    // A page read for a moment: not kept, so that reading every page a (damaged) map names costs
    // one page of memory, not the file.
    const QByteArray *passingPage(qint64 number)
    {
        if (const auto it = mCache.constFind(number); it != mCache.constEnd())
            return &it.value();
        if (number <= 0 || number >= mPages || !mFile.seek(number * mPageSize))
            return nullptr;
        mPassing = mFile.read(mPageSize);
        return mPassing.size() == mPageSize ? &mPassing : nullptr;
    }

    const QByteArray *page(qint64 number)
    {
        if (number <= 0 || number >= mPages)
            return nullptr;
        auto it = mCache.find(number);
        if (it == mCache.end()) {
            QByteArray bytes;
            if (mFile.seek(number * mPageSize))
                bytes = mFile.read(mPageSize);
            if (bytes.size() != mPageSize)
                return nullptr;
            it = mCache.insert(number, bytes);
        }
        return &it.value();
    }

    static unsigned u8(const QByteArray &b, int at) { return static_cast<unsigned char>(b[at]); }
    static unsigned u16(const QByteArray &b, int at) { return u8(b, at) | u8(b, at + 1) << 8; }
    static std::uint32_t u32(const QByteArray &b, int at) { return u16(b, at) | std::uint32_t(u16(b, at + 2)) << 16; }

    // The start and end of row `row` of a data page, as the library finds them, when they lie inside
    // the page and the row exists.
    std::optional<std::pair<int, int>> rowSpan(const QByteArray &pg, unsigned row)
    {
        const unsigned count = u16(pg, mL.rowCountOffset);
        if (row >= count || mL.rowCountOffset + 2 + 2 * int(count) > mPageSize)
            return std::nullopt;
        const int start = int(u16(pg, mL.rowCountOffset + 2 + 2 * int(row)) & 0x1FFF);
        const int end = row == 0 ? mPageSize : int(u16(pg, mL.rowCountOffset + 2 * int(row)) & 0x1FFF);
        const int tableEnd = mL.rowCountOffset + 2 + 2 * int(count);
        if (start < tableEnd || start > end || end > mPageSize)
            return std::nullopt;
        return std::make_pair(start, end);
    }

    // The page-row pointer at `at` of a definition names a row on a data page; its bytes.
    std::optional<QByteArray> pointedRow(std::uint32_t pointer)
    {
        const QByteArray *pg = page(pointer >> 8);
        if (!pg || u8(*pg, 0) != 0x01)
            return std::nullopt;
        const auto span = rowSpan(*pg, pointer & 0xFF);
        if (!span)
            return std::nullopt;
        return pg->mid(span->first, span->second - span->first);
    }

    // A usage map names pages inside the file only; its pages, in order.
    std::optional<QString> usageMap(const QByteArray &map, std::vector<qint64> *pages)
    {
        if (map.size() < 5)
            return QStringLiteral("a usage map is shorter than its header");
        if (u8(map, 0) == 0) {
            const qint64 first = u32(map, 1);
            if (!pages && first + qint64(map.size() - 5) * 8 <= mPages)
                return std::nullopt;   // every page it can name is inside the file
            for (int i = 0; i < (map.size() - 5) * 8; ++i) {
                if (u8(map, 5 + i / 8) & (1u << (i % 8))) {
                    if (first + i >= mPages)
                        return QStringLiteral("a usage map names pages past the end of the file");
                    if (pages)
                        pages->push_back(first + i);
                }
            }
            return std::nullopt;
        }
        if (u8(map, 0) != 1)
            return QStringLiteral("a usage map is of an unknown kind");
        const qint64 perPage = qint64(mPageSize - 4) * 8;
        for (int e = 0; 1 + 4 * e + 4 <= map.size(); ++e) {
            const std::uint32_t mapPage = u32(map, 1 + 4 * e);
            if (mapPage == 0)
                continue;
            const QByteArray *bits = passingPage(mapPage);
            if (!bits || u8(*bits, 0) != 0x05)
                return QStringLiteral("a usage map names a map page that does not exist");
            if (!pages && (e + 1) * perPage <= mPages)
                continue;
            for (qint64 i = 0; i < perPage; ++i) {
                if (u8(*bits, 4 + int(i / 8)) & (1u << (i % 8))) {
                    if (e * perPage + i >= mPages)
                        return QStringLiteral("a usage map names pages past the end of the file");
                    if (pages)
                        pages->push_back(e * perPage + i);
                }
            }
        }
        return std::nullopt;
    }

    // The definition of one table: its pages, counts, column descriptors, names and usage maps.
    std::optional<QString> table(qint64 number, const QString &what, std::vector<Column> *columnsOut,
                                 std::vector<qint64> *dataPages)
    {
        const QByteArray *first = page(number);
        if (!first || u8(*first, 0) != 0x02)
            return QStringLiteral("the definition of %1 is not on a definition page").arg(what);
        // A definition may go on over further pages, each linked from the one before; the longest
        // a table can have (255 columns with names of 64 characters, and its indexes) takes about a
        // dozen. A longer chain is damage, and is not read: it would cost memory with every page.
        QByteArray def = *first;
        std::unordered_set<std::uint32_t> seen{std::uint32_t(number)};
        for (std::uint32_t next = u32(*first, 4); next != 0;) {
            if (seen.size() >= kMaxDefinitionPages)
                return QStringLiteral("the definition of %1 goes on over more pages than a definition takes").arg(what);
            const QByteArray *more = page(next);
            if (!more || !seen.insert(next).second || u8(*more, 0) != 0x02)
                return QStringLiteral("the definition of %1 goes on to a page that is not one").arg(what);
            def += more->mid(8);
            next = u32(*more, 4);
        }

        const int numCols = int(u16(def, mL.numColsOffset));
        const int numVarCols = int(u16(def, mL.numColsOffset - 2));
        const qint64 numIdxs = u32(def, mL.numIdxsOffset);
        const qint64 numRealIdxs = u32(def, mL.numRealIdxsOffset);
        // The variable-column count may be larger than the column count: the desktop database
        // keeps counting a deleted Text column (its slot stays in the rows written before).
        if (numCols == 0 || numCols > 255 || numVarCols > 255)
            return QStringLiteral("the definition of %1 has an impossible column count").arg(what);
        // Each index takes room in the definition; counts that the definition cannot hold are damage
        // (the library would allocate and read for every one of them).
        const qint64 needed = mL.columnsStart + numRealIdxs * (mL.realIdxEntrySize + mL.realIdxDefSize)
                              + qint64(numCols) * (mL.colEntrySize + mL.nameLengthBytes) + numIdxs * mL.logicalIdxSize;
        if (numRealIdxs > 255 || numIdxs > 255 || needed > def.size())
            return QStringLiteral("the definition of %1 counts more indexes than it holds").arg(what);

        int at = mL.columnsStart + int(numRealIdxs) * mL.realIdxEntrySize;
        std::vector<Column> columns;
        for (int i = 0; i < numCols; ++i, at += mL.colEntrySize) {
            Column c;
            c.type = int(u8(def, at));
            c.fixed = u8(def, at + mL.colFlagsOffset) & 0x01;
            c.fixedOffset = int(u16(def, at + mL.colFixedOffset));
            const int size = fixedTypeSize(c.type);
            if (size > 0 && !c.fixed)
                return QStringLiteral("a number column of %1 is not marked fixed").arg(what);
            if (c.fixed && c.fixedOffset + size > mPageSize)
                return QStringLiteral("a column of %1 lies outside any row").arg(what);
            columns.push_back(c);
        }
        for (Column &c : columns) {
            if (at + mL.nameLengthBytes > def.size())
                return QStringLiteral("the column names of %1 run past its definition").arg(what);
            const int length = int(mL.nameLengthBytes == 1 ? u8(def, at) : u16(def, at));
            at += mL.nameLengthBytes;
            if (at + length > def.size())
                return QStringLiteral("the column names of %1 run past its definition").arg(what);
            for (int k = 0; k < length; k += mL.nameLengthBytes)
                c.name += char(u8(def, at + k));
            at += length;
        }

        const std::uint32_t used = u32(def, mL.usageMapOffset);
        const std::uint32_t free = u32(def, mL.usageMapOffset + 4);
        const std::optional<QByteArray> usedMap = pointedRow(used);
        if (!usedMap || !pointedRow(free))
            return QStringLiteral("a usage map of %1 is not where its definition says").arg(what);
        if (std::optional<QString> fault = usageMap(*usedMap, dataPages))
            return QStringLiteral("%1 (%2)").arg(*fault, what);
        if (columnsOut)
            *columnsOut = std::move(columns);
        return std::nullopt;
    }

    // The rows of the catalog name the tables; the definition of each table (and the rows the names
    // come from) must hold together too.
    std::optional<QString> catalogTables()
    {
        const Column *id = nullptr;
        const Column *type = nullptr;
        const Column *flags = nullptr;
        for (const Column &c : mCatalogColumns) {
            if (c.name.compare("Id", Qt::CaseInsensitive) == 0 && c.type == 0x04)
                id = &c;
            else if (c.name.compare("Type", Qt::CaseInsensitive) == 0 && c.type == 0x03)
                type = &c;
            else if (c.name.compare("Flags", Qt::CaseInsensitive) == 0 && c.type == 0x04)
                flags = &c;
        }
        if (!id || !type || !flags)
            return QStringLiteral("the catalog lacks its Id, Type or Flags column");
        const int fixedStart = mL.rowColumnCountBytes;
        const int fixedEnd = fixedStart + std::max({id->fixedOffset + 4, type->fixedOffset + 2, flags->fixedOffset + 4});
        std::unordered_set<std::uint32_t> tables;
        for (const qint64 number : mCatalogPages) {
            const QByteArray *pg = passingPage(number);
            if (!pg || u8(*pg, 0) != 0x01 || u32(*pg, 4) != 2)
                continue;   // the library skips pages that are not the catalog's
            const unsigned count = u16(*pg, mL.rowCountOffset);
            if (mL.rowCountOffset + 2 + 2 * int(count) > mPageSize)
                return QStringLiteral("a page of the catalog counts more rows than it holds");
            for (unsigned r = 0; r < count; ++r) {
                const unsigned raw = u16(*pg, mL.rowCountOffset + 2 + 2 * int(r));
                if (raw & 0x4000)
                    continue;   // deleted, or moved (it is read where it went: 0x8000 alone)
                const auto span = rowSpan(*pg, r);
                if (!span)
                    return QStringLiteral("a row of the catalog lies outside its page");
                if (span->second - span->first == 0)
                    continue;
                if (span->second - span->first < fixedEnd)
                    return QStringLiteral("a row of the catalog is shorter than its columns");
                const QByteArray row = pg->mid(span->first, span->second - span->first);
                // User tables only (the program's three among them): the system tables are Access's
                // own business, and the library reads none of them but the catalog.
                if (u16(row, fixedStart + type->fixedOffset) == 1 && !(u32(row, fixedStart + flags->fixedOffset) & 0x80000002u))
                    tables.insert(u32(row, fixedStart + id->fixedOffset) & 0x00FFFFFFu);
            }
        }
        for (const std::uint32_t t : tables) {
            if (t == 2)
                continue;
            if (std::optional<QString> fault = table(t, QStringLiteral("the table on page %1").arg(t), nullptr, nullptr))
                return fault;
        }
        return std::nullopt;
    }

    QFile mFile;
    int mPageSize;
    qint64 mPages;
    Layout mL;
    QHash<qint64, QByteArray> mCache;
    QByteArray mPassing;
    std::vector<Column> mCatalogColumns;
    std::vector<qint64> mCatalogPages;
};

} // namespace

PlanningFailure checkPlanningTables(const PlanningFile &file)
{
    Checker checker(file);
    if (!checker.open())
        return PlanningFailure(Reason::FileUnreadable, QStringLiteral("%1: cannot be read").arg(QDir::toNativeSeparators(file.path)));
    if (const std::optional<QString> fault = checker.run())
        return PlanningFailure(Reason::FileDamaged, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.path), *fault));
    return {};
}

} // namespace urbix
