// The zone maps of the menu "thematic": the check marks, the renderer built afresh from the
// block records, the colours of "ot" and "kx", the redraw and the pointer, and the refusals.
#include "harness.h"

#include "map/maplayer.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

// Tests the choice of zone maps and of the plain drawing on a Harness, without the main window's
// menus. Each test writes a plan into its own temporary folder before it builds the Harness over
// it, then calls chooseZone(), choosePlain() or a switch. The outcome is read from several sides:
// the marks, the renderer and colours of the layers, the count of redraws, the pointer, the
// messages and single pixels of the map. Refused zone maps are checked to end in the plain
// drawing.
class TestZoneMaps : public QObject
{
    Q_OBJECT

private slots:
    void zoneEntry_data();
    void zoneEntry();
    void sameEntryRebuilds();
    void plainInPlainState();
    void kxColourInEachState();
    void noRecords();
    void hiddenBlocksShowTheirZoneMapLater();
    void pointerAfterZoneMap_data();
    void pointerAfterZoneMap();
    void refusal_data();
    void refusal();
    void refusalAfterZoneMap();
};

void TestZoneMaps::zoneEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("classes");
    // Classes in the order the records first give each text; the empty text becomes "0".
    QTest::newRow("perview") << "perview" << "per_map" << QStringList{"300", "301", "302"};
    // Block 812 gives "1,2" and 57 gives "0,8"; 58 repeats "1,2" and adds no class; the empty text
    // of 90 comes last as "0".
    QTest::newRow("farview") << "farview" << "far_map" << QStringList{"1,2", "0,8", "0"};
    QTest::newRow("artiovew all empty") << "artiovew" << "artio_map" << QStringList{"0"};
    // The empty text and a written "0" stay two classes, though both read "0": 812 gives the
    // first, 57 the second, 58 is empty again and adds none, and 90 gives "11". Joining them would
    // shift the later classes.
    QTest::newRow("icosview empty and 0") << "icosview" << "ipsos_map" << QStringList{"0", "0", "11"};
    QTest::newRow("kalview") << "kalview" << "cover_map" << QStringList{"60", "50", "70"};
    QTest::newRow("pyknoview") << "pyknoview" << "pykno_map"
                               << QStringList{"ΠΥΚΝΟΔΟΜΗΜΕΝΟ", "ΑΡΑΙΟΔΟΜΗΜΕΝΟ"};
    QTest::newRow("luview") << "luview" << "lu_map" << QStringList{"ΓΚ", "ΑΚ", "0", "ΤΑ"};
}

void TestZoneMaps::zoneEntry()
{
    QFETCH(QString, entry);
    QFETCH(QString, field);
    QFETCH(QStringList, classes);
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path());

    // The busy pointer during the redraw, over every window (the application's override cursor).
    QList<int> pointers, overrides;
    // Notes both pointers after each layer is drawn, while the redraw is still going on; once
    // chooseZone() has returned they are already reset.
    QObject::connect(&h.map, &mapkit::MapWidget::afterLayerDraw, [&](int) {
        pointers << h.map.mousePointer();
        const QCursor *c = QGuiApplication::overrideCursor();
        overrides << (c ? int(c->shape()) : -1);
    });
    h.zones->chooseZone(entry);
    // A layer drawn without an override cursor would have left -1 in the list. Two empty lists
    // would also be equal, so the check further down that pointers is not empty belongs to this
    // one.
    QCOMPARE(overrides, QList<int>(pointers.size(), int(Qt::WaitCursor)));
    QVERIFY(!QGuiApplication::overrideCursor());

    QCOMPARE(h.checkedThematic(), QStringList{entry});
    const auto *zones = dynamic_cast<const ZoneRenderer *>(h.layer("ot")->renderer());
    QVERIFY(zones);
    QCOMPARE(zones->field(), field);
    // The qualifier is needed: inside this class the plain name zoneEntry means the test function,
    // which hides the lookup function of the namespace.
    QCOMPARE(zones->caption(), QString::fromUtf8(urbix::zoneEntry(entry)->caption));
    QStringList values;
    for (int i = 0; i < zones->valueCount(); ++i)
        values << zones->value(i);
    QCOMPARE(values, classes);
    QCOMPARE(h.layer("kx")->symbol().color, 0x02AACACCu);
    QCOMPARE(h.layer("ot")->symbol().color, 0x02C6FFFFu);   // the layer's own colour stays
    // The new renderer and both colours must reach the screen in one redraw, not one for each
    // change.
    QCOMPARE(h.redraws, 1);
    QVERIFY(!pointers.isEmpty());
    QCOMPARE(pointers, QList<int>(pointers.size(), 11));
    QCOMPARE(h.map.mousePointer(), 0);
    QVERIFY(h.messages.shown().isEmpty());
    // Block 812, the first record, is in the first class's colour.
    QCOMPARE(h.colorAt(120, 120), classColor(0));
    // Nothing else changes: the switches and the other layers.
    QVERIFY(h.marks.isChecked("viewot"));
    QVERIFY(!h.layer("ottxt")->visible());
}

