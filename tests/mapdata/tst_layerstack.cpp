// The load step of the main window: update date, the thirteen layers, the map-tip binding point,
// the region lists and the first extent.
#include "layerfixture.h"

#include "map/mapwidget.h"
#include "map/renderers.h"
#include "mapdata/datafiles.h"
#include "mapdata/layerstack.h"
#include "mapdata/planningdb.h"
#include "mapdata/regions.h"
#include "ui/messages.h"

#include "jetwriter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

namespace {

// The date box's text before loading. It has blanks around the colon, while a loaded date reads
// "Ενημέρωση:15/3/2024", so a test can tell an untouched box from a filled one.
const QString kDesignDate = QStringLiteral("Ενημέρωση : ");
const QString kChooserText = QStringLiteral("Επιλέξτε Περιοχή");

// The update date's message for a folder without urbixdb.mdb.
QString noDatabaseMessage(const QString &folder)
{
    // Built with updateDateFailedMessage, so a comparison with it checks the reason and the folder
    // that are reported, while updateDateFailure checks the wording itself.
    return updateDateFailedMessage(PlanningFailure(PlanningFailure::Reason::FileMissing, {}), folder);
}

// Writes urbixdb.mdb with one datadate row for each date. An empty list still gives the table,
// only without rows, which is the "no row" case of updateDateFailure. The file is saved last, so a
// failed table or row leaves none behind.
bool writeDatabase(const QString &folder, const std::vector<QDate> &dates)
{
    jet::Database db(jet::Format::Jet4);
    if (!db.addTable("datadate", {{"Date", jet::Type::DateTime}}))
        return false;
    for (const QDate &d : dates) {
        // The date is stored as the number of days since 30 December 1899, the zero day of this
        // date type: 15 March 2024 becomes 45366.0, midnight of that day.
        if (!db.addRow("datadate", {jet::DateTime{double(QDate(1899, 12, 30).daysTo(d))}}))
            return false;
    }
    return db.save(QDir(folder).filePath("urbixdb.mdb").toStdString());
}

// The main window's controls that the load step fills, with their design state.
struct Window
{
    mapkit::MapWidget map;
    QLineEdit date;
    QComboBox names;
    QListWidget codes;
    ScriptedMessages messages;

    // The 400 by 300 size matters to fullExtentShown, which expects an extent fitted to a 4:3 map.
    // The chooser must be made editable before its text is set, because a combo box that is not
    // editable has no line edit to hold it.
    Window()
    {
        map.resize(400, 300);
        date.setText(kDesignDate);
        names.setEditable(true);
        names.setEditText(kChooserText);
    }

    // The targets hold plain pointers into this Window, so the Window must outlive them. The add
    // and bindMapTip hooks are left unset here; the tests that need to step into the loading set
    // them on the returned copy.
    LayerStackTargets targets(const QString &folder)
    {
        LayerStackTargets t;
        t.map = &map;
        t.dataFolder = folder;
        t.messages = &messages;
        t.dateBox = &date;
        t.regionNames = &names;
        t.regionCodes = &codes;
        return t;
    }
};

QStringList layerNames(const mapkit::Layers &layers)
{
    QStringList names;
    for (int i = 0; i < layers.count(); ++i)
        names << layers.item(i)->name();
    return names;
}

// The layer names in the order the stack builds them, bottom to top.
QStringList tableNames()
{
    // Spelt out by hand, so that a change of order or name in the stack fails the tests. Two names
    // differ from their files: "details" is read from detail.shp and "rigmal" from rigma.shp.
    return {"akto", "land", "sea", "kx", "ot", "oikodom", "odoi", "train", "details", "rigmal",
            "notes", "ottxt", "per"};
}

} // namespace

