/*
 * Turns the fields of the row last read by the Jet library into the program's own values.
 * storedField and boundValue both choose by column type and copy numbers straight from the page
 * buffer, using the start and length the library left in the column, so they must run before
 * another row is read. The page count from filePages is passed down to memoChainEnds, which
 * memoText consults before it lets the library follow a Memo.
 */
#include "mapdata/jetrow.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unordered_set>

namespace urbix {

namespace {

// Copies with memcpy because a field may start at an unaligned offset. A value that would cross
// the page end gives zero: with 4096-byte pages, a 4-byte value at 4092 is read and one at 4093 is
// not.
template <typename T>
T rawValue(const MdbHandle *mdb, const MdbColumn *col)
{
    T value{};
    if (col->cur_value_start >= 0 && std::size_t(col->cur_value_start) + sizeof(T) <= std::size_t(mdb->fmt->pg_size))
        std::memcpy(&value, mdb->pg_buf + col->cur_value_start, sizeof(T));   // the file is little-endian, so are we
    return value;
}

// Reads up to the terminating zero in the buffer bound to the column. An unbound column gives a
// null string.
QString boundText(const MdbColumn *col)
{
    return col->bind_ptr ? QString::fromUtf8(static_cast<const char *>(col->bind_ptr)) : QString();
}

// The text of a Text or replication-id field, decoded by the library from the page.
QString decodedText(MdbHandle *mdb, const MdbColumn *col)
{
    char *text = mdb_col_to_string(mdb, mdb->pg_buf, col->cur_value_start, col->col_type, col->cur_value_len);
    const QString out = text ? QString::fromUtf8(text) : QString();
    // The library hands over a glib allocation; g_free also accepts null, so both outcomes end
    // here.
    g_free(text);
    return out;
}

// Zero means the type has no fixed width here. storedField takes that zero as false and goes on to
// its text types, so a type added here no longer reaches that second switch.
int fixedSize(int type)
{
    switch (type) {
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT:
    case MDB_FLOAT: return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME: return 8;
    default: return 0;
    }
}

} // namespace

qint64 filePages(MdbHandle *mdb)
{
    struct stat st {};
    if (!mdb || !mdb->f || !mdb->f->stream || ::fstat(::fileno(mdb->f->stream), &st) != 0)
        return 0;
    // Integer division drops a partial last page: 10000 bytes in 4096-byte pages count as 2. With
    // a result of 0, memoChainEnds rejects any chain that has a first row.
    return qint64(st.st_size) / mdb->fmt->pg_size;
}

bool memoChainEnds(MdbHandle *mdb, const MdbColumn *col, qint64 pages)
{
    // Too short to hold the 12-byte Memo header, so there is no chain to follow.
    if (col->cur_value_len < 12)
        return true;
    const std::uint32_t header = rawValue<std::uint32_t>(mdb, col);
    if (header & 0xFF000000u)
        return true;   // inline, single row, or flags the library does not follow
    std::uint32_t pgRow = 0;
    // The pointer to the first row follows the 4-byte header word. If it lies outside the page,
    // pgRow stays 0 and the walk is skipped.
    if (col->cur_value_start >= 0 && col->cur_value_start + 8 <= mdb->fmt->pg_size)
        std::memcpy(&pgRow, mdb->pg_buf + col->cur_value_start + 4, 4);
    std::unordered_set<std::uint32_t> seen;
    while (pgRow != 0) {
        // The count bounds the walk and the failed insert catches a loop: rows 5, 6, then 5 again
        // stop at the third step.
        if (qint64(seen.size()) >= pages || !seen.insert(pgRow).second)
            return false;
        void *buf = nullptr;
        int start = 0;
        size_t len = 0;
        if (mdb_find_pg_row(mdb, int(pgRow), &buf, &start, &len) != 0 || len < 4)
            return true;
        // Each row of the chain begins with the pointer to the next one; zero ends it.
        std::memcpy(&pgRow, static_cast<const char *>(buf) + start, 4);
    }
    return true;
}

std::optional<QString> memoText(MdbHandle *mdb, const MdbColumn *col, qint64 pages)
{
    // An empty string, not nullopt, which is kept for a chain that does not end.
    if (col->cur_value_len == 0)
        return QString();
    if (!memoChainEnds(mdb, col, pages))
        return std::nullopt;
    // Room for the UTF-8 of the whole Memo: its stored length is in bytes of Windows-1253 (up to 3
    // UTF-8 bytes each) or of UCS-2 (up to 1.5), plus the terminating zero.
    std::size_t needed = std::size_t(mdb->bind_size);
    // The low 24 bits of the header are the stored length: 1000 gives room for 3001 bytes. The
    // maximum keeps the buffer from shrinking below the current bind size.
    if (col->cur_value_len >= 12)
        needed = std::max(needed, 3 * std::size_t(rawValue<std::uint32_t>(mdb, col) & 0x00FFFFFFu) + 1);
    const std::size_t saved = mdb->bind_size;
    // The bind size belongs to the whole handle, so it is raised for this one conversion and put
    // back at once.
    mdb_set_bind_size(mdb, needed);
    char *decoded = mdb_col_to_string(mdb, mdb->pg_buf, col->cur_value_start, MDB_MEMO, col->cur_value_len);
    mdb_set_bind_size(mdb, saved);
    const QString text = decoded ? QString::fromUtf8(decoded) : QString();
    g_free(decoded);
    return text;
}

std::optional<StoredField> storedField(MdbHandle *mdb, const MdbColumn *col, qint64 pages)
{
    StoredField f;
    f.jetType = col->col_type;
    // Must come before the NULL test below, since a length of zero means Yes for this type.
    if (col->col_type == MDB_BOOL) {   // kept in the null mask: a clear bit (reported as a length) is No
        f.null = false;
        f.boolean = col->cur_value_len == 0;
        return f;
    }
    if (col->cur_value_len == 0)
        return f;
    f.null = false;
    if (const int size = fixedSize(col->col_type)) {
        if (col->cur_value_len != size || col->cur_value_start < 0
            || col->cur_value_start + size > int(mdb->fmt->pg_size))
            return f;   // no value of the type: equals nothing
        f.raw = QByteArray(reinterpret_cast<const char *>(mdb->pg_buf + col->cur_value_start), size);
        return f;
    }
    switch (col->col_type) {
    case MDB_TEXT:
    case MDB_REPID: f.text = decodedText(mdb, col); break;
    case MDB_MEMO: {
        // An endless chain voids the whole field, so the caller can tell it from an empty Memo.
        const std::optional<QString> text = memoText(mdb, col, pages);
        if (!text)
            return std::nullopt;
        f.text = *text;
        break;
    }
    case MDB_NUMERIC: f.text = boundText(col); break;
    // Other types come back as not null, with neither raw bytes nor text.
    default: break;
    }
    return f;
}

PlanningValue boundValue(const MdbHandle *mdb, const MdbColumn *col)
{
    if (col->col_type == MDB_BOOL)   // kept in the null mask: a clear bit (reported as a length) is false
        return PlanningValue::integer(col->cur_value_len == 0 ? 1 : 0, QStringLiteral("boolean"));
    if (col->cur_value_len == 0)
        return {};
    switch (col->col_type) {
    case MDB_BYTE: return PlanningValue::integer(rawValue<std::uint8_t>(mdb, col), QStringLiteral("byte"));
    case MDB_INT: return PlanningValue::integer(rawValue<std::int16_t>(mdb, col), QStringLiteral("integer"));
    case MDB_LONGINT: return PlanningValue::integer(rawValue<std::int32_t>(mdb, col), QStringLiteral("long"));
    case MDB_MONEY:
        // Currency is stored as a whole number of ten-thousandths: 12345 becomes 1.2345.
        return PlanningValue::real(double(rawValue<std::int64_t>(mdb, col)) / 10000.0, QStringLiteral("currency"));
    case MDB_FLOAT: return PlanningValue::single(rawValue<float>(mdb, col));
    case MDB_DOUBLE: return PlanningValue::real(rawValue<double>(mdb, col));
    case MDB_DATETIME: return PlanningValue::dateTime(rawValue<double>(mdb, col));
    case MDB_TEXT: return PlanningValue::text(boundText(col), QStringLiteral("text"));
    case MDB_MEMO: return PlanningValue::text(boundText(col), QStringLiteral("memo"));
    case MDB_REPID: return PlanningValue::text(boundText(col), QStringLiteral("guid"));
    case MDB_NUMERIC: return PlanningValue::text(boundText(col), QStringLiteral("numeric"));
    default: return PlanningValue::text(QString(), QStringLiteral("binary"));
    }
}

} // namespace urbix
