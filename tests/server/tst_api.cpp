// The JSON API and the printed pages of urbix-serve, against the viewer's own commands.
#include "servefixture.h"

#include "mapdata/regions.h"
#include "navigation/blocksearch.h"
#include "printing/mapprintout.h"
#include "programrun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace servetest;
using testsupport::builtProgram;
using testsupport::runProgram;

namespace {

// A body that is no JSON object gives an empty object, whose missing keys read as 0, an empty
// string or an empty array. A wrong answer therefore fails a comparison.
QJsonObject jsonOf(const Answer &a)
{
    return QJsonDocument::fromJson(a.body).object();
}

} // namespace

// Compares what one running urbix-serve answers with what the viewer's library and the command
// line programs give for the same demo plan. The process is started once in initTestCase() and
// serves every slot until cleanupTestCase(). The slots only read from it, so their order does not
// matter. Block 82, which lies in region 300, is the sample for most of them, and 987654 is an id
// that does not exist.
class TestApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(mServe.start({QStringLiteral("--data"), planFolder(), QStringLiteral("--workers"), QStringLiteral("2")}),
                 mServe.log().constData());
    }
    // stop() gives 0 only when the server ends by itself after SIGTERM with exit code 0; a crash
    // or a forced kill gives -1.
    void cleanupTestCase() { QCOMPARE(mServe.stop(), 0); }

    void regions()
    {
        const Answer a = mServe.get("/api/regions");
        QCOMPARE(a.status, 200);
        QCOMPARE(a.headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
        const QJsonArray list = jsonOf(a)["regions"].toArray();
        const auto expected = urbix::planningRegions();
        QCOMPARE(list.size(), int(expected.size()));
        // Regions are compared by position, so the service has to keep the order of
        // planningRegions().
        for (int i = 0; i < list.size(); ++i) {
            const QJsonObject r = list[i].toObject();
            QCOMPARE(r["code"].toInt(), expected[std::size_t(i)].code);
            QCOMPARE(r["name"].toString(), expected[std::size_t(i)].displayName());
            const QJsonArray e = r["extent"].toArray();
            QCOMPARE(e.size(), 4);
            // The extent is two corners in one list, lower values first: element 0 lies below 2,
            // and 1 below 3.
            QVERIFY(e[0].toDouble() < e[2].toDouble() && e[1].toDouble() < e[3].toDouble());
            QCOMPARE(r["bounds"].toArray().size(), 2);
        }
    }

    void blockSearch_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("number");
        // The id of the block expected, or 0 for none. Id and number are different things: number
        // 82 is block 82 in region 300 but block 194 in region 301.
        QTest::addColumn<int>("found");
        QTest::newRow("found") << "300" << "82" << 82;
        QTest::newRow("same number, another region") << "301" << "82" << 194;
        QTest::newRow("region without it") << "330" << "82" << 0;
        QTest::newRow("no such number") << "300" << "99999" << 0;
        QTest::newRow("quote in the number") << "300" << "82' OR '1'='1" << 0;
        // The blank is part of the number searched for, so "82 " must not find block 82.
        QTest::newRow("blank kept") << "300" << "82 " << 0;
    }
    void blockSearch()
    {
        QFETCH(QString, region);
        QFETCH(QString, number);
        QFETCH(int, found);
        // The numbers hold blanks, quotes and an equals sign. Unescaped, a blank would cut the
        // request line short and "=" could confuse the query; "82 " is sent as "82%20".
        const Answer a = mServe.get("/api/blocks?region=" + region + "&number=" + QString::fromLatin1(QUrl::toPercentEncoding(number)));
        QCOMPARE(a.status, 200);
        const QJsonObject o = jsonOf(a);
        const QJsonArray blocks = o["blocks"].toArray();
        // A search that finds nothing is still a 200, with an empty list and the same message that
        // the viewer's library supplies.
        if (found == 0) {
            QCOMPARE(blocks.size(), 0);
            QCOMPARE(o["message"].toString(), urbix::blockNotFoundMessage());
            return;
        }
        QCOMPARE(blocks.size(), 1);
        QCOMPARE(blocks[0].toObject()["id"].toInt(), found);
        QCOMPARE(blocks[0].toObject()["number"].toString(), number);
        QCOMPARE(blocks[0].toObject()["region"].toObject()["code"].toInt(), region.toInt());
    }

    void block()
    {
        const Answer a = mServe.get("/api/blocks/82");
        QCOMPARE(a.status, 200);
        const QJsonObject b = jsonOf(a);
        QCOMPARE(b["id"].toInt(), 82);
        QCOMPARE(b["region"].toObject()["code"].toInt(), 300);
        const QJsonArray box = b["box"].toArray();
        QVERIFY(box[0].toDouble() < box[2].toDouble() && box[1].toDouble() < box[3].toDouble());
        const QJsonArray outline = b["outline"].toArray();
        QVERIFY(!outline.isEmpty());
        // Four is the fewest points a closed ring can have: a triangle whose first point is
        // repeated at the end.
        QVERIFY(outline[0].toArray().size() >= 4);
        // Every point, [latitude, longitude], inside the block's bounds.
        const QJsonArray bounds = b["bounds"].toArray();
        // Bounds are [[south, west], [north, east]], so index 0 of each corner is compared with
        // the latitude and index 1 with the longitude. The margin of 1e-7 degree, about a
        // centimetre of latitude, allows for rounding in the JSON numbers.
        for (const QJsonValue &ring : outline) {
            for (const QJsonValue &point : ring.toArray()) {
                const double lat = point[0].toDouble(), lon = point[1].toDouble();
                QVERIFY2(lat >= bounds[0][0].toDouble() - 1e-7 && lat <= bounds[1][0].toDouble() + 1e-7
                             && lon >= bounds[0][1].toDouble() - 1e-7 && lon <= bounds[1][1].toDouble() + 1e-7,
                         qPrintable(QStringLiteral("%1, %2").arg(lat, 0, 'f', 7).arg(lon, 0, 'f', 7)));
            }
        }
        // A well-formed id without a block is a 404; a malformed id is a 400, which the safety
        // tests cover.
        QCOMPARE(mServe.get("/api/blocks/987654").status, 404);
    }

    void termsAsUrbixReportPrintsThem()
    {
        const Answer a = mServe.get("/api/blocks/82/terms");
        QCOMPARE(a.status, 200);
        QString printed;
        // Rebuilds the report's output, one "label, tab, caption" line per term, so that the
        // comparison below covers the order and the separators as well as the words.
        for (const QJsonValue &v : jsonOf(a)["terms"].toArray())
            printed += v["label"].toString() + '\t' + v["caption"].toString() + '\n';
        const testsupport::ProgramRun report = runProgram(builtProgram("urbix-report"), {planFolder(), "82"});
        QCOMPARE(report.status, 0);
        QCOMPARE(printed, report.out);
        // Each value knows the section of the page it stands in.
        const QJsonArray terms = jsonOf(a)["terms"].toArray();
        QVERIFY(std::any_of(terms.begin(), terms.end(), [](const QJsonValue &v) { return !v["section"].toString().isEmpty(); }));
        QCOMPARE(mServe.get("/api/blocks/987654/terms").status, 404);
    }

    // The two PDFs are compared by their extracted text, because the files themselves can differ
    // in details such as the creation date.
    void termsPdfIsTheReportsPage()
    {
        const Answer a = mServe.get("/api/blocks/82/terms.pdf");
        QCOMPARE(a.status, 200);
        QCOMPARE(a.headers.value("content-type"), QByteArray("application/pdf"));
        QVERIFY(a.body.startsWith("%PDF"));
        QTemporaryDir dir;
        QFile served(dir.filePath("served.pdf"));
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write(a.body);
        // Closing writes out the buffered bytes before pdfText() opens the file by name.
        served.close();
        const QString printed = dir.filePath("printed.pdf");
        QCOMPARE(runProgram(builtProgram("urbix-report"), {planFolder(), "82", "--pdf", printed}).status, 0);
        const QString text = testsupport::pdfText(served.fileName());
        QVERIFY(text.contains(QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ")));
        QCOMPARE(text, testsupport::pdfText(printed));
    }

    void extractPdfIsTheMapPrintout()
    {
        const Answer a = mServe.get("/api/blocks/82/extract.pdf");
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.startsWith("%PDF"));
        QTemporaryDir dir;
        QFile f(dir.filePath("extract.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(a.body);
        f.close();
        QVERIFY(testsupport::pdfText(f.fileName()).contains(urbix::mapDocumentName()));
        QCOMPARE(mServe.get("/api/blocks/987654/extract.pdf").status, 404);
    }

    // The served HTML and the output of urbix-rtf2txt are reduced to bare words before they are
    // compared. simplified() turns each run of white space into one blank, so line breaks and
    // spacing do not count.
    void landUseDocumentAsHtml()
    {
        const Answer a = mServe.get("/api/blocks/82/landuse");
        QCOMPARE(a.status, 200);
        QVERIFY(a.headers.value("content-type").startsWith("text/html"));
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(a.body));
        const QString text = doc.toPlainText().simplified();
        QVERIFY(!text.isEmpty());
        // The text of one of the plan's documents, as urbix-rtf2txt reads it.
        bool matched = false;
        // The test does not name the document that belongs to block 82, so it converts each
        // lu_*.rtf of the plan and is content when one has the same text.
        for (const QString &name : QDir(planFolder()).entryList({"lu_*.rtf"})) {
            const testsupport::ProgramRun r = runProgram(builtProgram("urbix-rtf2txt"), {QDir(planFolder()).filePath(name)});
            matched = matched || r.out.simplified() == text;
        }
        QVERIFY(matched);
    }

    void headAnswersWithoutBody()
    {
        const Answer get = mServe.get("/api/regions");
        const Answer head = mServe.request("/api/regions", "HEAD");
        QCOMPARE(head.status, 200);
        QVERIFY(head.body.isEmpty());
        // HEAD has to announce the length that GET would send, though its own body is empty. The
        // GET above supplies the number.
        QCOMPARE(head.headers.value("content-length"), QByteArray::number(get.body.size()));
    }

    void pageAndItsFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("page") << "/" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("script") << "/app.js" << QByteArray("text/javascript; charset=utf-8");
        QTest::newRow("leaflet") << "/leaflet/leaflet.js" << QByteArray("text/javascript; charset=utf-8");
        QTest::newRow("leaflet css") << "/leaflet/leaflet.css" << QByteArray("text/css; charset=utf-8");
        QTest::newRow("marker") << "/leaflet/images/marker-icon.png" << QByteArray("image/png");
    }
    void pageAndItsFiles()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, type);
        const Answer a = mServe.get(path);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.headers.value("content-type"), type);
        QVERIFY(!a.body.isEmpty());
        // Only the page itself is searched for text; the other rows stop at status, type and a
        // body that is not empty. An absolute http address in the page fails the test, even in a
        // plain link.
        if (path == "/") {
            // Greek, and nothing from elsewhere.
            QVERIFY(a.body.contains("lang=\"el\""));
            QVERIFY(a.body.contains("Επιλέξτε Περιοχή"));
            QVERIFY(a.body.contains("Αναζήτηση"));
            QVERIFY(!a.body.contains("http://") && !a.body.contains("https://"));
        }
    }

private:
    ServeProcess mServe;
};

QTEST_MAIN(TestApi)
#include "tst_api.moc"