// Qt Test runs initTestCase once before the other slots, and runs a test once for each row of its
// _data slot. The tests share the plan folder but build their own maps and controls, so none
// depends on what another has loaded.
class TestLayerStack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void allThirteenLayers();
    void colourAndLineOfRows();
    void blockNumberLabels();
    void detailsAndRigmalNames();
    void missingFileSkippedSilently_data();
    void missingFileSkippedSilently();
    void unreadableFileSkippedAndTold();
    void refusedLayer_data();
    void refusedLayer();
    void upperCaseFiles();
    void bigFilesLoadTheSame();
    void sharedReadingSameStack_data();
    void sharedReadingSameStack();
    void findDataFileOnlyInFolder_data();
    void findDataFileOnlyInFolder();
    void updateDateGreekShortForm();
    void updateDateFailure_data();
    void updateDateFailure();
    void loadStepOrder();
    void regionListsPaired();
    void fullExtentShown();

private:
    // Holds the shared plan and is removed with the test object. Tests that need a damaged,
    // partial or differently named plan write it to a folder of their own and leave this one
    // unchanged.
    QTemporaryDir mDir;
    QString mPlan;   // the full plan with its database
};

void TestLayerStack::initTestCase()
{
    // Sets the locale that default-constructed QLocale objects take, so that the result does not
    // hang on the language settings of the machine running the tests.
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    QVERIFY(mDir.isValid());
    mPlan = mDir.filePath("plan");
    QVERIFY(QDir().mkpath(mPlan));
    QVERIFY(fixture::writePlan(mPlan));
    // The single row is the date that updateDateGreekShortForm expects to see. With a database
    // present the update date gives no message, so tests on this plan can count the messages about
    // layers alone.
    QVERIFY(writeDatabase(mPlan, {QDate(2024, 3, 15)}));
}

void TestLayerStack::allThirteenLayers()
{
    Window w;
    const KeptLayer regions = loadLayerStack(w.targets(mPlan));
    const mapkit::Layers &layers = w.map.layers();

    QCOMPARE(layerNames(layers), tableNames());
    // Each layer is made from its own file, in the same order.
    for (int i = 0; i < layers.count(); ++i)
        QCOMPARE(QFileInfo(layers.item(i)->file()).fileName(), fixture::planFiles().at(i));
    QCOMPARE(layers.item(0)->name(), QStringLiteral("akto"));   // drawn first: at the bottom
    QCOMPARE(layers.item(12)->name(), QStringLiteral("per"));   // drawn last: on top
    QStringList shown;
    for (int i = 0; i < layers.count(); ++i) {
        if (layers.item(i)->visible())
            shown << layers.item(i)->name();
    }
    // All thirteen layers are in the map, but just these six start visible. The list also keeps
    // their drawing order, since it is gathered from the bottom up.
    QCOMPARE(shown, QStringList({"akto", "land", "sea", "kx", "ot", "details"}));
    QVERIFY(w.messages.shown().isEmpty());

    QVERIFY(regions.isInMap());
    // The kept regions layer must be the very object in the map, not a second layer read from the
    // same file.
    QCOMPARE(regions.get(), layers.item("per"));
}

void TestLayerStack::colourAndLineOfRows()
{
    Window w;
    loadLayerStack(w.targets(mPlan));
    const mapkit::Layers &layers = w.map.layers();
    const struct { const char *name; QColor color; } expected[] = {
        {"akto", QColor(128, 255, 255)}, {"land", QColor(204, 202, 170)},
        {"sea", QColor(128, 255, 255)},  {"kx", QColor(128, 128, 128)},
        {"ot", QColor(255, 255, 198)},   {"oikodom", QColor(255, 0, 0)},
        {"odoi", QColor(0, 0, 0)},       {"train", QColor(0, 0, 0)},
        {"details", QColor(0, 0, 0)},    {"rigmal", QColor(255, 0, 0)},
        {"notes", QColor(0, 0, 0)},      {"ottxt", QColor(0, 255, 255)},
        {"per", QColor(255, 0, 0)},
    };
    for (const auto &e : expected) {
        const mapkit::MapLayer *layer = layers.item(QString::fromLatin1(e.name));
        QVERIFY2(layer, e.name);
        QCOMPARE(layer->symbol().qcolor(), e.color);
    }
    QCOMPARE(layers.item("rigmal")->symbol().size, 4);
    // The stack sets no size for this row, so it is compared with a fresh Symbol and not with a
    // fixed number; the test holds if the default changes.
    QCOMPARE(layers.item("train")->symbol().size, mapkit::Symbol().size);
}

