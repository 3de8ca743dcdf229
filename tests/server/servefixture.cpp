/*
 * Starts urbix-serve as a child process, learns its port from what it logs, and talks to it over
 * plain sockets. start() has to succeed before a request, since it sets the port that request()
 * and raw() connect to. get() and request() end in raw(), which opens one connection per call and
 * splits the reply into an Answer. start(), stop() and log() all add stderr output to the same
 * buffer.
 */
#include "servefixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace servetest {

QString planFolder()
{
    return QStringLiteral(URBIX_BIN_DIR);
}

bool ServeProcess::start(const QStringList &args)
{
    QStringList all{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")};
    all << args;
    mProcess.setProcessChannelMode(QProcess::SeparateChannels);
    mProcess.start(QStringLiteral(URBIX_BIN_DIR "/urbix-serve"), all);
    if (!mProcess.waitForStarted(10000))
        return false;
    // Port 0 lets the system choose a free port, so the real one is known only from this log line.
    static const QRegularExpression serving(QStringLiteral("on http://127\\.0\\.0\\.1:(\\d+)/"));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000 && mProcess.state() == QProcess::Running) {
        mProcess.waitForReadyRead(100);
        mLog += mProcess.readAllStandardError();
        const auto m = serving.match(QString::fromUtf8(mLog));
        if (m.hasMatch()) {
            mPort = quint16(m.captured(1).toUInt());
            return true;
        }
    }
    return false;
}

int ServeProcess::stop()
{
    // A second call, such as the destructor's after an explicit stop(), just returns the stored
    // result. Without this test processId() would be 0, and kill(0, ...) signals the test's own
    // process group.
    if (mProcess.state() == QProcess::NotRunning)
        return mProcess.exitStatus() == QProcess::NormalExit ? mProcess.exitCode() : -1;
    ::kill(pid_t(mProcess.processId()), SIGTERM);
    if (!mProcess.waitForFinished(10000)) {
        mProcess.kill();
        mProcess.waitForFinished();
        return -1;
    }
    mLog += mProcess.readAllStandardError();
    return mProcess.exitStatus() == QProcess::NormalExit ? mProcess.exitCode() : -1;
}

QByteArray ServeProcess::log()
{
    mLog += mProcess.readAllStandardError();
    return mLog;
}

Answer ServeProcess::request(const QByteArray &target, const QByteArray &method, const QByteArray &extraHeaders) const
{
    // Connection: close matters because raw() reads until the server closes.
    return raw(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(mPort)
               + "\r\nConnection: close\r\n" + extraHeaders + "\r\n");
}

Answer ServeProcess::raw(const QByteArray &bytes) const
{
    Answer a;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return a;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(mPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return a;
    }
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end
        // the test program. Reading still follows, as a refusal may have been sent before the
        // whole request was taken.
        const ssize_t n = ::send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    QByteArray in;
    QElapsedTimer t;
    t.start();
    char buffer[65536];
    while (t.elapsed() < 30000) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        in.append(buffer, n);
    }
    ::close(fd);
    const qsizetype end = in.indexOf("\r\n\r\n");
    if (end < 0)
        return a;
    // "HTTP/1.1 404 Not Found" gives 404; a line without a second word gives 0. The \r left by the
    // split is trimmed from the headers below.
    const QList<QByteArray> lines = in.left(end).split('\n');
    const QList<QByteArray> status = lines.value(0).split(' ');
    a.status = status.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            a.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    a.body = in.mid(end + 4);
    return a;
}

} // namespace servetest
