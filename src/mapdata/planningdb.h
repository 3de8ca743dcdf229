#pragma once
// The one read operation of the planning database urbixdb.mdb and the three statements it runs.
//
// Every call opens the file anew, runs one statement, copies the first row out and releases
// everything: nothing is cached and no handle stays open between two uses.
#include "mapdata/planningrow.h"

#include <QString>

#include <optional>
#include <utility>

namespace urbix {

// Why a read gave no row. The caller decides what the user is told; message() is a short reason in
// English for support output.
class PlanningFailure {
public:
    enum class Reason {
        None,
        InvalidIdentifier,   // the identifier was not a plain decimal number; nothing was read
        FileMissing,         // no urbixdb.mdb in the data folder
        FileUnreadable,      // not a regular file, or it cannot be opened for reading
        FileEmpty,           // 0 bytes
        FileDamaged,         // not a Jet 3 or Jet 4 database, cut short, damaged inside, the
                             // library stopped on it (crashed, looped, ran out of memory, stalled),
                             // or the table lacks a column the statement names (a damaged or wrong
                             // file: never another row instead)
        StatementFailed,     // the table is missing, or the statement is not of the form read
        NoRow,               // the statement gave no row
        MissingField,        // the row lacks a field the caller needs
        NullValue,           // the field the caller needs is null
    };

    PlanningFailure() = default;
    PlanningFailure(Reason reason, QString message)
        : mReason(reason)
        , mMessage(std::move(message))
    {
    }

    Reason reason() const { return mReason; }
    QString message() const { return mMessage; }

private:
    Reason mReason = Reason::None;
    QString mMessage;
};

// A value of type T, or the failure that prevented it.
template <typename T>
class PlanningResult {
public:
    PlanningResult(T value)
        : mValue(std::move(value))
    {
    }
    PlanningResult(PlanningFailure failure)
        : mFailure(std::move(failure))
    {
    }

    bool isValid() const { return mValue.has_value(); }
    const T &value() const { return *mValue; }
    const PlanningFailure &failure() const { return mFailure; }
    QString errorString() const { return mFailure.message(); }

private:
    std::optional<T> mValue;
    PlanningFailure mFailure;
};

using PlanningRowResult = PlanningResult<PlanningRow>;

// The file name of the planning database inside the data folder.
inline constexpr char kPlanningDatabaseName[] = "urbixdb.mdb";

// The block terms of one block: "select * from ottotal WHERE otcn_id = " followed by the identifier.
// Nothing when the identifier is not a plain decimal number (ASCII digits only, no sign, blank or
// separator), so nothing but a number is ever put into a statement.
std::optional<QString> blockTermsStatement(const QString &blockId);

// The extent of one region: "select * from PERIOXES WHERE PER_ID = " followed by the identifier;
// nothing for an identifier that is not a plain decimal number.
std::optional<QString> regionExtentStatement(const QString &regionId);

// "select * from datadate".
QString updateDateStatement();

// Whether text is a plain decimal number as the two statements above accept it.
bool isPlainDecimalNumber(const QString &text);

// Runs one statement on urbixdb.mdb of dataFolder and returns its first row. The statement is
// "select * from TABLE [where COLUMN = VALUE]" or the same with a list of columns (planningquery.h);
// anything else is StatementFailed. The file is checked before the library sees it (a regular file
// whose size is a non-zero multiple of the page size of a known version, table definitions and usage
// maps that hold together, see planningcheck.h); the library then runs in the worker process of
// planningreader.h, so that a file that makes it crash, loop or run out of memory gives FileDamaged
// instead of ending the program. Jet 3 text is read as Windows-1253 whatever the file declares;
// Memos come back whole, however long. Columns are found by name. The library only reads pages
// and rows: the row returned is the first whose COLUMN holds VALUE by this program's comparison
// (planningquery.h), found through the table's index on COLUMN where the file has one (jetindex.h),
// otherwise by reading the table from its start; a COLUMN (or listed column) the table lacks is
// FileDamaged. Writes nothing on stdout.
PlanningRowResult queryFirstRow(const QString &dataFolder, const QString &statement);

// The same read without the worker: the file checks and the library in this process. The worker
// runs it; everything else goes through queryFirstRow.
PlanningRowResult queryFirstRowInProcess(const QString &dataFolder, const QString &statement);

// A statement built by one of the functions above, or InvalidIdentifier when it was refused.
PlanningRowResult queryFirstRow(const QString &dataFolder, const std::optional<QString> &statement);

} // namespace urbix
