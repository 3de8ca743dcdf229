#pragma once
// The HTTP side of the service, on cpp-httplib: which requests are let through (GET and HEAD,
// checked addresses and parameters), where each goes (the page's own files by name, /wms,
// /api/...), the limits on connections, and one access-log line per request on stderr.
#include "reply.h"

#include <QHash>
#include <QString>

#include <memory>

namespace httplib {
class Server;
struct Request;
} // namespace httplib

namespace urbix::serve {

struct Service;

// The page's files: the names a request may ask for and the files' bytes, read once at start.
struct StaticFile
{
    QByteArray type;
    QByteArray bytes;
};
QHash<QString, StaticFile> loadStaticFiles(const QString &wwwFolder, QString *error);

// The request checks that come before any handler: the method, the length of the address, its
// percent-encoding, the text of the path and the parameters (UTF-8 without control characters,
// each parameter once). Returns the refusal, or the query for the handlers.
struct Checked
{
    std::optional<Reply> refusal;
    Query query;
};
Checked checkRequest(const QByteArray &method, const QByteArray &target, const QByteArray &host,
                     const QString &fallbackBase);

class HttpService
{
public:
    HttpService(const Service &service, QHash<QString, StaticFile> files, int threads);
    ~HttpService();

    // Binds the address; port 0 takes a free one. Returns the port, or -1.
    int bind(const QString &host, int port);
    // Serves until stop(); call on a thread of its own.
    void listen();
    void stop();

    // The answer to a request that passed the checks.
    Reply answer(const Query &query) const;

private:
    const Service &mService;
    QHash<QString, StaticFile> mFiles;
    std::unique_ptr<httplib::Server> mServer;
    QString mBase;
};

} // namespace urbix::serve
