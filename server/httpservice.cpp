/*
 * Checks requests, routes them and writes the access log. The whole of a request is dealt with in
 * the pre-routing handler: checkRequest yields a refusal or a Query, answer turns the Query into a
 * Reply, and the reply is copied into the library's response. bind has to come before listen,
 * since it both opens the port and sets mBase, the base address used when the Host header is
 * unfit. The handler and the logger share the start time through a thread-local variable.
 */
#include "httpservice.h"

#include "api.h"
#include "service.h"
#include "wms.h"

#include <httplib.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>

namespace urbix::serve {

namespace {

constexpr int kMaxTarget = 2048;   // longer addresses are refused (414)

// The files of the page, by the name the page asks for them under.
struct FileEntry
{
    const char *url;
    const char *file;   // inside the www folder
    const char *type;
};
// Requests are matched against these names and never turned into file paths, so a new file of the
// page needs an entry here. An entry whose file is missing makes loadStaticFiles fail as a whole.
const FileEntry kFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/index.html", "index.html", "text/html; charset=utf-8"},
    {"/app.js", "app.js", "text/javascript; charset=utf-8"},
    {"/style.css", "style.css", "text/css; charset=utf-8"},
    {"/leaflet/leaflet.js", "leaflet/leaflet.js", "text/javascript; charset=utf-8"},
    {"/leaflet/leaflet.css", "leaflet/leaflet.css", "text/css; charset=utf-8"},
    {"/leaflet/images/layers.png", "leaflet/images/layers.png", "image/png"},
    {"/leaflet/images/layers-2x.png", "leaflet/images/layers-2x.png", "image/png"},
    {"/leaflet/images/marker-icon.png", "leaflet/images/marker-icon.png", "image/png"},
    {"/leaflet/images/marker-icon-2x.png", "leaflet/images/marker-icon-2x.png", "image/png"},
    {"/leaflet/images/marker-shadow.png", "leaflet/images/marker-shadow.png", "image/png"},
};

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Every % followed by two hexadecimal digits; no blank or control character.
bool wellEncoded(const QByteArray &target)
{
    for (qsizetype i = 0; i < target.size(); ++i) {
        const unsigned char c = uchar(target[i]);
        if (c <= 0x20 || c >= 0x7f)
            return false;
        if (c == '%') {
            // "/%41" has size 4 with the % at 1, so the last digit at 3 exists; "/%4" has size 3
            // and is refused.
            if (i + 2 >= target.size() || !isHex(target[i + 1]) || !isHex(target[i + 2]))
                return false;
            i += 2;
        }
    }
    return true;
}

// Decoded bytes as text: valid UTF-8 with no control characters, or nothing.
std::optional<QString> decodedText(const QByteArray &encoded, bool plusIsBlank)
{
    QByteArray raw = encoded;
    // Plus signs are replaced before the percent-decoding, so an encoded plus survives: "a+b%2Bc"
    // becomes "a b+c". In the other order both would turn into blanks.
    if (plusIsBlank)
        raw.replace('+', ' ');
    const QByteArray bytes = QByteArray::fromPercentEncoding(raw);
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    for (const QChar c : text) {
        // This has to look at the decoded text: "%0A" passes wellEncoded and becomes a line break
        // only here. The byte order mark is refused as well.
        if (c.category() == QChar::Other_Control || c == QChar(0xFEFF))
            return std::nullopt;
    }
    return text;
}

// An error on /wms is sent as a WMS exception, elsewhere as JSON, so clients get the form they
// parse.
Reply refusal(const QString &path, int status, const QString &why)
{
    if (path == QLatin1String("/wms"))
        return wmsException(QString(), why, status);
    return Reply::jsonError(status, why);
}

// A host of letters, digits, dots, dashes, colons and brackets, as a Host header should be.
bool plainHost(const QByteArray &host)
{
    if (host.isEmpty() || host.size() > 255)
        return false;
    for (const char c : host) {
        // The cast matters: isalnum is undefined for negative values, which a plain char above
        // 0x7f can have.
        if (!(std::isalnum(uchar(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            return false;
    }
    return true;
}

// Set by the pre-routing handler and read by the logger. The library runs both on the worker
// thread that serves the request, so requests handled at the same time do not disturb each other's
// timing.
thread_local std::chrono::steady_clock::time_point tRequestStart;

// Keeps client text from breaking the log's format: a line break becomes \x0a, a quote \x22. The
// limit of 300 counts characters before escaping, so the result can be up to four times as long,
// and "..." marks a cut.
QByteArray logSafe(const std::string &text)
{
    QByteArray out;
    for (const char c : text.substr(0, 300)) {
        const uchar u = uchar(c);
        if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\')
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += c;
    }
    if (text.size() > 300)
        out += "...";
    return out;
}

} // namespace

QHash<QString, StaticFile> loadStaticFiles(const QString &wwwFolder, QString *error)
{
    QHash<QString, StaticFile> files;
    const QDir dir(wwwFolder);
    for (const FileEntry &e : kFiles) {
        QFile f(dir.filePath(QLatin1String(e.file)));
        // All or nothing: the first file that cannot be opened empties the result, which the
        // caller takes as failure, with the reason in error.
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(f.fileName(), f.errorString());
            return {};
        }
        files.insert(QLatin1String(e.url), StaticFile{QByteArray(e.type), f.readAll()});
    }
    return files;
}

Checked checkRequest(const QByteArray &method, const QByteArray &target, const QByteArray &host,
                     const QString &fallbackBase)
{
    Checked c;
    const qsizetype q = target.indexOf('?');
    const QByteArray rawPath = q < 0 ? target : target.left(q);
    // The undecoded path serves just to choose the form of a refusal before decoding has
    // succeeded; the handlers get the decoded one.
    const QString pathGuess = QString::fromLatin1(rawPath);
    if (method != "GET" && method != "HEAD") {
        Reply r = refusal(pathGuess, 405, QStringLiteral("only GET and HEAD are served"));
        r.headers.append({QByteArrayLiteral("Allow"), QByteArrayLiteral("GET, HEAD")});
        c.refusal = r;
        return c;
    }
    // The limit covers path and query together; exactly 2048 bytes still pass. It comes before the
    // byte-by-byte checks, so their work is bounded.
    if (target.size() > kMaxTarget) {
        c.refusal = refusal(pathGuess, 414, QStringLiteral("the address is too long"));
        return c;
    }
    if (!target.startsWith('/') || !wellEncoded(target)) {
        c.refusal = refusal(pathGuess, 400, QStringLiteral("the address is not well percent-encoded"));
        return c;
    }
    const auto path = decodedText(rawPath, false);
    if (!path) {
        c.refusal = refusal(pathGuess, 400, QStringLiteral("the address is not valid UTF-8 text"));
        return c;
    }
    c.query.path = *path;
    if (q >= 0) {
        const QByteArray raw = target.mid(q + 1);
        for (const QByteArray &pair : raw.split('&')) {
            if (pair.isEmpty())
                continue;
            // The first = divides name from value: "x=a=b" gives x the value "a=b", and "x" alone
            // gives it an empty one. Empty pairs, as in "a=1&&b=2", are skipped above.
            const qsizetype eq = pair.indexOf('=');
            const auto name = decodedText(eq < 0 ? pair : pair.left(eq), true);
            const auto value = decodedText(eq < 0 ? QByteArray() : pair.mid(eq + 1), true);
            if (!name || !value || name->isEmpty()) {
                c.refusal = refusal(*path, 400, QStringLiteral("a parameter is not valid UTF-8 text"));
                return c;
            }
            // Names lose their case, as WMS parameter names are case-insensitive, so BBOX and bbox
            // in one request count as the same parameter given twice. Handlers must look names up
            // in lower case.
            const QString key = name->toLower();
            if (c.query.params.contains(key)) {
                c.refusal = refusal(*path, 400, QStringLiteral("parameter %1 is given twice").arg(key.left(32)));
                return c;
            }
            c.query.params.insert(key, *value);
        }
    }
    // The host comes from the client and ends up in the base address, so one with other characters
    // than plainHost allows is replaced by fallbackBase.
    c.query.baseUrl = plainHost(host) ? QStringLiteral("http://") + QString::fromLatin1(host) : fallbackBase;
    return c;
}

HttpService::HttpService(const Service &service, QHash<QString, StaticFile> files, int threads)
    : mService(service)
    , mFiles(std::move(files))
    , mServer(std::make_unique<httplib::Server>())
{
    httplib::Server &s = *mServer;
    // The library deletes this pool itself. A worker stays with its connection until that closes,
    // so threads is also the number of connections served at once.
    s.new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    // SO_REUSEADDR only: with the library's SO_REUSEPORT a second service started on a port in
    // use would silently share it instead of being refused.
    s.set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // An answer goes out as soon as it is written: without this, the body written after the
    // header waits for the client's delayed acknowledgement, 40 ms on every kept-alive request.
    s.set_tcp_nodelay(true);
    // A slow or silent client holds a connection a few seconds at most.
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    // Idle connections would otherwise occupy workers: one is closed after 2 seconds without a new
    // request, or after 20 requests.
    s.set_keep_alive_timeout(2);
    s.set_keep_alive_max_count(20);
    s.set_payload_max_length(4096);
    // Runs on worker threads at the same time, so what it reaches through this must not change
    // while serving; mBase is set in bind, before listening starts.
    s.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        tRequestStart = std::chrono::steady_clock::now();
        const Checked c = checkRequest(QByteArray::fromStdString(req.method),
                                       QByteArray::fromStdString(req.target),
                                       QByteArray::fromStdString(req.get_header_value("Host")), mBase);
        const Reply reply = c.refusal ? *c.refusal : answer(c.query);
        res.status = reply.status;
        for (const auto &h : reply.headers)
            res.set_header(h.first.toStdString(), h.second.toStdString());
        // Good answers may be reused for five minutes. Errors are not stored, so a retry after a
        // 503 reaches the service again.
        res.set_header("Cache-Control", reply.status == 200 ? "public, max-age=300" : "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_content(reply.body.constData(), std::size_t(reply.body.size()), reply.contentType.toStdString());
        // Handled ends the library's own routing, which has no routes registered here.
        return httplib::Server::HandlerResponse::Handled;
    });
    s.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        res.status = 500;
        res.set_content("{\"error\":\"internal error\"}", "application/json");
    });
    s.set_logger([](const httplib::Request &req, const httplib::Response &res) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tRequestStart).count();
        // The line is put together first and written with one fwrite, so lines of different
        // threads do not mix.
        const QByteArray line = QByteArray(req.remote_addr.c_str()) + " - - ["
            + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + "] \""
            + logSafe(req.method) + ' ' + logSafe(req.target) + ' ' + logSafe(req.version) + "\" "
            + QByteArray::number(res.status) + ' ' + QByteArray::number(qulonglong(res.body.size())) + ' '
            + QByteArray::number(ms, 'f', 1) + "ms\n";
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    });
}

