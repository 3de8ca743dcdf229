// The switches of the menu "mapleg": each entry's mark and layers flip together, the block
// numbers are built anew on every switch-on, and a missing layer is skipped.
#include "harness.h"

#include "map/maplayer.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

// Clicks the entries of ReferenceLayers on a Harness map and compares the marks, layer visibility,
// redraw count and drawn picture with what each click should give. The table-driven tests click
// twice, so they cover the start state, its opposite and the way back. Each row writes its own
// temporary plan and builds its own Harness, so no state passes between rows. The plan must be
// written first, because the Harness constructor loads the layers from that folder.
class TestReferenceLayers : public QObject
{
    Q_OBJECT

private slots:
    void twiceReturnsToStart_data();
    void twiceReturnsToStart();
    void blocksOffKeepTheirZoneMap();
    void blockNumbers();
    void missingLayerSkipped_data();
    void missingLayerSkipped();
};

// onAtStart is the expected value after the second click and its opposite after the first. An
// entry with several layers must move them as one.
void TestReferenceLayers::twiceReturnsToStart_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("layers");
    QTest::addColumn<bool>("onAtStart");
    QTest::newRow("viewot") << "viewot" << QStringList{"ot", "kx", "details"} << true;
    QTest::newRow("viewoikodom") << "viewoikodom" << QStringList{"oikodom"} << false;
    QTest::newRow("viewotno") << "viewotno" << QStringList{"ottxt"} << false;
    QTest::newRow("viewodoi: streets and landmarks together") << "viewodoi"
                                                              << QStringList{"odoi", "notes"} << false;
    QTest::newRow("rigma") << "rigma" << QStringList{"rigmal"} << false;
    QTest::newRow("trainmenu") << "trainmenu" << QStringList{"train"} << false;
}

void TestReferenceLayers::twiceReturnsToStart()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, layers);
    QFETCH(bool, onAtStart);
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path());
    // A pointer other than 0, because choosing a zone map sets 0: a switch that did the same would
    // show up below.
    h.map.setMousePointer(52);
    const mapkit::Rectangle extent = h.map.extent();
    // The visibility of the layers outside this entry is recorded before the first click, as they
    // do not all start alike.
    QStringList otherLayers;
    QList<bool> otherVisible;
    for (int i = 0; i < h.map.layers().count(); ++i) {
        const mapkit::MapLayer *l = h.map.layers().item(i);
        if (!layers.contains(l->name())) {
            otherLayers << l->name();
            otherVisible << l->visible();
        }
    }

    for (int click = 1; click <= 2; ++click) {
        // For "viewot", on at the start, click 1 expects false and click 2 true; for "rigma" it is
        // the other way round.
        const bool on = click == 1 ? !onAtStart : onAtStart;
        h.switches->toggle(entry);
        QCOMPARE(h.marks.isChecked(entry), on);
        for (const QString &name : layers)
            QCOMPARE(h.layer(name)->visible(), on);
        // One redraw per click, however many layers the entry moves: "viewot" hides three layers
        // and still counts 1.
        QCOMPARE(h.redraws, click);
        // Nothing else: the other marks and layers, the zone state, the extent, the pointer.
        for (const ReferenceEntry &e : referenceEntries()) {
            if (QLatin1String(e.name) != entry)
                QCOMPARE(h.marks.isChecked(QLatin1String(e.name)), e.onAtStart);
        }
        for (int i = 0; i < otherLayers.size(); ++i)
            QCOMPARE(h.layer(otherLayers[i])->visible(), otherVisible[i]);
        QCOMPARE(h.checkedThematic(), QStringList{"thematicnone"});
        // Hiding "kx" must not recolour it; its colour belongs to the zone maps, and this grey is
        // the one of the plain drawing.
        QCOMPARE(h.layer("kx")->symbol().color, 0x00808080u);
        QCOMPARE(h.map.extent(), extent);
        QCOMPARE(h.map.mousePointer(), 52);
    }
}

// Switching the blocks off hides the layer and leaves its renderer alone, so switching them on
// brings the zone map back without choosing it again.
void TestReferenceLayers::blocksOffKeepTheirZoneMap()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path());
    h.zones->chooseZone("perview");
    const mapkit::LayerRenderer *zones = h.layer("ot")->renderer();
    QVERIFY(zones);
    h.switches->toggle("viewot");
    // The same address as before the click: the renderer was neither removed nor built anew.
    QCOMPARE(h.layer("ot")->renderer(), zones);
    QCOMPARE(h.checkedThematic(), QStringList{"perview"});
    h.switches->toggle("viewot");
    QCOMPARE(h.layer("ot")->renderer(), zones);
    QCOMPARE(h.colorAt(120, 120), classColor(0));
}

