// What the service refuses, and that it goes on serving: the request checks in process, the
// limit of drawings at once and of database reads at once, the pool of reader processes, and a
// table of bad requests sent to urbix-serve.
#include "servefixture.h"

#include "api.h"
#include "drawpool.h"
#include "httpservice.h"
#include "programrun.h"
#include "service.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <csignal>
#include <latch>
#include <thread>
#include <vector>

using namespace servetest;
using urbix::serve::checkRequest;
using urbix::serve::DrawPool;

namespace {

// The reader processes (urbix-dbworker) the process pid started and that still run.
QList<qint64> readerProcessesOf(qint64 pid)
{
    // Walks the numbered folders of /proc and keeps the processes whose parent is pid. Entries
    // such as "self" are no numbers and are passed over.
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool number = false;
        const qint64 child = e.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(e));
        // A process may end between the listing and this open; it is then simply not counted.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The name stands in brackets and may itself hold blanks or brackets, so fields are
        // counted from the last ")". In "4711 (urbix-dbworker) S 4700 ..." the rest is "S 4700
        // ...", which makes field 0 the state and field 1 the parent. Linux cuts this name to 15
        // characters; urbix-dbworker has 14 and fits.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        // State "Z": gone, not yet reaped.
        if (line.contains("(urbix-dbworker)") && fields.size() > 1 && fields[0] != "Z" && fields[1].toLongLong() == pid)
            found << child;
    }
    return found;
}

} // namespace

