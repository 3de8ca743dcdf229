// The legend of the zone map: drawn over the map while a zone map is on show, gone with the
// renderer of "ot" whoever removes it, cut short when its classes do not fit, and printed.
#include "harness.h"

#include "map/maplayer.h"
#include "programrun.h"

#include <QFileInfo>
#include <QSet>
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
    void readerOrder_data();
    void readerOrder();
    void renderTool();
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

// The fill of the class on the legend's first line (the legend has its own order).
QColor firstSwatchColor(Harness &h)
{
    const ZoneRenderer *zones = shownZoneMap(h.map.layers());
    if (!zones || zones->valueCount() == 0)
        return {};
    return classColor(ZoneLegend::entries(*zones).first().classIndex);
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
    const QVector<LegendEntry> lines = ZoneLegend::entries(*shownZoneMap(h.map.layers()));
    for (int i = 0; i < l.swatches.size(); ++i)
        QCOMPARE(at(h, l.swatches[i].center()), classColor(lines[i].classIndex));
    QCOMPARE(at(h, l.box.topLeft()), QColor(Qt::black));
    QCOMPARE(at(h, l.box.topRight() + QPointF(-3, 3)), QColor(Qt::white));

    // The plain drawing: no legend, the map shows there again.
    const QPointF swatch = l.swatches[0].center();
    const QColor first = classColor(lines[0].classIndex);
    h.zones->choosePlain();
    QVERIFY(!shownZoneMap(h.map.layers()));
    QVERIFY(at(h, swatch) != first);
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
    const QColor first = firstSwatchColor(h);
    QCOMPARE(at(h, swatch), first);

    // Someone else sets the marks: the legend stays while the renderer does.
    h.marks.setChecked("farview", false);
    h.marks.setChecked("thematicnone", true);
    h.map.refresh();
    QCOMPARE(at(h, swatch), first);

    // Someone else removes the renderer (as the map printout's return to plain drawing does).
    h.layer("ot")->removeRenderer();
    h.map.refresh();
    QVERIFY(!shownZoneMap(h.map.layers()));
    QVERIFY(at(h, swatch) != first);

    // A value renderer that the zone maps did not build has no legend.
    auto other = std::make_unique<mapkit::ValueRenderer>();
    other->setField("far_map");
    other->setValueCount(1);
    other->setValue(0, "1,2");
    h.layer("ot")->setRenderer(std::move(other));
    h.map.refresh();
    QVERIFY(!shownZoneMap(h.map.layers()));
    QVERIFY(at(h, swatch) != first);
}

void TestLegend::hiddenWithTheBlocks()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path(), true);
    h.zones->chooseZone("perview");
    const QPointF swatch = legendOf(h).swatches.value(0).center();
    const QColor first = firstSwatchColor(h);
    QCOMPARE(at(h, swatch), first);
    h.switches->toggle("viewot");
    QVERIFY(at(h, swatch) != first);
    h.switches->toggle("viewot");
    QCOMPARE(at(h, swatch), first);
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