void TestLayerStack::blockNumberLabels()
{
    Window w;
    loadLayerStack(w.targets(mPlan));
    const mapkit::MapLayer *ottxt = w.map.layers().item("ottxt");
    QVERIFY(ottxt);
    QVERIFY(ottxt->renderer());
    QCOMPARE(ottxt->renderer()->kind(), mapkit::LayerRenderer::Kind::Label);
    // The cast is valid only because the kind was checked above: a failed QCOMPARE leaves the
    // function, so this line is not reached with another renderer.
    const auto *labels = static_cast<const mapkit::LabelRenderer *>(ottxt->renderer());
    QCOMPARE(labels->field(), QStringLiteral("otno"));
    QCOMPARE(labels->drawBackground(), false);
    QCOMPARE(labels->textSymbol(0).font.name, QStringLiteral("Arial"));
    QCOMPARE(labels->textSymbol(0).font.size, 8.0);
    QCOMPARE(labels->textSymbol(0).font.bold, mapkit::Font().bold);
    QCOMPARE(labels->textSymbol(0).color, mapkit::TextSymbol().color);   // not set
    // The symbol keeps red in the lowest byte: 0x00FFFF00 has blue FF, green FF and red 00, the
    // same colour that colourAndLineOfRows reads as QColor(0, 255, 255).
    QCOMPARE(ottxt->symbol().color, quint32(0x00FFFF00));
    // No other layer is labelled.
    for (int i = 0; i < w.map.layers().count(); ++i) {
        if (w.map.layers().item(i) != ottxt)
            QVERIFY(!w.map.layers().item(i)->renderer());
    }
}

void TestLayerStack::detailsAndRigmalNames()
{
    Window w;
    loadLayerStack(w.targets(mPlan));
    const mapkit::Layers &layers = w.map.layers();
    QVERIFY(layers.item("details"));
    QCOMPARE(QFileInfo(layers.item("details")->file()).fileName(), QStringLiteral("detail.shp"));
    QVERIFY(layers.item("rigmal"));
    QCOMPARE(QFileInfo(layers.item("rigmal")->file()).fileName(), QStringLiteral("rigma.shp"));
    QVERIFY(!layers.item("detail"));
    QVERIFY(!layers.item("rigma"));
}

void TestLayerStack::missingFileSkippedSilently_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("layer");
    QTest::newRow("notes") << "notes.shp" << "notes";
    QTest::newRow("blocks") << "ot.shp" << "ot";
    QTest::newRow("block numbers") << "ottxt.shp" << "ottxt";
    QTest::newRow("regions") << "per.shp" << "per";
    QTest::newRow("coast") << "akto.shp" << "akto";
}

void TestLayerStack::missingFileSkippedSilently()
{
    QFETCH(QString, file);
    QFETCH(QString, layer);
    QTemporaryDir dir;
    // The second argument lists the files to leave out of the plan, here the one named by the row.
    QVERIFY(fixture::writePlan(dir.path(), {file}));
    Window w;
    const KeptLayer regions = loadLayerStack(w.targets(dir.path()));

    QStringList expected = tableNames();
    expected.removeOne(layer);
    QCOMPARE(layerNames(w.map.layers()), expected);
    // No database here: the one message is the update date's, none for the missing layer.
    QCOMPARE(w.messages.texts(), QStringList{noDatabaseMessage(dir.path())});

    // The regions layer object is kept even when its file did not open.
    QVERIFY(regions);
    // For "per" the kept object exists but is neither in the map nor valid; for the other rows the
    // regions file is there, so both answers are true.
    QCOMPARE(regions.isInMap(), layer != "per");
    QCOMPARE(regions.get()->valid(), layer != "per");
}

