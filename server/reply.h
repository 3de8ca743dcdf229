#pragma once
// What a handler of the service answers, independent of the HTTP library: the status, the type
// and the bytes, and any further headers.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace urbix::serve {

struct Reply
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static Reply json(const QByteArray &body, int status = 200);
    // {"error": message} with the status.
    static Reply jsonError(int status, const QString &message);
    static Reply text(int status, const QString &message);
    // The drawing maps or the windowless report are all busy: come back in a second.
    static Reply busy(bool wms);
};

// A request as the handlers see it: its path (decoded) and its query parameters, names in lower
// case (WMS names them without regard to case), each given once, values decoded and valid UTF-8.
struct Query
{
    QString path;
    QHash<QString, QString> params;
    QString baseUrl;   // "http://host:port" as the client reached the service

    QString value(const char *name) const { return params.value(QLatin1String(name)); }
    bool has(const char *name) const { return params.contains(QLatin1String(name)); }
};

} // namespace urbix::serve
