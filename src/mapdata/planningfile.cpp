/*
 * Locates the database in a data folder and turns the first problem it meets into a
 * PlanningFailure. File metadata is tested first, then the first 24 bytes, then the length,
 * because the page size that the length is measured against comes from the header's version byte.
 * The file is open only during the call, so the result describes it but holds no handle.
 */
#include "mapdata/planningfile.h"

#include "mapdata/datafiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace urbix {

namespace {

PlanningFailure failure(PlanningFailure::Reason reason, const QString &path, const QString &why)
{
    // Both arguments go into one arg() call, so a sequence such as %2 inside the path is not taken
    // for a placeholder.
    return PlanningFailure(reason, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
}

} // namespace

PlanningResult<PlanningFile> findPlanningFile(const QString &dataFolder)
{
    using Reason = PlanningFailure::Reason;
    const QString path = QFileInfo(dataFilePath(dataFolder, QString::fromLatin1(kPlanningDatabaseName))).absoluteFilePath();
    const QFileInfo info(path);
    if (!info.exists())
        return failure(Reason::FileMissing, path, QStringLiteral("the planning database is missing"));
    if (!info.isFile())
        return failure(Reason::FileUnreadable, path, QStringLiteral("not a regular file"));
    if (info.size() == 0)
        return failure(Reason::FileEmpty, path, QStringLiteral("the file is empty"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(Reason::FileUnreadable, path, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    // These 24 bytes cover the signature (0 to 3), the format name (4 to 18) and the version byte
    // at 0x14. A shorter read is refused below, so head.at(0x14) stays in range.
    const QByteArray head = file.read(0x18);
    if (head.size() < 0x18 || !head.startsWith(QByteArray("\x00\x01\x00\x00", 4))
        || head.mid(4, 15) != QByteArray("Standard Jet DB"))
        return failure(Reason::FileDamaged, path, QStringLiteral("not a Jet database"));

    PlanningFile result;
    result.path = path;
    const auto version = quint8(head.at(0x14));
    switch (version) {
    case 0:
        result.pageSize = 2048;
        result.jet3 = true;
        break;
    case 1:
        result.pageSize = 4096;
        break;
    default:
        return failure(Reason::FileDamaged, path, QStringLiteral("unknown Jet version %1").arg(uint(version)));
    }
    // Page 2 holds the catalog, so a database has at least three pages.
    if (info.size() % result.pageSize != 0 || info.size() < 3 * result.pageSize)
        return failure(Reason::FileDamaged, path, QStringLiteral("the file is cut short (not whole pages)"));
    // At least 6144 bytes for Jet 3 or 12288 for Jet 4 by now; 10000 bytes in 4096-byte pages
    // would leave 1808 over and be refused.
    result.size = info.size();
    return result;
}

} // namespace urbix