void TestLayerStack::unreadableFileSkippedAndTold()
{
    QTemporaryDir dir;
    // The real odoi.shp is left out so that the text written below stands in its place: the file
    // is found, but cannot be read as a shapefile.
    QVERIFY(fixture::writePlan(dir.path(), {"odoi.shp"}));
    QFile broken(QDir(dir.path()).filePath("odoi.shp"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a shapefile");
    broken.close();
    // Without this database the update date would add a message of its own, and the count of one
    // below would no longer speak for the damaged file alone.
    QVERIFY(writeDatabase(dir.path(), {QDate(2020, 1, 2)}));

    Window w;
    loadLayerStack(w.targets(dir.path()));
    QCOMPARE(w.map.layers().count(), 12);
    QVERIFY(!w.map.layers().item("odoi"));
    // The other rows load; the user is told once, after the last row, of the damaged one.
    QCOMPARE(w.messages.shown().size(), 1);
    QVERIFY(w.messages.texts().first().contains(QStringLiteral("odoi (odoi.shp): δεν διαβάστηκε")));
}

void TestLayerStack::refusedLayer_data()
{
    QTest::addColumn<QString>("refused");
    QTest::newRow("named by the map") << "kx";
    QTest::newRow("named by the stack") << "odoi";
    QTest::newRow("block numbers") << "ottxt";
    QTest::newRow("regions") << "per";
}

void TestLayerStack::refusedLayer()
{
    QFETCH(QString, refused);
    Window w;
    LayerStackTargets t = w.targets(mPlan);
    QStringList offered;
    // Compared only in the "per" case, where the returned KeptLayer holds the layer. For the other
    // rows nothing here keeps the refused layer alive, so the pointer must not be followed.
    mapkit::MapLayer *refusedLayer = nullptr;
    // The hook gets the owning pointer by reference. Returning false without moving from it leaves
    // the layer with the loader, which is how a refused regions layer can still be kept; other
    // layers are passed on to the map's own add.
    t.add = [&](std::unique_ptr<mapkit::MapLayer> &layer) {
        offered << layer->name();
        if (layer->name() == refused) {
            refusedLayer = layer.get();
            return false;
        }
        return w.map.layers().add(layer);
    };
    const KeptLayer regions = loadLayerStack(t);

    QCOMPARE(offered, tableNames());   // every row is offered, the refused one included
    QCOMPARE(w.map.layers().count(), 12);
    QVERIFY(!w.map.layers().item(refused));
    QCOMPARE(w.messages.shown().size(), 1);
    const MessageRequest &m = w.messages.shown().first();
    QCOMPARE(m.text, QStringLiteral("Error adding MapLayer ") + refused);
    QCOMPARE(m.title, QStringLiteral("urbix"));
    QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    if (refused == "per") {
        QVERIFY(!regions.isInMap());
        QCOMPARE(regions.get(), refusedLayer);   // still alive, for the map tips
        QVERIFY(regions.get()->valid());
    } else {
        QVERIFY(regions.isInMap());
    }
}

void TestLayerStack::upperCaseFiles()
{
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path(), {}, true));
    QVERIFY(QFileInfo::exists(QDir(dir.path()).filePath("OT.SHP")));
    // The test needs a file system that tells upper from lower case. If ot.shp were found here as
    // well, the search for a differently written name would not be put to the test.
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath("ot.shp")));

    Window w;
    loadLayerStack(w.targets(dir.path()));
    // The names the program relies on, whatever the case of the files.
    QCOMPARE(layerNames(w.map.layers()), tableNames());
    // A count equal to the fixture's blocks shows that the records were read too, and not merely
    // that a layer of the right name was added.
    QCOMPARE(w.map.layers().item("ot")->recordCount(), int(fixture::blocks().size()));
    QVERIFY(w.map.layers().item("ottxt")->renderer());
}

