#include "mapdata/planningdb.h"

#include "mapdata/jetindex.h"
#include "mapdata/jetrow.h"
#include "mapdata/planningfile.h"
#include "mapdata/planningquery.h"

#include <QDir>
#include <QFile>

// mdbtools.h includes glib inside extern "C"; glib must come first for C++.
#include <glib.h>
#include <mdbtools.h>

#include <cstdio>
#include <cstdlib>
#include <vector>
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

// Owns what the library opened for one read.
class Opened {
public:
    Opened() = default;
    ~Opened()
    {
        if (table) {
            for (guint i = 0; i < table->num_cols; ++i)
                static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i))->bind_ptr = nullptr;
            mdb_free_tabledef(table);
        }
        if (mdb)
            mdb_close(mdb);
    }
    Opened(const Opened &) = delete;
    Opened &operator=(const Opened &) = delete;

    MdbHandle *mdb = nullptr;
    MdbTableDef *table = nullptr;
};

MdbColumn *columnAt(MdbTableDef *table, int i)
{
    return static_cast<MdbColumn *>(g_ptr_array_index(table->columns, guint(i)));
}

// The catalog entry of the user or system table named name (without regard to case).
MdbCatalogEntry *tableEntry(MdbHandle *mdb, const QString &name)
{
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        return nullptr;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && name.compare(QString::fromUtf8(entry->object_name), Qt::CaseInsensitive) == 0)
            return entry;
    }
    return nullptr;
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
    const QString path = QDir::toNativeSeparators(file.value().path);
    const std::optional<SelectStatement> select = parseSelect(statement);
    if (!select)
        return PlanningFailure(Reason::StatementFailed,
                               QStringLiteral("\"%1\" failed: only select * (or columns) from TABLE [where COLUMN = VALUE] is read").arg(statement));

    // A search path with an empty entry can hang the library, and options would change what it prints.
    ::unsetenv("MDBPATH");
    ::unsetenv("MDBOPTS");
    // Access 97 files often declare code page 1252 whatever their text is; this program's are Greek.
    ::setenv("MDB_JET3_CHARSET", "WINDOWS-1253", 1);

    const StdoutSilencer silencer;
    Opened opened;
    const QByteArray encoded = QFile::encodeName(file.value().path);
    opened.mdb = mdb_open(encoded.constData(), MDB_NOFLAGS);
    if (!opened.mdb)
        return PlanningFailure(Reason::FileDamaged, QStringLiteral("%1: cannot be opened as a Jet database").arg(path));
    MdbHandle *mdb = opened.mdb;
    MdbCatalogEntry *entry = tableEntry(mdb, select->table);
    if (!entry)
        return PlanningFailure(Reason::StatementFailed, QStringLiteral("\"%1\" failed: no table %2").arg(statement, select->table));
    opened.table = mdb_read_table(entry);
    MdbTableDef *table = opened.table;
    if (!table || !mdb_read_columns(table) || table->num_cols == 0)
        return PlanningFailure(Reason::FileDamaged, QStringLiteral("%1: the definition of %2 cannot be read").arg(path, select->table));
    if (select->condition)
        mdb_read_indices(table);

    // Columns are found by their names, never by their numbers: deleting a column in the desktop
    // database leaves gaps in the numbers. A name the table lacks means the file (or its catalog)
    // is not what the statement was written for: a wrong row would be worse than none.
    const auto lacks = [&](const QString &column) {
        return PlanningFailure(Reason::FileDamaged, QStringLiteral("%1: the table %2 has no column %3 (a damaged or wrong database)")
                                                        .arg(path, select->table, column));
    };
    std::vector<int> shown;
    if (select->columns.isEmpty()) {
        for (guint i = 0; i < table->num_cols; ++i)
            shown.push_back(int(i));
    }
    for (const QString &name : select->columns) {
        const int i = columnNamed(table, name);
        if (i < 0)
            return lacks(name);
        shown.push_back(i);
    }
    const std::optional<QueryCondition> &condition = select->condition;
    const int keyColumn = condition ? columnNamed(table, condition->column) : -1;
    if (condition && keyColumn < 0)
        return lacks(condition->column);

    // Numeric fields come as the library's text; the other fields are read from the page (text
    // decoded only for the row returned, or for the condition's column).
    std::vector<std::vector<char>> buffers(table->num_cols);
    const auto bind = [&](int i) {
        MdbColumn *col = columnAt(table, i);
        if ((col->col_type != MDB_TEXT && col->col_type != MDB_REPID && col->col_type != MDB_NUMERIC) || col->bind_ptr)
            return;
        buffers[std::size_t(i)].assign(std::size_t(mdb->bind_size) + 1, '\0');
        col->bind_ptr = buffers[std::size_t(i)].data();
    };
    for (guint i = 0; i < table->num_cols; ++i) {
        if (columnAt(table, int(i))->col_type == MDB_NUMERIC)
            bind(int(i));
    }

    const qint64 pages = file.value().size / file.value().pageSize;
    const QString chainBroken = QStringLiteral("%1: the long-value chain of Memo %2 does not end");
    bool brokenChain = false;
    // Whether the row just read is the one the statement asks for, by this program's comparison.
    const auto wanted = [&]() {
        if (!condition)
            return true;
        const std::optional<StoredField> field = storedField(mdb, columnAt(table, keyColumn), pages);
        if (!field) {
            brokenChain = true;
            return false;
        }
        return fieldEquals(*field, condition->value);
    };

    // A keyed statement goes through the table's index where the file has one; whatever the index
    // cannot answer is read by the scan, and both end in the same judgement.
    std::optional<unsigned> found;
    if (condition) {
        if (const std::optional<JetRowPlace> place = readThroughIndex(table, keyColumn, condition->value); place && wanted())
            found = place->row;
    }
    if (!found && !brokenChain) {
        mdb_rewind_table(table);
        while (mdb_fetch_row(table)) {
            if (wanted()) {
                found = table->cur_row - 1;
                break;
            }
            if (brokenChain)
                break;
        }
    }
    if (brokenChain)
        return PlanningFailure(Reason::FileDamaged, chainBroken.arg(path, condition->column));
    if (!found)
        return PlanningFailure(Reason::NoRow, QStringLiteral("\"%1\" gave no row").arg(statement));

    // The row once more, its text fields now decoded by the library; its page is still the one in
    // the library's buffer.
    for (const int i : shown)
        bind(i);
    if (!mdb_read_row(table, *found))
        return PlanningFailure(Reason::FileDamaged, QStringLiteral("%1: a row of %2 cannot be read twice alike").arg(path, select->table));

    PlanningRow row;
    for (const int i : shown) {
        const MdbColumn *col = columnAt(table, i);
        const QString name = QString::fromUtf8(col->name);
        if (col->col_type != MDB_MEMO) {
            row.append(name, boundValue(mdb, col));
            continue;
        }
        if (col->cur_value_len == 0) {
            row.append(name, PlanningValue());
            continue;
        }
        const std::optional<QString> text = memoText(mdb, col, pages);
        if (!text)
            return PlanningFailure(Reason::FileDamaged, chainBroken.arg(path, name));
        row.append(name, PlanningValue::text(*text, QStringLiteral("memo")));
    }
    return row;
}

} // namespace urbix