HttpService::~HttpService() = default;

int HttpService::bind(const QString &host, int port)
{
    const std::string h = host.toStdString();
    int bound = -1;
    if (port == 0)
        bound = mServer->bind_to_any_port(h);
    else if (mServer->bind_to_port(h, port))
        bound = port;
    if (bound > 0)
        mBase = QStringLiteral("http://%1:%2").arg(host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host).arg(bound);
    return bound;
}

void HttpService::listen()
{
    // Needs a successful bind first, and blocks until stop is called from another thread.
    mServer->listen_after_bind();
}

void HttpService::stop()
{
    mServer->stop();
}

Reply HttpService::answer(const Query &q) const
{
    if (q.path == QLatin1String("/wms"))
        return handleWms(mService, q);
    if (q.path.startsWith(QLatin1String("/api/")))
        return handleApi(mService, q);
    if (q.path == QLatin1String("/health"))
        return Reply::text(200, QStringLiteral("ok"));
    // The decoded path must equal a table name exactly; "/" has its own entry, and folders are not
    // listed.
    const auto file = mFiles.constFind(q.path);
    if (file != mFiles.cend())
        return Reply{200, file->type, file->bytes, {}};
    return Reply::text(404, QStringLiteral("not found"));
}

} // namespace urbix::serve