void TestLayerStack::bigFilesLoadTheSame()
{
    // Files of several megabytes are read side by side; the stack must come out the same.
    QTemporaryDir dir;
    // Both files are left out first and then written as big polygons, so two large files are
    // loaded in the same run, one of them the regions layer.
    QVERIFY(fixture::writePlan(dir.path(), {"detail.shp", "per.shp"}));
    QVERIFY(fixture::writeBigPolygon(dir.path(), "detail.shp", 400000));
    QVERIFY(fixture::writeBigPolygon(dir.path(), "per.shp", 400000));
    // Guards the test itself: 4 << 20 is 4,194,304 bytes, and a smaller file would no longer stand
    // for the case of several megabytes.
    QVERIFY(QFileInfo(QDir(dir.path()).filePath("detail.shp")).size() > (qint64(4) << 20));
    Window w;
    LayerStackTargets t = w.targets(dir.path());
    // One big layer is refused and the other accepted, so both outcomes are covered for large
    // files. The hook sees the layer's name, "details", not the file's name, detail.shp.
    t.add = [&](std::unique_ptr<mapkit::MapLayer> &layer) {
        return layer->name() != "details" && w.map.layers().add(layer);
    };
    const KeptLayer regions = loadLayerStack(t);

    QStringList expected = tableNames();
    expected.removeOne("details");
    QCOMPARE(layerNames(w.map.layers()), expected);
    // The order counts: the date's message comes before the refusal, just as it does with small
    // files.
    QCOMPARE(w.messages.texts(), QStringList({noDatabaseMessage(dir.path()),
                                              QStringLiteral("Error adding MapLayer details")}));
    QVERIFY(regions.isInMap());
    QCOMPARE(regions.get()->recordCount(), 1);
    QCOMPARE(w.map.fullExtent(), mapkit::Rectangle(0, 0, 1000, 1000));
}

void TestLayerStack::sharedReadingSameStack_data()
{
    QTest::addColumn<QStringList>("left");     // files left out of the plan
    QTest::addColumn<QString>("broken");       // a file made unreadable
    QTest::addColumn<bool>("big");              // detail.shp of several megabytes (read on a thread)
    QTest::newRow("whole plan") << QStringList() << QString() << false;
    QTest::newRow("a layer left out") << QStringList({"train.shp"}) << QString() << false;
    QTest::newRow("a damaged layer") << QStringList() << QStringLiteral("odoi.shp") << false;
    // detail.shp is left out of the plan here because the test then writes the big file under that
    // name.
    QTest::newRow("a big layer") << QStringList({"detail.shp"}) << QString() << true;
}

// A second stack built from the layers of a first shares their features, reads nothing again
// and comes out as the first: names, order, colours, visibility and what the user is told.
void TestLayerStack::sharedReadingSameStack()
{
    QFETCH(QStringList, left);
    QFETCH(QString, broken);
    QFETCH(bool, big);
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path(), left));
    if (big)
        QVERIFY(fixture::writeBigPolygon(dir.path(), "detail.shp", 400000));
    if (!broken.isEmpty()) {
        QFile f(QDir(dir.path()).filePath(broken));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("this is not a shapefile");
    }
    // The first map must live through the second build, which takes its layers as the source of
    // the shared features.
    mapkit::MapWidget first, second;
    // Each build reports to its own recorder, so the two lists of messages can be compared at the
    // end.
    ScriptedMessages firstTold, secondTold;
    buildLayers(first.layers(), dir.path(), firstTold);
    buildLayers(second.layers(), dir.path(), secondTold, {}, &first.layers());

    const mapkit::Layers &a = first.layers(), &b = second.layers();
    // Comparing the names first also proves that the counts are equal, so that b.item(i) exists
    // for each i of the loop below.
    QCOMPARE(layerNames(b), layerNames(a));
    for (int i = 0; i < a.count(); ++i) {
        const mapkit::MapLayer &x = *a.item(i), &y = *b.item(i);
        // Checked before the comparison, since two null stores would also compare equal and would
        // pass as shared.
        QVERIFY(x.store());
        QCOMPARE(y.store().get(), x.store().get());   // the same features, not a copy
        QCOMPARE(y.file(), x.file());
        QCOMPARE(y.symbol().qcolor(), x.symbol().qcolor());
        QCOMPARE(y.symbol().size, x.symbol().size);
        QCOMPARE(y.visible(), x.visible());
        QCOMPARE(y.recordCount(), x.recordCount());
    }
    QCOMPARE(secondTold.texts(), firstTold.texts());
}