void TestZoneMaps::sameEntryRebuilds()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path());
    h.zones->chooseZone("farview");
    // Spoil the renderer: choosing the entry again must build it anew from the records.
    auto *zones = dynamic_cast<ZoneRenderer *>(h.layer("ot")->renderer());
    QVERIFY(zones);
    // After this the renderer holds one class with a wrong text, so the three classes and the
    // "1,2" expected below can only come from a new reading of the records.
    zones->setValue(0, "spoilt");
    zones->setValueCount(1);
    h.zones->chooseZone("farview");
    // Fetched again because the layer may now hold another renderer object; the earlier pointer
    // must not be used after the second choice.
    zones = dynamic_cast<ZoneRenderer *>(h.layer("ot")->renderer());
    QVERIFY(zones);
    QCOMPARE(zones->valueCount(), 3);
    QCOMPARE(zones->value(0), QStringLiteral("1,2"));
    QCOMPARE(h.redraws, 2);
    QCOMPARE(h.checkedThematic(), QStringList{"farview"});
    QCOMPARE(h.colorAt(120, 120), classColor(0));
}

void TestZoneMaps::plainInPlainState()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path());
    // Both colours are spoilt first, so the test shows that choosePlain() sets them itself and
    // does not merely find them right.
    h.layer("ot")->symbol().color = 0;
    h.layer("kx")->symbol().color = 0;
    h.map.setMousePointer(53);
    h.zones->choosePlain();
    QCOMPARE(h.checkedThematic(), QStringList{"thematicnone"});
    QVERIFY(!h.layer("ot")->renderer());
    QCOMPARE(h.layer("ot")->symbol().color, 0x02C6FFFFu);
    QCOMPARE(h.layer("kx")->symbol().color, 0x00808080u);
    // Choosing the plain drawing while it is already shown still redraws the map once.
    QCOMPARE(h.redraws, 1);
    QCOMPARE(h.map.mousePointer(), 53);   // not touched
    QCOMPARE(h.colorAt(120, 120), QColor(255, 255, 198));
}

void TestZoneMaps::kxColourInEachState()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path());
    // kx shows at 95, 95 (around block 812), grey at first.
    QCOMPARE(h.layer("kx")->symbol().color, 0x00808080u);
    QCOMPARE(h.colorAt(95, 150), QColor(128, 128, 128));
    h.zones->chooseZone("perview");
    QCOMPARE(h.layer("kx")->symbol().color, 0x02AACACCu);
    // The lowest byte of the colour value is red: 0x02AACACC gives CC, CA, AA, that is 204, 202,
    // 170. The top byte 02 does not show in the pixel.
    QCOMPARE(h.colorAt(95, 150), QColor(204, 202, 170));
    h.zones->chooseZone("luview");
    // Going from one zone map straight to another must keep the zone colour of kx; only the plain
    // drawing brings the grey back.
    QCOMPARE(h.layer("kx")->symbol().color, 0x02AACACCu);
    h.zones->choosePlain();
    QCOMPARE(h.layer("kx")->symbol().color, 0x00808080u);
    QCOMPARE(h.colorAt(95, 150), QColor(128, 128, 128));
}

