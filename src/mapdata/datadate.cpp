/*
 * Builds the update date caption, and the wording for when it cannot be built.
 * readUpdateDateText() fetches the first row and hands it to updateDateText(), which checks and
 * formats the field; a failure at either step comes back as a PlanningFailure.
 * updateDateFailureReason() turns that failure, together with the same data folder, into Greek
 * text for the user.
 */
#include "mapdata/datadate.h"

#include "mapdata/datafiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace urbix {

QString updateDatePrefix()
{
    return QStringLiteral("Ενημέρωση:");
}

PlanningResult<QString> updateDateText(const PlanningRow &row, const QLocale &locale)
{
    using Reason = PlanningFailure::Reason;
    const QString field = QStringLiteral("Date");
    // Asked before the value is fetched, so that a missing field and an empty date stay two
    // failures, which updateDateFailureReason() words differently.
    if (!row.contains(field))
        return PlanningFailure(Reason::MissingField, QStringLiteral("table datadate has no field Date"));
    const PlanningValue value = row.value(field);
    if (value.isNull())
        return PlanningFailure(Reason::NullValue, QStringLiteral("the update date is empty"));
    return updateDatePrefix() + value.toText(locale);
}

PlanningResult<QString> readUpdateDateText(const QString &dataFolder, const QLocale &locale)
{
    const PlanningRowResult row = queryFirstRow(dataFolder, updateDateStatement());
    if (!row.isValid())
        return row.failure();
    return updateDateText(row.value(), locale);
}

namespace {

// Whether the file begins as every Jet 3 and Jet 4 database does. A file that does not is no
// database at all; one that does and still fails is a damaged database.
bool hasJetSignature(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(19);
    // The length 19 (4 bytes and the 15 characters of the text) is given because the first byte is
    // zero and would otherwise end the literal at once. A file shorter than that gives a shorter
    // head and compares unequal.
    return head == QByteArray("\x00\x01\x00\x00Standard Jet DB", 19);
}

} // namespace

QString updateDateFailureReason(const PlanningFailure &failure, const QString &dataFolder)
{
    using Reason = PlanningFailure::Reason;
    const QString name = QString::fromLatin1(kPlanningDatabaseName);
    switch (failure.reason()) {
    case Reason::FileMissing:
        return QStringLiteral("δεν υπάρχει στον φάκελο %1")
            .arg(QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath())));
    case Reason::FileUnreadable:
        return QStringLiteral("το αρχείο δεν ανοίγει για ανάγνωση");
    case Reason::FileEmpty:
        return QStringLiteral("το αρχείο είναι κενό");
    case Reason::FileDamaged: {
        const QString path = findDataFile(dataFolder, name);
        // The file's first bytes are read again here to split one reason into two texts. If the
        // file is not found, the second text stands.
        if (!path.isEmpty() && !hasJetSignature(path))
            return QStringLiteral("το αρχείο δεν είναι βάση δεδομένων Access (Jet)");
        return QStringLiteral("το αρχείο είναι κατεστραμμένο");
    }
    case Reason::StatementFailed:
        return QStringLiteral("η βάση δεν έχει πίνακα datadate");
    case Reason::NoRow:
        return QStringLiteral("ο πίνακας datadate δεν έχει καμία εγγραφή");
    case Reason::MissingField:
        return QStringLiteral("ο πίνακας datadate δεν έχει πεδίο Date");
    case Reason::NullValue:
        return QStringLiteral("ο πίνακας datadate δεν έχει ημερομηνία");
    case Reason::None:
    case Reason::InvalidIdentifier:
        break;
    }
    return QStringLiteral("η ανάγνωση απέτυχε");
}

} // namespace urbix
