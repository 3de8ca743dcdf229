// The WMS of urbix-serve as a client sees it: the capabilities' required elements, pictures equal
// to urbix-render's, the block under a pixel, and exceptions in the standard XML.
#include "servefixture.h"

#include "mapdata/layertable.h"
#include "programrun.h"
#include "thematic/referencelayers.h"
#include "thematic/zonemaps.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMultiHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>

using namespace servetest;

namespace {

// Element texts and attributes by their path from the root ("WMS_Capabilities/Service/Name/#",
// "WMS_Capabilities/Capability/Layer/@queryable"); "/@@ns" names an element's namespace.
QMultiHash<QString, QString> xmlPaths(const QByteArray &xml, QString *error)
{
    // A multi-hash, because siblings share a path: two CRS elements under the root layer give two
    // entries for the same key. values() then returns both, in an order that is not the
    // document's, and value() just the last one inserted.
    QMultiHash<QString, QString> paths;
    QXmlStreamReader r(xml);
    QStringList stack;
    // atEnd() also turns true after a parse error, so broken XML ends the loop and what was read
    // up to there is still returned.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // name() leaves out the namespace prefix, so the path is the same whichever prefix the
            // server writes. The namespace is kept apart under "/@@ns".
            stack << r.name().toString();
            const QString path = stack.join(QLatin1Char('/'));
            // Attributes keep their prefix, so a link is looked up as "/@xlink:href".
            for (const QXmlStreamAttribute &a : r.attributes())
                paths.insert(path + QStringLiteral("/@") + a.qualifiedName().toString(), a.value().toString());
            // The bare path is entered too, so that an element with neither text nor attributes
            // can still be found with contains().
            paths.insert(path, QString());
            paths.insert(path + QStringLiteral("/@@ns"), r.namespaceUri().toString());
        } else if (r.isCharacters() && !r.isWhitespace()) {
            // Indentation between elements is text as well. Without the whitespace test each
            // parent element would get "/#" entries of blanks.
            paths.insert(stack.join(QLatin1Char('/')) + QStringLiteral("/#"), r.text().toString());
        } else if (r.isEndElement()) {
            stack.removeLast();
        }
    }
    // The string is written only on failure, so a caller passes an empty one and takes it as still
    // empty when the XML is well-formed.
    if (r.hasError() && error)
        *error = r.errorString();
    return paths;
}

// Builds the target of a GetMap request. Nothing is percent-encoded, so the arguments must already
// be fit for a URL. LAYERS and STYLES are comma lists that go in pairs: "plan,viewotno" with
// ",default" leaves the first style empty and names the second.
QString getMap(const QString &layers, const QString &styles, const QString &crs, const QString &box, int w, int h)
{
    // The four texts are put in by one arg() call, which does not look for place markers in text
    // it has just inserted. The two numbers then fill %5 and %6 in turn.
    return QStringLiteral("/wms?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetMap&LAYERS=%1&STYLES=%2&CRS=%3&BBOX=%4"
                          "&WIDTH=%5&HEIGHT=%6&FORMAT=image/png")
        .arg(layers, styles, crs, box)
        .arg(w)
        .arg(h);
}

QString featureInfo(const QString &crs, const QString &box, int size, int i, int j, const QString &format)
{
    // Each arg() fills the lowest marker still left, so the calls must follow the numbers: size
    // goes to both %3, then format to %4, i to %5 and j to %6.
    return QStringLiteral("/wms?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetFeatureInfo&LAYERS=plan&STYLES=&CRS=%1"
                          "&BBOX=%2&WIDTH=%3&HEIGHT=%3&QUERY_LAYERS=plan&INFO_FORMAT=%4&I=%5&J=%6")
        .arg(crs, box)
        .arg(size)
        .arg(format)
        .arg(i)
        .arg(j);
}

} // namespace