void TestZoneMaps::noRecords()
{
    QTemporaryDir dir;
    // The plan is written without its blocks, then ot.shp is added with all zone fields but no
    // box. The layer therefore exists and has the field, and only the records are lacking.
    QVERIFY(zonefixture::writeZonePlan(dir.path(), {"ot.shp"}));
    QVERIFY(zonefixture::writeZoneBlocks(dir.path(), {}, zonefixture::zoneFields(), {}));
    Harness h(dir.path());
    QVERIFY(h.layer("ot"));
    h.zones->chooseZone("farview");
    const auto *zones = dynamic_cast<const ZoneRenderer *>(h.layer("ot")->renderer());
    QVERIFY(zones);
    // No records is not a refusal: the renderer is there with no classes, the entry keeps its mark
    // and no message is shown.
    QCOMPARE(zones->valueCount(), 0);
    QCOMPARE(h.checkedThematic(), QStringList{"farview"});
    QVERIFY(h.messages.shown().isEmpty());
    QCOMPARE(h.map.mousePointer(), 0);
}

void TestZoneMaps::hiddenBlocksShowTheirZoneMapLater()
{
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path());
    h.switches->toggle("viewot");
    QVERIFY(!h.layer("ot")->visible());
    h.zones->chooseZone("farview");
    QVERIFY(dynamic_cast<const ZoneRenderer *>(h.layer("ot")->renderer()));
    QVERIFY(!h.layer("ot")->visible());
    QCOMPARE(h.colorAt(120, 120), QColor(204, 202, 170));   // the land, no block
    // Showing the blocks again is enough; the renderer made while they were hidden is used without
    // choosing the zone a second time.
    h.switches->toggle("viewot");
    QCOMPARE(h.colorAt(120, 120), classColor(0));
}

void TestZoneMaps::pointerAfterZoneMap_data()
{
    QTest::addColumn<int>("toolPointer");
    QTest::newRow("no tool") << 0;
    QTest::newRow("ZoomIn") << 51;
    QTest::newRow("ZoomOut") << 52;
    QTest::newRow("Pan") << 53;
}

// Whatever pointer was set before, a zone map leaves 0 behind; the earlier value is not restored.
// Choosing the plain drawing differs, as plainInPlainState() shows.
void TestZoneMaps::pointerAfterZoneMap()
{
    QFETCH(int, toolPointer);
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path()));
    Harness h(dir.path());
    h.map.setMousePointer(toolPointer);
    h.zones->chooseZone("kalview");
    QCOMPARE(h.map.mousePointer(), 0);
}

void TestZoneMaps::refusal_data()
{
    QTest::addColumn<QStringList>("skip");
    QTest::addColumn<int>("blocks");          // 0: the zone plan's own ot.shp
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    // Leaves out the last field, lu_map, which is the one that "luview" needs.
    const QStringList noLu = zonefixture::zoneFields().mid(0, 6);
    // With -1, refusal() neither writes blocks of its own nor looks for the colour of a block,
    // since there is no ot layer at all.
    QTest::newRow("no ot") << QStringList{"ot.shp"} << -1 << QStringList() << "farview"
                           << "Ο θεματικός χάρτης δεν μπορεί να σχηματιστεί: το επίπεδο ot δεν "
                              "υπάρχει στον χάρτη.";
    QTest::newRow("no kx") << QStringList{"kx.shp"} << 0 << QStringList() << "farview"
                           << "Ο θεματικός χάρτης δεν μπορεί να σχηματιστεί: το επίπεδο kx δεν "
                              "υπάρχει στον χάρτη.";
    QTest::newRow("no field") << QStringList() << 4 << noLu << "luview"
                              << "Ο θεματικός χάρτης δεν μπορεί να σχηματιστεί: τα οικοδομικά "
                                 "τετράγωνα δεν έχουν το πεδίο lu_map.";
    // One value more than the 32.767 allowed: block 0 has "1,2" and the others "1" to "32767",
    // which makes 32768 different texts.
    QTest::newRow("too many values") << QStringList() << 32768 << QStringList{"far_map"} << "farview"
                                     << "Ο θεματικός χάρτης δεν μπορεί να σχηματιστεί: το πεδίο "
                                        "far_map έχει περισσότερες από 32.767 διαφορετικές τιμές.";
}