// An empty "found" means that no file may be returned. In the last row the file does exist under
// sub, yet a name with a path in it must not reach it.
void TestLayerStack::findDataFileOnlyInFolder_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << QStringList{"ot.shp"} << "ot.shp" << "ot.shp";
    QTest::newRow("upper") << QStringList{"OT.SHP"} << "ot.shp" << "OT.SHP";
    QTest::newRow("mixed") << QStringList{"Ot.Shp"} << "ot.shp" << "Ot.Shp";
    QTest::newRow("exact wins") << QStringList{"OT.SHP", "ot.shp"} << "ot.shp" << "ot.shp";
    QTest::newRow("sub-folder not searched") << QStringList{"sub/ot.shp"} << "ot.shp" << "";
    QTest::newRow("a folder is not a file") << QStringList{"ot.shp/x"} << "ot.shp" << "";
    QTest::newRow("other name") << QStringList{"ot.shx"} << "ot.shp" << "";
    QTest::newRow("no path in the name") << QStringList{"sub/ot.shp"} << "sub/ot.shp" << "";
}

void TestLayerStack::findDataFileOnlyInFolder()
{
    QFETCH(QStringList, present);
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QTemporaryDir dir;
    for (const QString &p : present) {
        const QString path = QDir(dir.path()).filePath(p);
        // Makes the parent folder of each entry. For "ot.shp/x" this creates a folder called
        // ot.shp, which the search must not take for the file.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        // Opening for writing is enough to create an empty file; the search goes by name, so the
        // content does not matter.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString result = findDataFile(dir.path(), asked);
    // The empty case is handled apart because filePath with an empty name gives the folder's own
    // path, not an empty string.
    QCOMPARE(result, found.isEmpty() ? QString() : QDir(dir.path()).filePath(found));
}

void TestLayerStack::updateDateGreekShortForm()
{
    Window w;
    QVERIFY(showUpdateDate(&w.date, mPlan, w.messages));
    // The new text replaces the whole design text, and day and month carry no leading zero: 15
    // March 2024 gives 15/3/2024, not 15/03/2024.
    QCOMPARE(w.date.text(), QStringLiteral("Ενημέρωση:15/3/2024"));
    QVERIFY(w.messages.shown().isEmpty());
}

void TestLayerStack::updateDateFailure_data()
{
    QTest::addColumn<QString>("database");   // "" none, "empty": datadate without a row, "text": not a database
    QTest::newRow("no database") << "";
    QTest::newRow("no row") << "empty";
    QTest::newRow("not a database") << "text";
}

void TestLayerStack::updateDateFailure()
{
    QFETCH(QString, database);
    QTemporaryDir dir;
    // An empty string matches neither branch, so the folder stays without a database for the first
    // row.
    if (database == "empty") {
        QVERIFY(writeDatabase(dir.path(), {}));
    } else if (database == "text") {
        QFile f(QDir(dir.path()).filePath("urbixdb.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    Window w;
    QVERIFY(!showUpdateDate(&w.date, dir.path(), w.messages));
    QCOMPARE(w.date.text(), kDesignDate);   // the design text stays
    QCOMPARE(w.messages.shown().size(), 1);
    // Only the start is compared, because what follows the colon depends on the reason for the
    // failure.
    QVERIFY(w.messages.texts().first().startsWith(
        QStringLiteral("Η ημερομηνία ενημέρωσης δεν διαβάστηκε από το αρχείο urbixdb.mdb: ")));
    QCOMPARE(w.messages.shown().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestLayerStack::loadStepOrder()
{
    // Without a database and with a refused layer: the date's message comes first, the map tip
    // is bound after the last layer and before the region lists.
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path()));
    Window w;
    LayerStackTargets t = w.targets(dir.path());
    t.add = [&](std::unique_ptr<mapkit::MapLayer> &layer) {
        // For "train" the && stops before the map's add is called, so the layer is not handed over
        // and the hook returns false.
        return layer->name() != "train" && w.map.layers().add(layer);
    };
    // Starts at -1, a value no count can have. Were namesAtBinding to start at 0, its check below
    // would pass even if the binding was never called.
    int layersAtBinding = -1;
    int namesAtBinding = -1;
    mapkit::MapLayer *bound = nullptr;
    KeptLayer taken;
    // The hook gets the kept layer by reference and may take it. The pointer is noted before the
    // move, since afterwards the loader's object is empty, and so is what loadLayerStack returns.
    t.bindMapTip = [&](KeptLayer &regions) {
        layersAtBinding = w.map.layers().count();
        namesAtBinding = w.names.count();
        bound = regions.get();
        taken = std::move(regions);
    };
    const KeptLayer left = loadLayerStack(t);

    QCOMPARE(w.messages.texts(),
             QStringList({noDatabaseMessage(dir.path()), QStringLiteral("Error adding MapLayer train")}));
    // Thirteen layers less the refused "train". With no names in the chooser yet and 28 after
    // loading, this places the binding between the last layer and the region lists.
    QCOMPARE(layersAtBinding, 12);
    QCOMPARE(namesAtBinding, 0);
    QCOMPARE(bound, w.map.layers().item("per"));
    QCOMPARE(taken.get(), bound);
    QVERIFY(!left);   // the binding took it
    QCOMPARE(w.names.count(), 28);
}

void TestLayerStack::regionListsPaired()
{
    Window w;
    loadLayerStack(w.targets(mPlan));
    QCOMPARE(w.names.count(), 28);
    QCOMPARE(w.codes.count(), 28);
    QCOMPARE(w.codes.item(0)->text(), QStringLiteral("300"));
    QCOMPARE(w.codes.item(27)->text(), QStringLiteral("331"));
    QStringList codes;
    for (int i = 0; i < w.codes.count(); ++i)
        codes << w.codes.item(i)->text();
    for (const char *absent : {"322", "323", "326", "329"})
        QVERIFY2(!codes.contains(absent), absent);
    QStringList expected;
    // The codes run without a gap from 300 to 321, which makes 22; the six added below bring them
    // to 28. The absent ones were checked apart so that a failure names the code.
    for (int code = 300; code <= 321; ++code)
        expected << QString::number(code);
    expected << "324" << "325" << "327" << "328" << "330" << "331";
    QCOMPARE(codes, expected);
    // Entry k of the chooser is the region whose code is entry k of the list.
    for (int i = 0; i < 28; ++i) {
        // Goes through the code and not through i, so the test does not assume that
        // planningRegions is in the order of the lists.
        const int index = planningRegionIndex(codes[i].toInt());
        QCOMPARE(w.names.itemText(i), planningRegions()[size_t(index)].displayName());
    }
    // The chooser keeps its design text, with no entry chosen.
    QCOMPARE(w.names.currentIndex(), -1);
    QCOMPARE(w.names.currentText(), kChooserText);
}

void TestLayerStack::fullExtentShown()
{
    Window w;
    loadLayerStack(w.targets(mPlan));
    const mapkit::Rectangle full = w.map.fullExtent();
    QCOMPARE(full, mapkit::Rectangle(0, 0, 1000, 1000));
    const mapkit::Rectangle shown = w.map.extent();
    QVERIFY(!shown.isNull());
    // Fitted to the 4:3 map around the plan's centre, the whole plan in view.
    QCOMPARE(shown.center().x, 500.0);
    QCOMPARE(shown.center().y, 500.0);
    // The plan is 1000 by 1000 and the map 400 by 300, so the height is the tight side and stays
    // 1000, while the width grows to about 1333 (1000 * 400 / 300).
    QCOMPARE(shown.height(), 1000.0);
    QVERIFY(shown.width() >= 1000.0);
}

// Creates the application object before the tests run, which the widgets in Window need.
QTEST_MAIN(TestLayerStack)
#include "tst_layerstack.moc"
