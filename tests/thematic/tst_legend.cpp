// The legend of the zone map: drawn over the map while a zone map is on show, gone with the
// renderer of "ot" whoever removes it, cut short when its classes do not fit, and printed.
#include "harness.h"

#include "map/maplayer.h"
#include "programrun.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

class TestLegend : public QObject
{
    Q_OBJECT

private slots:
    void shownWithZoneMap();
    void followsTheRendererNotTheMarks();
    void hiddenWithTheBlocks();
    void tooManyClasses_data();
    void tooManyClasses();
    void printed();
};

namespace {

// The legend's box and first swatch as drawn on the harness map.
ZoneLegend::Layout legendOf(Harness &h)
{
    const ZoneRenderer *zones = shownZoneMap(h.map.layers());
    if (!zones)
        return {};
    return ZoneLegend::layout(*zones, QRectF(QPointF(0, 0), QSizeF(h.map.picture().size())), 1.0);
}

QColor at(const Harness &h, const QPointF &p)
{
    return h.map.picture().pixelColor(p.toPoint());
}

} // namespace

void TestLegend::shownWithZoneMap()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path(), true);
    QVERIFY(!shownZoneMap(h.map.layers()));
    h.zones->chooseZone("luview");
    const ZoneLegend::Layout l = legendOf(h);
    QVERIFY(!l.box.isEmpty());
    // In the lower left corner of the map.
    QVERIFY(l.box.left() < 20 && l.box.bottom() > 380);
    QCOMPARE(l.swatches.size(), 4);
    QCOMPARE(l.hiddenClasses, 0);
    for (int i = 0; i < l.swatches.size(); ++i)
        QCOMPARE(at(h, l.swatches[i].center()), classColor(i));
    QCOMPARE(at(h, l.box.topLeft()), QColor(Qt::black));
    QCOMPARE(at(h, l.box.topRight() + QPointF(-3, 3)), QColor(Qt::white));

    // The plain drawing: no legend, the map shows there again.
    const QPointF swatch = l.swatches[0].center();
    h.zones->choosePlain();
    QVERIFY(!shownZoneMap(h.map.layers()));
    QVERIFY(at(h, swatch) != classColor(0));
    QVERIFY(at(h, swatch) != QColor(Qt::white));
    // The legend changed neither the classes nor the marks.
    h.zones->chooseZone("luview");
    QCOMPARE(h.checkedThematic(), QStringList{"luview"});
    QCOMPARE(shownZoneMap(h.map.layers())->valueCount(), 4);
}

void TestLegend::followsTheRendererNotTheMarks()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path(), true);
    h.zones->chooseZone("farview");
    const QPointF swatch = legendOf(h).swatches.value(0).center();
    QCOMPARE(at(h, swatch), classColor(0));

    // Someone else sets the marks: the legend stays while the renderer does.
    h.marks.setChecked("farview", false);
    h.marks.setChecked("thematicnone", true);
    h.map.refresh();
    QCOMPARE(at(h, swatch), classColor(0));

    // Someone else removes the renderer (as the map printout's return to plain drawing does).
    h.layer("ot")->removeRenderer();
    h.map.refresh();
    QVERIFY(!shownZoneMap(h.map.layers()));
    QVERIFY(at(h, swatch) != classColor(0));

    // A value renderer that the zone maps did not build has no legend.
    auto other = std::make_unique<mapkit::ValueRenderer>();
    other->setField("far_map");
    other->setValueCount(1);
    other->setValue(0, "1,2");
    h.layer("ot")->setRenderer(std::move(other));
    h.map.refresh();
    QVERIFY(!shownZoneMap(h.map.layers()));
    QVERIFY(at(h, swatch) != classColor(0));
}

void TestLegend::hiddenWithTheBlocks()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path(), true);
    h.zones->chooseZone("perview");
    const QPointF swatch = legendOf(h).swatches.value(0).center();
    QCOMPARE(at(h, swatch), classColor(0));
    h.switches->toggle("viewot");
    QVERIFY(at(h, swatch) != classColor(0));
    h.switches->toggle("viewot");
    QCOMPARE(at(h, swatch), classColor(0));
}

void TestLegend::tooManyClasses_data()
{
    QTest::addColumn<int>("classes");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("allListed");
    QTest::newRow("all fit") << 12 << QSize(800, 600) << true;
    QTest::newRow("no classes") << 0 << QSize(800, 600) << true;
    QTest::newRow("cut short") << 100 << QSize(800, 600) << false;
    QTest::newRow("one more than fits") << 100 << QSize(400, 300) << false;
}

void TestLegend::tooManyClasses()
{
    QFETCH(int, classes);
    QFETCH(QSize, area);
    QFETCH(bool, allListed);
    ZoneRenderer zones(QStringLiteral("Ζώνες Αρτιότητας"));
    zones.setField("artio_map");
    zones.setValueCount(classes);
    for (int i = 0; i < classes; ++i)
        zones.setValue(i, QString::number(100 + i));
    const QRectF rect(QPointF(0, 0), QSizeF(area));
    const ZoneLegend::Layout l = ZoneLegend::layout(zones, rect, 1.0);
    QVERIFY(!l.box.isEmpty());
    QVERIFY(rect.contains(l.box));
    QCOMPARE(l.swatches.size() + l.hiddenClasses, classes);
    QCOMPARE(l.hiddenClasses == 0, allListed);
    QCOMPARE(l.more.isEmpty(), allListed);
    if (!allListed) {
        QVERIFY(l.hiddenClasses >= 2);
        QVERIFY(l.box.contains(l.more));
        QVERIFY(l.more.top() >= l.swatches.last().bottom());
    }
    QCOMPARE(ZoneLegend::moreText(88), QStringLiteral("και άλλες 88 τιμές"));
    // The box is as tall as its lines need; with the first classes listed and one line more it
    // fills the map's height but for the margins.
    if (!allListed)
        QVERIFY(l.box.height() > area.height() * 0.8);
}

void TestLegend::printed()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils (pdftotext) is needed");
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path(), true);
    const auto textOf = testsupport::pdfText;
    h.zones->chooseZone("pyknoview");
    const QString zoned = dir.filePath("zoned.pdf");
    QVERIFY(h.map.printMap("Απόσπασμα", zoned, true).isOk());
    const QString text = textOf(zoned);
    QVERIFY2(text.contains("Πυκνοδομημένο-Αραιοδομημένο"), qPrintable(text));
    QVERIFY2(text.contains("ΑΡΑΙΟΔΟΜΗΜΕΝΟ"), qPrintable(text));

    h.zones->choosePlain();
    const QString plain = dir.filePath("plain.pdf");
    QVERIFY(h.map.printMap("Απόσπασμα", plain, true).isOk());
    QVERIFY(!textOf(plain).contains("Πυκνοδομημένο"));
}

QTEST_MAIN(TestLegend)
#include "tst_legend.moc"
