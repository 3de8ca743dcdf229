/*
 * Builds the service's replies in their common forms, setting the content type and the encoding of
 * the body for each.
 */
#include "reply.h"

#include "wms.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace urbix::serve {

Reply Reply::json(const QByteArray &body, int status)
{
    return Reply{status, QByteArrayLiteral("application/json; charset=utf-8"), body, {}};
}

Reply Reply::jsonError(int status, const QString &message)
{
    // Going through QJsonDocument escapes quotes and control characters in the message.
    return json(QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact),
                status);
}

Reply Reply::text(int status, const QString &message)
{
    return Reply{status, QByteArrayLiteral("text/plain; charset=utf-8"), message.toUtf8() + '\n', {}};
}

Reply Reply::busy(bool wms)
{
    const QString why = QStringLiteral("the service is busy; try again in a second");
    // A WMS client gets the refusal as a WMS exception, others as JSON; both carry 503 and the
    // same Retry-After.
    Reply r = wms ? wmsException({}, why, 503) : jsonError(503, why);
    r.headers.append({QByteArrayLiteral("Retry-After"), QByteArrayLiteral("1")});
    return r;
}

} // namespace urbix::serve