// Checks refusals at two levels: checkRequest(), the pools and handleApi() are called in process,
// while the other slots send requests to a real urbix-serve. One server is shared from
// initTestCase() to cleanupTestCase(), so a request that brought it down would fail the slots
// after it too. readerProcessesArePooled() starts a server of its own, because it kills that
// server's children.
class TestSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(mServe.start({QStringLiteral("--data"), planFolder(), QStringLiteral("--workers"), QStringLiteral("2")}),
                 mServe.log().constData());
    }
    void cleanupTestCase() { QCOMPARE(mServe.stop(), 0); }

    void checks_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");   // 0: let through
        // A correctly escaped non-ASCII letter has to pass: %C3%A9 is valid UTF-8 for one
        // character. It is the counterpart of the "not utf-8" row.
        QTest::newRow("get") << QByteArray("GET") << QByteArray("/wms?a=1&b=%C3%A9") << 0;
        QTest::newRow("head") << QByteArray("HEAD") << QByteArray("/") << 0;
        QTest::newRow("post") << QByteArray("POST") << QByteArray("/wms") << 405;
        QTest::newRow("options") << QByteArray("OPTIONS") << QByteArray("/") << 405;
        QTest::newRow("long") << QByteArray("GET") << QByteArray("/wms?x=" + QByteArray(2100, 'a')) << 414;
        QTest::newRow("bad escape") << QByteArray("GET") << QByteArray("/wms?x=%G1") << 400;
        QTest::newRow("cut escape") << QByteArray("GET") << QByteArray("/wms?x=%4") << 400;
        // C3 opens a two-byte sequence, but 28 cannot continue one, so the escapes are well formed
        // and the text is not.
        QTest::newRow("not utf-8") << QByteArray("GET") << QByteArray("/wms?x=%C3%28") << 400;
        QTest::newRow("nul") << QByteArray("GET") << QByteArray("/api/blocks/1%00") << 400;
        // %0A decodes to a line feed, so the check has to look at the decoded value and not only
        // at the raw target.
        QTest::newRow("control in a value") << QByteArray("GET") << QByteArray("/wms?x=a%0Ab") << 400;
        // Parameter names count as equal whatever their case, so LAYERS and layers are one
        // parameter given twice.
        QTest::newRow("twice") << QByteArray("GET") << QByteArray("/wms?LAYERS=a&layers=b") << 400;
        QTest::newRow("no slash") << QByteArray("GET") << QByteArray("wms") << 400;
        QTest::newRow("absolute form") << QByteArray("GET") << QByteArray("http://elsewhere/") << 400;
    }
    void checks()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        const urbix::serve::Checked c = checkRequest(method, target, "127.0.0.1:1", "http://127.0.0.1:1");
        // A request that is let through has no refusal, which is compared as 0.
        QCOMPARE(c.refusal ? c.refusal->status : 0, status);
        // HTTP requires a 405 to name the methods that are allowed.
        if (status == 405)
            QVERIFY(c.refusal->headers.contains({"Allow", "GET, HEAD"}));
    }

    void drawingsAtOnceAreLimited()
    {
        // The last argument is how many callers may wait for a place: 0 here, 1 for the second
        // pool below.
        DrawPool pool(planFolder(), 1, 1, 0);
        {
            // The lease gives its place back when this block ends, which is why the same pool can
            // be drawn from again right after it.
            DrawPool::Lease first = pool.acquire(0);
            QVERIFY(bool(first));
            // Full and nobody may wait: turned away at once.
            QVERIFY(!pool.acquire(1000));
        }
        QVERIFY(bool(pool.acquire(0)));
        DrawPool waiting(planFolder(), 1, 1, 1);
        // Has to stay alive to the end of the slot; otherwise the next acquire() would find a free
        // place and not wait.
        DrawPool::Lease held = waiting.acquire(0);
        QElapsedTimer t;
        t.start();
        QVERIFY(!waiting.acquire(100));   // waited for nothing, then turned away
        // 90 and not 100, to leave room for the rounding of timers. What matters is that the
        // caller really waited.
        QVERIFY(t.elapsed() >= 90);
    }

    void readsAtOnceAreLimited_data()
    {
        QTest::addColumn<int>("readers");
        // The request is served while taken is below readers: with 3 readers and 2 taken one is
        // left, with 3 taken none is.
        QTest::addColumn<int>("taken");   // readers held by other requests meanwhile
        QTest::addColumn<int>("status");
        QTest::newRow("one reader, free") << 1 << 0 << 200;
        QTest::newRow("one reader, taken") << 1 << 1 << 503;
        QTest::newRow("three readers, two taken") << 3 << 2 << 200;
        QTest::newRow("three readers, all taken") << 3 << 3 << 503;
    }
    // The terms of a block are read through a reader of the service's pool; with all of them taken
    // the request waits the bounded time and is told 503 with Retry-After, and answers again once
    // one is given back.
    void readsAtOnceAreLimited()
    {
        QFETCH(int, readers);
        QFETCH(int, taken);
        QFETCH(int, status);
        urbix::serve::Service service(planFolder(), 1, 1, readers, nullptr);
        // Keeps the rows that end in 503 short, as the request waits this long for a reader.
        service.limits.readWaitMs = 200;
        QCOMPARE(service.readers.size(), readers);
        urbix::serve::Query terms;
        terms.path = QStringLiteral("/api/blocks/82/terms");
        // Two latches fix the order: held opens when every holder has been through acquire(), and
        // done keeps the holders from returning until the reply is there. With taken at 0 held is
        // open from the start.
        std::latch held(taken);
        std::latch done(1);
        std::vector<std::thread> holders;
        for (int i = 0; i < taken; ++i) {
            holders.emplace_back([&] {
                // The lease lives as long as the lambda runs, so joining the thread also means
                // that the reader is back in the pool.
                const urbix::PlanningReaderPool::Lease lease = service.readers.acquire(0);
                held.count_down();
                done.wait();
            });
        }
        held.wait();
        const urbix::serve::Reply busy = urbix::serve::handleApi(service, terms);
        // The holders are released and joined before the first comparison. A failing QCOMPARE
        // leaves the function, and destroying a std::thread that is still joinable ends the
        // program.
        done.count_down();
        for (std::thread &t : holders)
            t.join();
        QCOMPARE(busy.status, status);
        if (status == 503)
            QVERIFY(busy.headers.contains({"Retry-After", "1"}));
        else
            QVERIFY(QJsonDocument::fromJson(busy.body).object().contains(QStringLiteral("terms")));
        // With the holders gone the same request has to succeed in every row, also in those that
        // just gave 503.
        QCOMPARE(urbix::serve::handleApi(service, terms).status, 200);
    }

    // urbix-serve --readers N starts N reader processes besides the program's own; each killed one
    // is replaced in its own place and the terms go on being answered.
    void readerProcessesArePooled()
    {
        ServeProcess serve;
        QVERIFY2(serve.start({QStringLiteral("--data"), planFolder(), QStringLiteral("--readers"), QStringLiteral("3")}),
                 serve.log().constData());
        QCOMPARE(serve.get(QStringLiteral("/api/blocks/82/terms")).status, 200);
        // The list is taken once, before the first kill, so the loop goes through the original
        // processes and not through their replacements.
        const QList<qint64> workers = readerProcessesOf(serve.processId());
        // Three from --readers 3 and the one of the program itself.
        QCOMPARE(workers.size(), 4);
        for (const qint64 w : workers) {
            QCOMPARE(::kill(pid_t(w), SIGKILL), 0);
            // Each of these requests must succeed, including the first after the kill, so losing a
            // reader must not show as an error to the client.
            for (int i = 0; i < 4; ++i)
                QCOMPARE(serve.get(QStringLiteral("/api/blocks/82/terms")).status, 200);
        }
        QVERIFY(serve.running());
        // Stopped here and not left to the destructor, which would drop the exit status.
        QCOMPARE(serve.stop(), 0);
    }

    void badRequestsAreRefusedAndServingGoesOn_data()
    {
        // The first character decides: a leading "/" marks a target that request() completes,
        // anything else goes out through raw() exactly as written.
        QTest::addColumn<QByteArray>("request");   // the whole request, or a target for GET
        QTest::addColumn<int>("status");
        // A valid map request except for box and size, which the rows add. Each row then spoils
        // one thing, so the 400 can be traced to it.
        const QByteArray map = "/wms?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetMap&LAYERS=plan&STYLES=&CRS=EPSG:2100&FORMAT=image/png";
        // A square of 1000 by 1000 metres: 454000 to 455000 and 4088000 to 4089000.
        const QByteArray box = "&BBOX=454000,4088000,455000,4089000";
        QTest::newRow("garbage box") << map + "&BBOX=a,b,c,d&WIDTH=256&HEIGHT=256" << 400;
        QTest::newRow("three numbers") << map + "&BBOX=1,2,3&WIDTH=256&HEIGHT=256" << 400;
        QTest::newRow("nan") << map + "&BBOX=nan,0,1,1&WIDTH=256&HEIGHT=256" << 400;
        // 1e999 is beyond the range of a double, whose largest value is about 1.8e308, whereas
        // 1e300 in the "enormous" row is still a finite number.
        QTest::newRow("infinite") << map + "&BBOX=0,0,1e999,1&WIDTH=256&HEIGHT=256" << 400;
        QTest::newRow("inf word") << map + "&BBOX=-inf,0,inf,1&WIDTH=256&HEIGHT=256" << 400;
        QTest::newRow("enormous") << map + "&BBOX=0,0,1e300,1e300&WIDTH=256&HEIGHT=256" << 400;
        // Lower and upper edge are both 4088000, so the box has no height.
        QTest::newRow("flat box") << map + "&BBOX=454000,4088000,455000,4088000&WIDTH=256&HEIGHT=256" << 400;
        QTest::newRow("huge width") << map + box + "&WIDTH=100000&HEIGHT=256" << 400;
        QTest::newRow("huge both") << map + box + "&WIDTH=4097&HEIGHT=4097" << 400;
        QTest::newRow("negative size") << map + box + "&WIDTH=-5&HEIGHT=256" << 400;
        // 0x100 would be 256 if a hexadecimal prefix were accepted; only the notation is wrong.
        QTest::newRow("hex size") << map + box + "&WIDTH=0x100&HEIGHT=256" << 400;
        QTest::newRow("zero size") << map + box + "&WIDTH=0&HEIGHT=256" << 400;
        QTest::newRow("no size") << map + box << 400;
        // replace() changes the array it is called on, so it works on a copy of the constant map.
        QTest::newRow("unknown layer") << QByteArray(map).replace("LAYERS=plan", "LAYERS=../ot") + box + "&WIDTH=256&HEIGHT=256" << 400;
        QTest::newRow("unknown format") << QByteArray(map).replace("image/png", "image/svg%2Bxml") + box + "&WIDTH=256&HEIGHT=256" << 400;
        QTest::newRow("wrong version") << QByteArray(map).replace("1.3.0", "1.1.1") + box + "&WIDTH=256&HEIGHT=256" << 400;
        // 40 times "ot," and a last "ot" make 41 layers, each of them the same name.
        QTest::newRow("too many layers") << QByteArray(map).replace("LAYERS=plan", "LAYERS=" + QByteArray("ot,").repeated(40) + "ot") + box + "&WIDTH=256&HEIGHT=256" << 400;
        QTest::newRow("no request") << QByteArray("/wms?SERVICE=WMS") << 400;
        QTest::newRow("sql in the region") << QByteArray("/api/blocks?region=300%3BDROP%20TABLE%20ottotal&number=1") << 400;
        QTest::newRow("sql in the id") << QByteArray("/api/blocks/1%20OR%201=1/terms") << 400;
        QTest::newRow("quote in the id") << QByteArray("/api/blocks/82'/terms") << 400;
        // Twenty digits, more than a signed 64-bit number can hold (at most 9223372036854775807).
        QTest::newRow("id too long") << QByteArray("/api/blocks/12345678901234567890") << 400;
        QTest::newRow("signed id") << QByteArray("/api/blocks/-82") << 400;
        QTest::newRow("parameter on a block") << QByteArray("/api/blocks/82?x=1") << 400;
        QTest::newRow("unknown search parameter") << QByteArray("/api/blocks?region=300&number=82&otcn_id=1") << 400;
        QTest::newRow("region unknown") << QByteArray("/api/blocks?region=999&number=82") << 400;
        QTest::newRow("number too long") << QByteArray("/api/blocks?region=300&number=") + QByteArray(40, '1') << 400;
        // The client sends dots and escapes untouched, where many URL libraries would resolve
        // "/../" first. These paths have to reach the server as written and find nothing.
        QTest::newRow("dot dot") << QByteArray("/../../etc/passwd") << 404;
        QTest::newRow("encoded dot dot") << QByteArray("/%2e%2e/%2e%2e/etc/passwd") << 404;
        QTest::newRow("dot dot in the page") << QByteArray("/leaflet/../index.html") << 404;
        QTest::newRow("dot dot after a block") << QByteArray("/api/blocks/82/../../../urbixdb.mdb") << 404;
        QTest::newRow("encoded slash") << QByteArray("/api/blocks/82%2F..%2Fterms") << 404;
        // The data folder is also the program folder of the build, so database, shapes, documents
        // and the server program lie side by side there. None of them may be fetched by its name.
        QTest::newRow("the database") << QByteArray("/urbixdb.mdb") << 404;
        QTest::newRow("a shapefile") << QByteArray("/ot.shp") << 404;
        QTest::newRow("a document") << QByteArray("/lu_gk_416.rtf") << 404;
        QTest::newRow("the program") << QByteArray("/urbix-serve") << 404;
        QTest::newRow("broken escape") << QByteArray("/wms?SERVICE=%ZZ") << 400;
        QTest::newRow("cut escape") << QByteArray("/api/regions%") << 400;
        // FF and FE never occur in UTF-8.
        QTest::newRow("bad utf-8") << QByteArray("/api/blocks?region=300&number=%FF%FE") << 400;
        QTest::newRow("long url") << QByteArray("/wms?x=") + QByteArray(3000, 'a') << 414;
        QTest::newRow("very long url") << QByteArray("/wms?x=") + QByteArray(20000, 'a') << 414;
        // The body has the three bytes that Content-Length promises, so the method is the only
        // reason to refuse.
        QTest::newRow("post") << QByteArray("POST /wms HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc") << 405;
        QTest::newRow("delete") << QByteArray("DELETE /api/blocks/82 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n") << 405;
        QTest::newRow("garbage line") << QByteArray("HELLO\r\n\r\n") << 400;
        QTest::newRow("range past the end") << QByteArray("GET /api/regions HTTP/1.1\r\nHost: x\r\nRange: bytes=999999999-\r\nConnection: close\r\n\r\n") << 416;
        // The ranges are, in turn, backwards, not numeric and empty, so none is left that could be
        // served.
        QTest::newRow("broken range") << QByteArray("GET /api/regions HTTP/1.1\r\nHost: x\r\nRange: bytes=5-1,a-b,-\r\nConnection: close\r\n\r\n") << 416;
        // The one row that expects success: the request is answered, and the slot then checks that
        // the Host text does not come back in the body.
        QTest::newRow("bad host") << QByteArray("GET /wms?SERVICE=WMS&REQUEST=GetCapabilities HTTP/1.1\r\nHost: <script>\r\nConnection: close\r\n\r\n") << 200;
    }
    void badRequestsAreRefusedAndServingGoesOn()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        const Answer a = request.startsWith('/') ? mServe.request(request) : mServe.raw(request);
        QCOMPARE(a.status, status);
        // A Host header that is no host name does not reach the capabilities' addresses.
        QVERIFY(!a.body.contains("<script>"));
        QVERIFY(mServe.running());
        // A new connection after every row shows that the bad request left the server able to
        // answer, not merely running.
        QCOMPARE(mServe.get("/health").status, 200);
    }

    void aSilentClientHoldsNobodyUp()
    {
        // A connection that sends half a request and waits: the others are served meanwhile.
        servetest::Answer half;
        // The header block lacks its closing blank line, so the request stays incomplete. raw()
        // then reads until the server closes the connection or its own limit of 30 seconds has
        // passed.
        QThread *slow = QThread::create([this, &half] {
            half = mServe.raw("GET /api/regions HTTP/1.1\r\nHost: x\r\n");
        });
        slow->start();
        // Gives the thread time to connect and send its half before the clock starts.
        QTest::qWait(100);
        QElapsedTimer t;
        t.start();
        QCOMPARE(mServe.get("/api/regions").status, 200);
        QVERIFY(t.elapsed() < 2000);
        // The thread writes its result into half, a local variable, so it has to be finished
        // before the slot returns.
        QVERIFY(slow->wait(30000));
        delete slow;
    }

    void aPortInUseIsRefused()
    {
        // A second service on the port of the first ends at once, and does not share the port.
        const testsupport::ProgramRun second = testsupport::runProgram(
            QStringLiteral(URBIX_BIN_DIR "/urbix-serve"),
            {"--data", planFolder(), "--listen", QStringLiteral("127.0.0.1:%1").arg(mServe.port())}, {}, 20000);
        // The first server still holds the port that start() read from its log, so the second has
        // to give up with this status and say why on stderr.
        QCOMPARE(second.status, 2);
        QVERIFY(second.err.contains("cannot listen on"));
        QCOMPARE(mServe.get("/health").status, 200);
    }

    void oneLogLinePerRequest()
    {
        // The log is shared by all slots of this program, so these paths, and HEAD on /health, are
        // used nowhere else in it. That is what makes a count of exactly 1 meaningful.
        for (int i = 0; i < 3; ++i)
            mServe.request("/nothing-here-" + QByteArray::number(i));
        mServe.request("/health", "HEAD");
        for (int i = 0; i < 3; ++i) {
            const QByteArray line = "\"GET /nothing-here-" + QByteArray::number(i) + " HTTP/1.1\" 404";
            // The server writes its log in another process, so a line may arrive after the answer.
            // QTRY_COMPARE repeats the count and runs the event loop between tries, which lets
            // QProcess pick up new output.
            QTRY_COMPARE(mServe.log().count(line), 1);
        }
        QTRY_COMPARE(mServe.log().count("\"HEAD /health HTTP/1.1\" 200"), 1);
    }

private:
    ServeProcess mServe;
};

QTEST_MAIN(TestSafety)
#include "tst_safety.moc"
