#pragma once
// What the program and its database reader process say to each other over their socket pair.
//
// Every message is one frame: a 4-byte little-endian length, then that many bytes of QDataStream.
// A request is the data folder and the statement; a reply is a flag (1 row, 0 failure) followed by
// the row (field names and exact values) or by the failure (reason and message).
#include "mapdata/planningdb.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace urbix::wire {

// Longest frame either side accepts: a row with several Memos of the longest kind fits.
inline constexpr std::uint32_t kMaxFrame = 512u * 1024u * 1024u;
// Longest request: a folder path and one statement.
inline constexpr std::uint32_t kMaxRequest = 1024u * 1024u;

QByteArray encodeRequest(const QString &dataFolder, const QString &statement);
bool decodeRequest(const QByteArray &payload, QString *dataFolder, QString *statement);

QByteArray encodeReply(const PlanningRowResult &result);
// The result a reply carries; nothing when the bytes are no reply.
std::optional<PlanningRowResult> decodeReply(const QByteArray &payload);

// The 4-byte length that goes before a payload.
QByteArray frameHeader(std::uint32_t length);
std::uint32_t frameLength(const char header[4]);

// Blocking whole reads and writes on a descriptor; false when the other side is gone.
bool writeAll(int fd, const char *data, std::size_t size);
bool readAll(int fd, char *data, std::size_t size);

} // namespace urbix::wire
