/*
 * Finds a plan's files by name whatever their case, and reads a document whole into memory under a
 * size limit. A lookup tries the exact spelling before it lists the folder. Reading takes a path
 * already found and checks it twice: by its resolved name before the open, then by the descriptor
 * for type and size. No state is kept between calls.
 */
#include "mapdata/datafiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace urbix {

QString findDataFile(const QString &folder, const QString &fileName)
{
    // A slash would let the name reach into a sub-folder or out of the folder.
    if (folder.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return {};
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(fileName));
    if (exact.isFile())
        return exact.filePath();

    // Listing the folder is cheap next to reading a shapefile, so no cache is kept.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

bool readDocumentFile(const QString &folder, const QString &path, QByteArray *bytes, QString *error,
                      qint64 maxBytes)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Cleared first, so that a failure never leaves an earlier document's bytes; bytes must not be
    // null, while error may be.
    bytes->clear();
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    const QString home = QDir(folder).canonicalPath();
    if (resolved.isEmpty() || home.isEmpty())
        return fail(QStringLiteral("%1: no such file").arg(path));
    // Both paths have their links resolved. The added slash keeps /data/plan2/a.txt from passing
    // as inside /data/plan.
    if (!resolved.startsWith(home + QLatin1Char('/')))
        return fail(QStringLiteral("%1 leads out of the data folder").arg(path));
    if (!QFileInfo(resolved).isFile())
        return fail(QStringLiteral("%1 is not a regular file").arg(path));
    // Opened without blocking (a pipe put in the file's place since would hold the open for
    // ever), then checked for what was opened.
    const int fd = ::open(QFile::encodeName(resolved).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("%1 is not a regular file").arg(path));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(QStringLiteral("%1 is too large (%2 bytes) for a document").arg(path).arg(qint64(st.st_size)));
    }
    // Read to its end, but never past the limit, should the file grow meanwhile.
    bytes->resize(qsizetype(st.st_size));
    qint64 got = 0;
    while (got < maxBytes) {
        // A full buffer needs room before the next read, since a read of zero bytes would look
        // like the end. A file of 100000 bytes grows the buffer to 165536, and the read after that
        // returns 0.
        if (got == bytes->size())
            bytes->resize(qsizetype(std::min<qint64>(maxBytes, got + 65536)));
        const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Kept because close may change errno.
            const int e = errno;
            ::close(fd);
            bytes->clear();
            return fail(QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e))));
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got >= maxBytes && st.st_size < maxBytes) {
        bytes->clear();
        return fail(QStringLiteral("%1 grew beyond %2 bytes while read").arg(path).arg(maxBytes));
    }
    // Drops the unused room, or the rest of a file that shrank.
    bytes->resize(qsizetype(got));
    return true;
}

QString dataFilePath(const QString &folder, const QString &fileName)
{
    const QString found = findDataFile(folder, fileName);
    return found.isEmpty() ? QDir(folder).filePath(fileName) : found;
}

} // namespace urbix