void TestZoneMaps::refusal()
{
    QFETCH(QStringList, skip);
    QFETCH(int, blocks);
    QFETCH(QStringList, fields);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QStringList without = skip;
    // The plan's own ot.shp is left out here because the test writes its own below.
    if (blocks > 0)
        without << "ot.shp";
    QVERIFY(zonefixture::writeZonePlan(dir.path(), without));
    if (blocks > 0) {
        // Blocks in rows of 200 small squares, each with its own value in every field.
        std::vector<fixture::Box> boxes;
        std::vector<QStringList> rows;
        for (int i = 0; i < blocks; ++i) {
            // Squares of side 1 stand 2 apart, so they never touch: block 201 is the second in the
            // second row, with its corner at 102, 102.
            const double x = 100 + (i % 200) * 2.0, y = 100 + (i / 200) * 2.0;
            boxes.push_back({x, y, x + 1, y + 1});
            rows.push_back(QStringList(fields.size(), QString::number(i)));
        }
        // Gives the first block a text with a decimal comma; as no other block has it, the number
        // of different values stays the same.
        rows[0] = QStringList(fields.size(), QStringLiteral("1,2"));
        QVERIFY(zonefixture::writeZoneBlocks(dir.path(), boxes, fields, rows));
    }
    Harness h(dir.path());
    QCOMPARE(bool(h.layer("ot")), !skip.contains("ot.shp"));
    h.map.setMousePointer(51);
    h.zones->chooseZone(entry);

    // Compares the whole list, so a second message for the same refusal would fail too.
    QCOMPARE(h.messages.texts(), QStringList{message});
    const MessageRequest &box = h.messages.shown().first();
    QCOMPARE(box.title, QStringLiteral("urbix"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The plain drawing, drawn.
    QCOMPARE(h.checkedThematic(), QStringList{"thematicnone"});
    // In the rows without ot or without kx that layer is null, and only the remaining one can be
    // checked for its plain colour.
    if (mapkit::MapLayer *ot = h.layer("ot")) {
        QVERIFY(!ot->renderer());
        QCOMPARE(ot->symbol().color, 0x02C6FFFFu);
    }
    if (mapkit::MapLayer *kx = h.layer("kx"))
        QCOMPARE(kx->symbol().color, 0x00808080u);
    QCOMPARE(h.redraws, 1);
    // The pointer was set to 51 before the choice, so a refused zone map resets it just as a
    // finished one does.
    QCOMPARE(h.map.mousePointer(), 0);
    QCOMPARE(h.colorAt(50, 50), QColor(204, 202, 170));
    // Only the plan's own blocks are known to cover this point; the four squares of the "no field"
    // row, for example, end at x 107.
    if (h.layer("ot") && blocks == 0)
        QCOMPARE(h.colorAt(120, 120), QColor(255, 255, 198));
}

void TestZoneMaps::refusalAfterZoneMap()
{
    // A zone map that cannot be made replaces the one shown by the plain drawing, so that the
    // marks and the map agree.
    QTemporaryDir dir;
    QVERIFY(zonefixture::writeZonePlan(dir.path(), {"ot.shp"}));
    // One block with six fields. The row still has seven texts, but writeZoneBlocks() stops at the
    // shorter of the two lists, so the lu_map text is not written.
    QVERIFY(zonefixture::writeZoneBlocks(dir.path(), {{100, 100, 200, 200}},
                                         zonefixture::zoneFields().mid(0, 6),
                                         {zonefixture::zoneRows()[0]}));
    Harness h(dir.path());
    h.zones->chooseZone("farview");
    QVERIFY(h.layer("ot")->renderer());
    h.zones->chooseZone("luview");
    // The list has not been cleared since the start, so this one message is the refusal of
    // "luview", and "farview" went through without any.
    QCOMPARE(h.messages.shown().size(), 1);
    QCOMPARE(h.checkedThematic(), QStringList{"thematicnone"});
    QVERIFY(!h.layer("ot")->renderer());
    QCOMPARE(h.layer("kx")->symbol().color, 0x00808080u);
    QCOMPARE(h.colorAt(120, 120), QColor(255, 255, 198));
}

QTEST_MAIN(TestZoneMaps)
#include "tst_zonemaps.moc"
