#include "mapdata/planningdb.h"

#include "mapdata/jetindex.h"
#include "mapdata/planningfile.h"

#include <QFile>

// mdbtools.h includes glib inside extern "C"; glib must come first for C++.
#include <glib.h>
#include <mdbsql.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace urbix {

namespace {

using Reason = PlanningFailure::Reason;

// libmdb writes diagnostics with printf in a few places; keep them off stdout, which belongs to the
// program (urbix-db prints its result there).
class StdoutSilencer {
public:
    StdoutSilencer()
    {
        std::fflush(stdout);
        mSaved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (mSaved >= 0 && null >= 0)
            ::dup2(null, STDOUT_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~StdoutSilencer()
    {
        std::fflush(stdout);
        if (mSaved >= 0) {
            ::dup2(mSaved, STDOUT_FILENO);
            ::close(mSaved);
        }
    }
    StdoutSilencer(const StdoutSilencer &) = delete;
    StdoutSilencer &operator=(const StdoutSilencer &) = delete;

private:
    int mSaved = -1;
};

// Owns the library's query object for exactly one statement.
class Query {
public:
    Query()
        : mSql(mdb_sql_init())
    {
    }
    ~Query()
    {
        if (mSql)
            mdb_sql_exit(mSql);
    }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;
    MdbSQL *sql() const { return mSql; }

private:
    MdbSQL *mSql;
};

template <typename T>
T rawValue(const MdbHandle *mdb, const MdbColumn *col)
{
    T value{};
    if (col->cur_value_start >= 0 && std::size_t(col->cur_value_start) + sizeof(T) <= std::size_t(mdb->fmt->pg_size))
        std::memcpy(&value, mdb->pg_buf + col->cur_value_start, sizeof(T));   // the file is little-endian, so are we
    return value;
}

QString boundText(const MdbColumn *col)
{
    return col->bind_ptr ? QString::fromUtf8(static_cast<const char *>(col->bind_ptr)) : QString();
}

// The value of one column of the fetched row, from its raw bytes (numbers, dates) or from the decoded
// text the library bound (Text, Memo). mdbtools' own text forms of numbers and dates depend on the
// process locale and lose precision, so they are never used.
PlanningValue readColumn(const MdbHandle *mdb, const MdbColumn *col)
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

// Room for the UTF-8 of the longest Memo of the fetched row: its stored length is in bytes of
// Windows-1253 (up to 3 UTF-8 bytes each) or of UCS-2 (up to 1.5), plus the terminating zero.
std::size_t memoBindSize(const MdbHandle *mdb, const MdbTableDef *table)
{
    std::size_t needed = 0;
    for (guint i = 0; i < table->num_cols; ++i) {
        const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i));
        if (col->col_type != MDB_MEMO || col->cur_value_len < 12)
            continue;
        const std::uint32_t stored = rawValue<std::uint32_t>(mdb, col) & 0x00FFFFFFu;
        needed = std::max(needed, 3 * std::size_t(stored) + 1);
    }
    return needed;
}

// Whether the long-value chain of a Memo of the fetched row ends within as many rows as the file has
// pages and never comes back to a row it has passed: the library follows it without either check.
// An inline Memo, one on a single long-value row, and a chain that breaks off (the library then stops
// too) all count as ending.
bool memoChainEnds(MdbHandle *mdb, const MdbColumn *col, const PlanningFile &file)
{
    if (col->cur_value_len < 12)
        return true;
    const std::uint32_t header = rawValue<std::uint32_t>(mdb, col);
    if (header & 0xFF000000u)
        return true;   // inline, single row, or flags the library does not follow
    std::uint32_t pgRow = 0;
    if (col->cur_value_start >= 0 && col->cur_value_start + 8 <= mdb->fmt->pg_size)
        std::memcpy(&pgRow, mdb->pg_buf + col->cur_value_start + 4, 4);
    const qint64 pages = file.size / file.pageSize;
    std::unordered_set<std::uint32_t> seen;
    while (pgRow != 0) {
        if (qint64(seen.size()) >= pages || !seen.insert(pgRow).second)
            return false;
        void *buf = nullptr;
        int start = 0;
        size_t len = 0;
        if (mdb_find_pg_row(mdb, int(pgRow), &buf, &start, &len) != 0 || len < 4)
            return true;
        std::memcpy(&pgRow, static_cast<const char *>(buf) + start, 4);
    }
    return true;
}

std::optional<QString> withIdentifier(const char *prefix, const QString &id)
{
    if (!isPlainDecimalNumber(id))
        return std::nullopt;
    return QString::fromLatin1(prefix) + id;
}

} // namespace

