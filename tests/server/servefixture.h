#pragma once
// A urbix-serve of the build on a free loopback port, for the time of one test program, and a
// small HTTP client that sends exactly the bytes it is given (bad requests included).
#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace servetest {

struct Answer
{
    int status = 0;                       // 0: no answer
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

class ServeProcess
{
public:
    ~ServeProcess() { stop(); }
    // Starts urbix-serve with --listen 127.0.0.1:0 and args; false when it did not come up.
    bool start(const QStringList &args = {});
    // SIGTERM, then waits for the end; the exit status, or -1 when it had to be killed.
    int stop();
    bool running() const { return mProcess.state() == QProcess::Running; }
    quint16 port() const { return mPort; }
    qint64 processId() const { return mProcess.processId(); }
    // What it wrote on stderr so far.
    QByteArray log();

    // One request on a connection of its own: "GET target HTTP/1.1" with Host and Connection:
    // close, and any further header lines (each ending in \r\n).
    Answer request(const QByteArray &target, const QByteArray &method = "GET",
                   const QByteArray &extraHeaders = {}) const;
    // Sends raw bytes and reads the answer.
    Answer raw(const QByteArray &bytes) const;
    Answer get(const QString &target) const { return request(target.toUtf8()); }

private:
    QProcess mProcess;
    QByteArray mLog;
    quint16 mPort = 0;
};

// The demo plan beside the programs of the build.
QString planFolder();

} // namespace servetest