void TestLegend::readerOrder_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("values");   // as the collection holds them
    QTest::addColumn<QStringList>("legend");
    QTest::newRow("plot adequacy, m², empty last, a real 0 kept")
        << "artio_map" << QStringList{"500", "", "1200", "0", "750,5"}
        << QStringList{"0 m²", "500 m²", "750,5 m²", "1200 m²", "χωρίς τιμή"};
    QTest::newRow("height, m") << "ipsos_map" << QStringList{"7,5", "11", "4"}
                               << QStringList{"4 m", "7,5 m", "11 m"};
    QTest::newRow("coverage, %") << "cover_map" << QStringList{"70", "", "60"}
                                 << QStringList{"60 %", "70 %", "χωρίς τιμή"};
    QTest::newRow("floor-area ratio: no unit, decimal comma") << "far_map" << QStringList{"1.2", "0.8", "2", "10"}
                                                              << QStringList{"0,8", "1,2", "2", "10"};
    QTest::newRow("regions: numbers, not texts") << "per_map" << QStringList{"310", "301", "0", "9"}
                                                 << QStringList{"0", "9", "301", "310"};
    QTest::newRow("land use: Greek alphabetical order")
        << "lu_map" << QStringList{"Πολεοδομικό Κέντρο", "Αμιγής Κατοικία", "", "Ήπια Οχληση", "Γενική Κατοικία", "ωδείο"}
        << QStringList{"Αμιγής Κατοικία", "Γενική Κατοικία", "Ήπια Οχληση", "Πολεοδομικό Κέντρο", "ωδείο",
                       "χωρίς τιμή"};
    QTest::newRow("dense or sparse") << "pykno_map" << QStringList{"ΠΥΚΝΟΔΟΜΗΜΕΝΟ", "ΑΡΑΙΟΔΟΜΗΜΕΝΟ"}
                                     << QStringList{"ΑΡΑΙΟΔΟΜΗΜΕΝΟ", "ΠΥΚΝΟΔΟΜΗΜΕΝΟ"};
    QTest::newRow("numbers before texts, unit on numbers only")
        << "artio_map" << QStringList{"Β", "200", "Α", "", "4000"}
        << QStringList{"200 m²", "4000 m²", "Α", "Β", "χωρίς τιμή"};
    QTest::newRow("only the empty value") << "far_map" << QStringList{""} << QStringList{"χωρίς τιμή"};
}

// The legend reads as a reader looks things up; the renderer's classes and fills stay as they
// were built, in the collection's order.
void TestLegend::readerOrder()
{
    QFETCH(QString, field);
    QFETCH(QStringList, values);
    QFETCH(QStringList, legend);
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    mapkit::Strings collected;
    for (const QString &v : values)
        collected.add(v);
    const std::unique_ptr<ZoneRenderer> zones = makeZoneRenderer(field, QStringLiteral("x"), collected);
    QVERIFY(zones);
    QCOMPARE(zones->valueCount(), int(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        QCOMPARE(zones->value(i), values[i].isEmpty() ? QStringLiteral("0") : values[i]);
        QCOMPARE(zones->symbol(i).color, mapkit::ValueRenderer::paletteColor(i));
    }
    const QVector<LegendEntry> lines = ZoneLegend::entries(*zones);
    QStringList texts;
    QSet<int> classes;
    for (const LegendEntry &e : lines) {
        texts << e.text;
        classes.insert(e.classIndex);
        QCOMPARE(e.color, zones->symbol(e.classIndex).color);
        QCOMPARE(e.text == ZoneLegend::noValueText(), values.at(e.classIndex).isEmpty());
    }
    QCOMPARE(texts, legend);
    QCOMPARE(classes.size(), int(values.size()));   // every class once
    QLocale::setDefault(QLocale::c());
}

// urbix-render --zone FIELD --legend prints the legend it draws: text, TAB, #rrggbb.
void TestLegend::renderTool()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path(), true);
    h.zones->chooseZone("luview");
    const QVector<LegendEntry> lines = ZoneLegend::entries(*shownZoneMap(h.map.layers()));
    QStringList expected;
    for (const LegendEntry &e : lines)
        expected << e.text + QLatin1Char('\t') + mapkit::colorFromBgr(e.color).name();

    const testsupport::ProgramRun run = testsupport::runProgram(
        testsupport::builtProgram(QStringLiteral("urbix-render")),
        {"--zone", "lu_map", "--legend", "--size", "400x400", "--out", dir.filePath("z.png"), dir.path()});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    QVERIFY(QFileInfo(dir.filePath("z.png")).size() > 0);

    // Without a zone map there is no legend to print.
    const testsupport::ProgramRun alone = testsupport::runProgram(
        testsupport::builtProgram(QStringLiteral("urbix-render")), {"--legend", "--out", dir.filePath("y.png"), dir.path()});
    QCOMPARE(alone.status, 2);
    QVERIFY(alone.err.contains("--legend wants --zone"));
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