bool isPlainDecimalNumber(const QString &text)
{
    // Long enough for any Long key, short enough that no number loses digits on its way to a double.
    if (text.isEmpty() || text.size() > 15)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<QString> blockTermsStatement(const QString &blockId)
{
    return withIdentifier("select * from ottotal WHERE otcn_id = ", blockId);
}

std::optional<QString> regionExtentStatement(const QString &regionId)
{
    return withIdentifier("select * from PERIOXES WHERE PER_ID = ", regionId);
}

QString updateDateStatement()
{
    return QStringLiteral("select * from datadate");
}

PlanningRowResult queryFirstRow(const QString &dataFolder, const std::optional<QString> &statement)
{
    if (!statement)
        return PlanningFailure(Reason::InvalidIdentifier, QStringLiteral("the identifier is not a plain decimal number"));
    return queryFirstRow(dataFolder, *statement);
}

PlanningRowResult queryFirstRowInProcess(const QString &dataFolder, const QString &statement)
{
    const PlanningResult<PlanningFile> file = findPlanningFile(dataFolder);
    if (!file.isValid())
        return file.failure();

    // A search path with an empty entry can hang the library, and options would change what it prints.
    ::unsetenv("MDBPATH");
    ::unsetenv("MDBOPTS");
    // Access 97 files often declare code page 1252 whatever their text is; this program's are Greek.
    ::setenv("MDB_JET3_CHARSET", "WINDOWS-1253", 1);

    const StdoutSilencer silencer;
    const Query query;
    MdbSQL *sql = query.sql();
    if (!sql)
        return PlanningFailure(Reason::StatementFailed, QStringLiteral("the database library could not start"));
    QByteArray path = QFile::encodeName(file.value().path);
    if (!mdb_sql_open(sql, path.data()))
        return PlanningFailure(Reason::FileDamaged, QStringLiteral("%1: cannot be opened as a Jet database").arg(file.value().path));

    const QByteArray text = statement.toUtf8();
    if (!mdb_sql_run_query(sql, text.constData()) || !sql->cur_table) {
        const QString why = QString::fromUtf8(sql->error_msg).trimmed();
        return PlanningFailure(Reason::StatementFailed,
                               QStringLiteral("\"%1\" failed%2").arg(statement, why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    MdbTableDef *table = sql->cur_table;

    // Memos are read after the fetch, not by it: their long-value chains are checked first (a chain
    // that points back at itself would keep the library reading for ever), and each is then decoded
    // whole, with room for its full length.
    std::vector<bool> memo(table->num_cols, false);
    for (guint i = 0; i < table->num_cols; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        if (col->col_type == MDB_MEMO && col->bind_ptr) {
            memo[i] = true;
            col->bind_ptr = nullptr;   // the buffer stays the query's, which frees it
        }
    }
    // A keyed statement goes through the table's index where the file has one; whatever the index
    // cannot answer is read by the scan.
    if (!fetchThroughIndex(table, statement) && (mdb_rewind_table(table), !mdb_fetch_row(table)))
        return PlanningFailure(Reason::NoRow, QStringLiteral("\"%1\" gave no row").arg(statement));

    std::vector<QString> memoTexts(table->num_cols);
    const std::size_t needed = std::max(memoBindSize(sql->mdb, table), std::size_t(sql->mdb->bind_size));
    for (guint i = 0; i < table->num_cols; ++i) {
        const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i));
        if (!memo[i] || col->cur_value_len == 0)
            continue;
        if (!memoChainEnds(sql->mdb, col, file.value()))
            return PlanningFailure(Reason::FileDamaged,
                                   QStringLiteral("%1: the long-value chain of Memo %2 does not end").arg(file.value().path, QString::fromUtf8(col->name)));
        mdb_set_bind_size(sql->mdb, needed);
        char *decoded = mdb_col_to_string(sql->mdb, sql->mdb->pg_buf, col->cur_value_start, MDB_MEMO, col->cur_value_len);
        memoTexts[i] = decoded ? QString::fromUtf8(decoded) : QString();
        g_free(decoded);
    }

    PlanningRow row;
    for (guint i = 0; i < table->num_cols; ++i) {
        const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(table->columns, i));
        if (memo[i])
            row.append(QString::fromUtf8(col->name),
                       col->cur_value_len == 0 ? PlanningValue() : PlanningValue::text(memoTexts[i], QStringLiteral("memo")));
        else
            row.append(QString::fromUtf8(col->name), readColumn(sql->mdb, col));
    }
    return row;
}

} // namespace urbix
