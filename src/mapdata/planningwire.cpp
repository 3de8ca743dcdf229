/*
 * Turns requests and replies into byte strings and back, and moves such bytes whole over a
 * descriptor. A sender encodes a payload, puts frameHeader of its size in front and passes both to
 * writeAll. The receiver reads four bytes with readAll, gets the size from frameLength, then reads
 * and decodes that many more. Nothing here checks the size against the limits; that is left to the
 * caller.
 */
#include "mapdata/planningwire.h"

#include <QDataStream>
#include <QIODevice>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace urbix::wire {

namespace {

// Set for reading and writing alike, since QDataStream's layout of a type can differ between
// versions.
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_0;

} // namespace

QByteArray encodeRequest(const QString &dataFolder, const QString &statement)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    out << dataFolder << statement;
    return bytes;
}

bool decodeRequest(const QByteArray &payload, QString *dataFolder, QString *statement)
{
    QDataStream in(payload);
    in.setVersion(kVersion);
    in >> *dataFolder >> *statement;
    // Bytes left over after the two strings make the request invalid too.
    return in.status() == QDataStream::Ok && in.atEnd();
}

QByteArray encodeReply(const PlanningRowResult &result)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    if (result.isValid())
        out << quint8(1) << result.value();
    else
        out << quint8(0) << qint32(result.failure().reason()) << result.failure().message();
    return bytes;
}

std::optional<PlanningRowResult> decodeReply(const QByteArray &payload)
{
    QDataStream in(payload);
    in.setVersion(kVersion);
    quint8 flag = 0;
    in >> flag;
    if (flag == 1) {
        PlanningRow row;
        in >> row;
        if (in.status() != QDataStream::Ok || !in.atEnd())
            return std::nullopt;
        return PlanningRowResult(std::move(row));
    }
    qint32 reason = 0;
    QString message;
    in >> reason >> message;
    using Reason = PlanningFailure::Reason;
    // The number is checked before the cast, so None and values past NullValue never become a
    // PlanningFailure.
    if (flag != 0 || in.status() != QDataStream::Ok || !in.atEnd() || reason <= qint32(Reason::None)
        || reason > qint32(Reason::NullValue))
        return std::nullopt;
    return PlanningRowResult(PlanningFailure(Reason(reason), message));
}

QByteArray frameHeader(std::uint32_t length)
{
    // Lowest byte first whatever the host's order: 300 is 0x12C and gives 2C 01 00 00.
    const char bytes[4] = {char(length & 0xFF), char((length >> 8) & 0xFF), char((length >> 16) & 0xFF),
                           char((length >> 24) & 0xFF)};
    return QByteArray(bytes, 4);
}

std::uint32_t frameLength(const char header[4])
{
    // As plain char, a byte of 0x80 or more could be negative and its sign would spill into the
    // higher bytes.
    const auto *b = reinterpret_cast<const unsigned char *>(header);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        // A socket, so that a peer that is gone gives EPIPE instead of a SIGPIPE that ends the program.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool readAll(int fd, char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the stream, even in mid-frame; data may then hold a first part.
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace urbix::wire