class TestWms : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, which all talk to this one server process. If the start fails,
    // the server's log becomes the failure message and no test runs.
    void initTestCase()
    {
        QVERIFY2(mServe.start({QStringLiteral("--data"), planFolder(), QStringLiteral("--workers"), QStringLiteral("2"),
                                  QStringLiteral("--draw-threads"), QStringLiteral("1")}),
                 mServe.log().constData());
    }
    // The exit code is a check of its own: the server must end with 0 after all the requests above
    // it.
    void cleanupTestCase() { QCOMPARE(mServe.stop(), 0); }

    void capabilitiesHoldTheRequiredElements()
    {
        // No VERSION is sent here, and the answer must still be version 1.3.0.
        const Answer a = mServe.get(QStringLiteral("/wms?SERVICE=WMS&REQUEST=GetCapabilities"));
        QCOMPARE(a.status, 200);
        QVERIFY(a.headers.value("content-type").startsWith("text/xml"));
        QString error;
        const QMultiHash<QString, QString> p = xmlPaths(a.body, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString root = QStringLiteral("WMS_Capabilities");
        QCOMPARE(p.value(root + "/@version"), QStringLiteral("1.3.0"));
        QCOMPARE(p.value(root + "/@@ns"), QStringLiteral("http://www.opengis.net/wms"));
        QCOMPARE(p.value(root + "/Service/Name/#"), QStringLiteral("WMS"));
        QVERIFY(!p.value(root + "/Service/Title/#").isEmpty());
        // The links in the capabilities must carry the port this server runs on, since a client
        // sends its next requests to them.
        const QString base = QStringLiteral("http://127.0.0.1:%1/wms?").arg(mServe.port());
        QCOMPARE(p.value(root + "/Service/OnlineResource/@xlink:href"), base);
        for (const char *op : {"GetCapabilities", "GetMap", "GetFeatureInfo"}) {
            const QString at = root + "/Capability/Request/" + op;
            QVERIFY2(p.contains(at + "/Format/#"), op);
            QCOMPARE(p.value(at + "/DCPType/HTTP/Get/OnlineResource/@xlink:href"), base);
        }
        // The whole list is compared, so a second picture format would fail here. The two info
        // formats below are only looked for, and others may stand beside them.
        QCOMPARE(p.values(root + "/Capability/Request/GetMap/Format/#"), QStringList{"image/png"});
        QVERIFY(p.values(root + "/Capability/Request/GetFeatureInfo/Format/#").contains("application/json"));
        QVERIFY(p.values(root + "/Capability/Request/GetFeatureInfo/Format/#").contains("text/html"));
        QCOMPARE(p.value(root + "/Capability/Exception/Format/#"), QStringLiteral("XML"));

        // The outermost layer. Its paths end directly after "/Layer", while those of the layers
        // inside have a second "/Layer", so the two never mix in a lookup.
        const QString plan = root + "/Capability/Layer";
        QCOMPARE(p.value(plan + "/Name/#"), QStringLiteral("plan"));
        QStringList crs = p.values(plan + "/CRS/#");
        // Sorted because values() gives no document order.
        crs.sort();
        QCOMPARE(crs, (QStringList{"EPSG:2100", "EPSG:3857"}));
        // Longitudes and latitudes of the demo town, east of Greenwich, north of the equator.
        const double west = p.value(plan + "/EX_GeographicBoundingBox/westBoundLongitude/#").toDouble();
        const double east = p.value(plan + "/EX_GeographicBoundingBox/eastBoundLongitude/#").toDouble();
        const double south = p.value(plan + "/EX_GeographicBoundingBox/southBoundLatitude/#").toDouble();
        const double north = p.value(plan + "/EX_GeographicBoundingBox/northBoundLatitude/#").toDouble();
        // The two ranges, 19 to 30 and 34 to 42, do not overlap, so longitudes and latitudes
        // written in each other's place would fail here as well as a box turned inside out.
        QVERIFY(19 < west && west < east && east < 30);
        QVERIFY(34 < south && south < north && north < 42);
        QVERIFY(p.values(plan + "/BoundingBox/@CRS").contains("EPSG:2100"));
        QVERIFY(p.values(plan + "/BoundingBox/@CRS").contains("EPSG:3857"));
        // The thirteen layers and the six switches inside, the zone maps as styles.
        QStringList names = p.values(plan + "/Layer/Name/#");
        for (const urbix::LayerRow &row : urbix::layerTable())
            QVERIFY2(names.contains(QLatin1String(row.name)), row.name);
        for (const urbix::ReferenceEntry &e : urbix::referenceEntries())
            QVERIFY2(names.contains(QLatin1String(e.name)), e.name);
        // Only the styles written directly on the outermost layer are read, so each zone map must
        // be offered there.
        const QStringList styles = p.values(plan + "/Style/Name/#");
        QVERIFY(styles.contains("default"));
        for (const urbix::ZoneEntry &z : urbix::zoneEntries())
            QVERIFY2(styles.contains(QLatin1String(z.name)), z.name);
    }

    // Each row pairs a WMS request with the urbix-render options that must give the same picture.
    // Every box has the proportions of its picture, so a pixel is as wide as it is high: in "wide"
    // 5400 / 900 and 3000 / 500 are both 6 metres. An empty style and "default" must both give the
    // plain plan.
    void getMapEqualsRender_data()
    {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<QString>("styles");
        QTest::addColumn<QStringList>("renderOptions");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QSize>("size");
        QTest::newRow("plan") << "plan" << "" << QStringList() << "454000,4088000,455000,4089000" << QSize(512, 512);
        QTest::newRow("wide") << "plan" << "default" << QStringList() << "452000,4087500,457400,4090500" << QSize(900, 500);
        // The zone entry's name is the WMS style, while its field is what urbix-render takes after
        // --zone.
        QTest::newRow("zone map") << "plan" << QString::fromLatin1(urbix::zoneEntries()[0].name)
                                  << QStringList{"--zone", QString::fromLatin1(urbix::zoneEntries()[0].field)}
                                  << "453000,4087500,456000,4090000" << QSize(600, 500);
        QTest::newRow("switch") << "plan,viewotno" << ",default" << QStringList{"--switch", "viewotno"}
                                << "454300,4088300,454800,4088800" << QSize(400, 400);
    }
    void getMapEqualsRender()
    {
        QFETCH(QString, layers);
        QFETCH(QString, styles);
        QFETCH(QStringList, renderOptions);
        QFETCH(QString, box);
        QFETCH(QSize, size);
        // EPSG:2100 lets the same box text go to both programs, with no change of coordinates
        // between them.
        const Answer a = mServe.get(getMap(layers, styles, "EPSG:2100", box, size.width(), size.height()));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.headers.value("content-type"), QByteArray("image/png"));
        QImage served;
        QVERIFY(served.loadFromData(a.body, "PNG"));
        QTemporaryDir dir;
        const QString out = dir.filePath("render.png");
        QString err;
        // The service draws on one thread (--draw-threads 1), urbix-render in bands on all cores:
        // the same picture to the pixel.
        QCOMPARE(testsupport::render(QStringList{"--size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                                 "--extent", box, "--out", out}
                                         + renderOptions + QStringList{planFolder()}, &err),
                 0);
        const QImage drawn(out);
        QCOMPARE(served.size(), size);
        // Both are brought to one pixel format first, because QImage counts pictures of different
        // formats as unequal even when their colours agree.
        QCOMPARE(served.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    }

    // There is no second picture to compare with here. The box is 8500 by 5500 and the picture 640
    // by 400, so the proportions differ a little and the size asked must still come back exactly.
    // Pixel (320, 200) lies at the box's centre.
    void webMercatorPicture()
    {
        // The whole town in EPSG:3857: drawn, the size asked, the plan's land in the middle.
        const Answer a = mServe.get(getMap("plan", "", "EPSG:3857", "2611000,4431000,2619500,4436500", 640, 400));
        QCOMPARE(a.status, 200);
        QImage img;
        QVERIFY(img.loadFromData(a.body, "PNG"));
        QCOMPARE(img.size(), QSize(640, 400));
        QVERIFY(img.pixel(320, 200) != qRgb(255, 255, 255));
    }

    void featureInfoNamesTheBlockUnderThePixel_data()
    {
        QTest::addColumn<QString>("crs");
        QTest::addColumn<QString>("format");
        QTest::newRow("EPSG:2100 json") << "EPSG:2100" << "application/json";
        QTest::newRow("EPSG:2100 html") << "EPSG:2100" << "text/html";
        QTest::newRow("EPSG:3857 json") << "EPSG:3857" << "application/json";
    }
    // Asks the server's own API where block 82 lies, centres a box on it and queries the middle
    // pixel. This needs a block that covers the centre of its own bounding box; a block bent
    // around that point would not be hit.
    void featureInfoNamesTheBlockUnderThePixel()
    {
        QFETCH(QString, crs);
        QFETCH(QString, format);
        const Answer block = mServe.get("/api/blocks/82");
        QCOMPARE(block.status, 200);
        const QJsonObject b = QJsonDocument::fromJson(block.body).object();
        double cx = 0, cy = 0, half = 200;
        if (crs == "EPSG:2100") {
            const QJsonArray box = b["box"].toArray();
            cx = (box[0].toDouble() + box[2].toDouble()) / 2;
            cy = (box[1].toDouble() + box[3].toDouble()) / 2;
        } else {
            // The bounds are two corners, each latitude first and then longitude.
            const QJsonArray bounds = b["bounds"].toArray();
            const double lat = (bounds[0][0].toDouble() + bounds[1][0].toDouble()) / 2;
            const double lon = (bounds[0][1].toDouble() + bounds[1][1].toDouble()) / 2;
            // Spherical Mercator from degrees. Longitude 23.5 gives x of about 2616008, and
            // latitude 0 gives y = 0, as the logarithm of tan(45°) = 1.
            cx = 6378137.0 * lon * M_PI / 180;
            cy = 6378137.0 * std::log(std::tan(M_PI / 4 + lat * M_PI / 360));
            // Mercator stretches lengths by 1 / cos(latitude), about 1.25 at 37° north, so 250
            // here covers roughly the ground that 200 covers in EPSG:2100.
            half = 250;
        }
        // Fixed notation with three decimals. The default form keeps six significant digits and
        // would write 4088123.456 as 4.08812e+06, moving the box by metres.
        const QString box = QStringLiteral("%1,%2,%3,%4").arg(cx - half, 0, 'f', 3).arg(cy - half, 0, 'f', 3)
                                .arg(cx + half, 0, 'f', 3).arg(cy + half, 0, 'f', 3);
        // The odd size gives a true middle pixel: of 0 to 100, pixel 50 has its centre at 50.5 /
        // 101, half-way across the box.
        const Answer a = mServe.get(featureInfo(crs, box, 101, 50, 50, format));
        QCOMPARE(a.status, 200);
        if (format == "application/json") {
            const QJsonArray features = QJsonDocument::fromJson(a.body).object()["features"].toArray();
            QCOMPARE(features.size(), 1);
            const QJsonObject props = features[0].toObject()["properties"].toObject();
            QCOMPARE(props["otcn_id"].toInt(), 82);
            QCOMPARE(props["otno"].toString(), b["number"].toString());
            QCOMPARE(props["region"].toString(), b["region"].toObject()["name"].toString());
        } else {
            QVERIFY(a.headers.value("content-type").startsWith("text/html"));
            QVERIFY(a.body.contains("<td>82</td>"));
            QVERIFY(a.body.contains(b["region"].toObject()["name"].toString().toUtf8()));
        }
        // Off the plan: no block.
        const Answer sea = mServe.get(featureInfo("EPSG:2100", "0,0,100,100", 10, 5, 5, "application/json"));
        QCOMPARE(sea.status, 200);
        QCOMPARE(QJsonDocument::fromJson(sea.body).object()["features"].toArray().size(), 0);
    }

    // Each row is a request with one thing wrong and the code its exception must carry. An empty
    // code means that the report has no code attribute, or an empty one, since value() gives an
    // empty string for a missing key.
    void refusalsAreServiceExceptions_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("code");
        const QString box = "454000,4088000,455000,4089000";
        QTest::newRow("unknown layer") << getMap("nolayer", "", "EPSG:2100", box, 256, 256) << "LayerNotDefined";
        QTest::newRow("unknown style") << getMap("plan", "nostyle", "EPSG:2100", box, 256, 256) << "StyleNotDefined";
        QTest::newRow("zone on a layer without") << getMap("odoi", "perview", "EPSG:2100", box, 256, 256) << "StyleNotDefined";
        // A well-known reference system, but not one of the two the capabilities offer.
        QTest::newRow("unknown crs") << getMap("plan", "", "EPSG:4326", box, 256, 256) << "InvalidCRS";
        QTest::newRow("unknown format") << QString(getMap("plan", "", "EPSG:2100", box, 256, 256)).replace("image/png", "image/gif") << "InvalidFormat";
        QTest::newRow("unknown operation") << "/wms?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetLegend" << "OperationNotSupported";
        // In a picture 100 wide the columns are 0 to 99, so I=100 is the first one outside.
        QTest::newRow("pixel outside") << featureInfo("EPSG:2100", box, 100, 100, 5, "application/json") << "InvalidPoint";
        QTest::newRow("info format") << featureInfo("EPSG:2100", box, 100, 5, 5, "text/csv") << "InvalidFormat";
        QTest::newRow("layer not queryable") << QString(featureInfo("EPSG:2100", box, 100, 5, 5, "text/html")).replace("LAYERS=plan", "LAYERS=plan,odoi").replace("QUERY_LAYERS=plan", "QUERY_LAYERS=odoi") << "LayerNotQueryable";
        // The box is turned round: its west edge, 455000, lies east of its east edge, 454000.
        QTest::newRow("empty box") << getMap("plan", "", "EPSG:2100", "455000,4088000,454000,4089000", 256, 256) << "";
        QTest::newRow("huge size") << getMap("plan", "", "EPSG:2100", box, 4097, 256) << "";
    }
    void refusalsAreServiceExceptions()
    {
        QFETCH(QString, target);
        QFETCH(QString, code);
        const Answer a = mServe.get(target);
        // Refusals come with HTTP status 400, and the body must still be well-formed XML.
        QCOMPARE(a.status, 400);
        QVERIFY(a.headers.value("content-type").startsWith("text/xml"));
        QString error;
        const QMultiHash<QString, QString> p = xmlPaths(a.body, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(p.value("ServiceExceptionReport/@version"), QStringLiteral("1.3.0"));
        QCOMPARE(p.value("ServiceExceptionReport/@@ns"), QStringLiteral("http://www.opengis.net/ogc"));
        QVERIFY(!p.value("ServiceExceptionReport/ServiceException/#").isEmpty());
        QCOMPARE(p.value("ServiceExceptionReport/ServiceException/@code"), code);
    }

private:
    // Shared by all tests and rows, so no test may stop it or count on being its first client.
    ServeProcess mServe;
};

// No display is needed: the test decodes pictures with QImage but opens no window.
QTEST_GUILESS_MAIN(TestWms)
#include "tst_wms.moc"