void TestReferenceLayers::blockNumbers()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path());
    mapkit::MapLayer *numbers = h.layer("ottxt");
    // The labels prepared at start-up: "Arial" 8 pt.
    const auto *start = dynamic_cast<const mapkit::LabelRenderer *>(numbers->renderer());
    QVERIFY(start);
    QCOMPARE(start->textSymbol(0).font.size, 8.0);
    // Spoils the colour, so that the value checked after the click can only come from the switch
    // itself.
    numbers->symbol().color = 0;

    h.switches->toggle("viewotno");
    const auto *first = dynamic_cast<const mapkit::LabelRenderer *>(numbers->renderer());
    QVERIFY(first);
    QCOMPARE(first->field(), QStringLiteral("otno"));
    QVERIFY(!first->drawBackground());
    QCOMPARE(first->textSymbol(0).font.name, QStringLiteral("Arial Greek"));
    // Differs from the 8 points of the start-up labels, which shows that the switch replaced them
    // instead of just showing the layer.
    QCOMPARE(first->textSymbol(0).font.size, mapkit::Font::DefaultSize);
    QCOMPARE(first->textSymbol(0).font.bold, false);
    QCOMPARE(numbers->symbol().color, 0x00FFFF00u);
    QVERIFY(numbers->visible());
    // Hash and picture are kept by value, because the next switch-on replaces the renderer and
    // first must not be read after that.
    const quint64 firstState = first->stateHash();
    const QImage firstPicture = h.map.picture();

    // Off: hidden, the labels stay on the layer.
    h.switches->toggle("viewotno");
    QVERIFY(!numbers->visible());
    // The cast gives both sides of the comparison the same base pointer type.
    QCOMPARE(numbers->renderer(), static_cast<const mapkit::LayerRenderer *>(first));
    QVERIFY(h.map.picture() != firstPicture);

    // On again: fresh labels of the same settings, the same picture.
    dynamic_cast<mapkit::LabelRenderer *>(numbers->renderer())->textSymbol(0).font.size = 30;
    h.switches->toggle("viewotno");
    const auto *again = dynamic_cast<const mapkit::LabelRenderer *>(numbers->renderer());
    QVERIFY(again);
    // Equal to the first hash only if the size 30 set above is gone, so a switch-on that reused
    // the old labels would fail here.
    QCOMPARE(again->stateHash(), firstState);
    QCOMPARE(h.map.picture(), firstPicture);
}

void TestReferenceLayers::missingLayerSkipped_data()
{
    QTest::addColumn<QString>("missingFile");
    QTest::addColumn<QString>("entry");
    // May be empty, when the missing layer is the only one of the entry; then the mark, the
    // redraws and the silence are what is left to check.
    QTest::addColumn<QStringList>("present");   // the entry's layers that are in the map
    QTest::newRow("no notes") << "notes.shp" << "viewodoi" << QStringList{"odoi"};
    QTest::newRow("no ottxt") << "ottxt.shp" << "viewotno" << QStringList();
    QTest::newRow("no kx") << "kx.shp" << "viewot" << QStringList{"ot", "details"};
    QTest::newRow("no train") << "train.shp" << "trainmenu" << QStringList();
}

void TestReferenceLayers::missingLayerSkipped()
{
    QFETCH(QString, missingFile);
    QFETCH(QString, entry);
    QFETCH(QStringList, present);
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path(), {missingFile}));
    Harness h(dir.path());
    // The start state is read from the marks, since the rows do not carry it.
    const bool start = h.marks.isChecked(entry);
    for (int click = 1; click <= 2; ++click) {
        h.switches->toggle(entry);
        const bool on = click == 1 ? !start : start;
        QCOMPARE(h.marks.isChecked(entry), on);
        for (const QString &name : present)
            QCOMPARE(h.layer(name)->visible(), on);
        QCOMPARE(h.redraws, click);
    }
    // A missing layer is passed over silently here, unlike in the zone maps, which refuse with a
    // message.
    QVERIFY(h.messages.shown().isEmpty());
}

QTEST_MAIN(TestReferenceLayers)
#include "tst_referencelayers.moc"
