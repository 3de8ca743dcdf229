// The two menus in the main window: a click on an entry reaches its handler with the mark as it
// was before the click, so the marks always tell the state; the captions; the pointer of a
// pressed tool after a zone map.
#include "zonefixture.h"

#include "map/maplayer.h"
#include "map/mapwidget.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "thematic/referencelayers.h"
#include "thematic/zonemaps.h"
#include "ui/messages.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;

// Clicks entries of the main window's menus and compares the marks, the captions, the map's layers
// and the mouse pointer with what is expected. initTestCase() writes one plan folder for the whole
// run. Around each test function and each data row, init() loads and shows a new window over that
// folder and cleanup() deletes it. The helpers click() and checkedThematic() work on that current
// window, so they need init() to have run. The zone, switch and pointer tests click through them
// and then read the layers or the map widget directly.
class TestThematicMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void captions();
    void zoneClicksKeepOneMark_data();
    void zoneClicksKeepOneMark();
    void switchClicksMatchTheLayers();
    void pointerOfAPressedTool_data();
    void pointerOfAPressedTool();

private:
    QStringList checkedThematic() const;
    void click(const QString &entry);

    QTemporaryDir mDir;
    ScriptedMessages mMessages;
    // Reads null once cleanup() has deleted the window, so no stale pointer stays between two
    // rows.
    QPointer<MainWindow> mWindow;
};

void TestThematicMenu::initTestCase()
{
    QVERIFY(zonefixture::writeZonePlan(mDir.path()));
}

void TestThematicMenu::init()
{
    mWindow = new MainWindow(mDir.path(), mMessages);
    mWindow->load();
    mMessages.clear();   // the plan has no database: the update date is not read
    mWindow->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
}

void TestThematicMenu::cleanup()
{
    delete mWindow;
}

// Gives the object names of all marked entries in menu order, so a comparison with a one-entry
// list also fails when a second entry is marked or none is.
QStringList TestThematicMenu::checkedThematic() const
{
    QStringList on;
    for (QAction *a : mWindow->menuAction("thematic")->menu()->actions()) {
        if (a->isChecked())
            on << a->objectName();
    }
    return on;
}

// What a click on the entry in its menu does: Qt's own activation of the action.
void TestThematicMenu::click(const QString &entry)
{
    QAction *action = mWindow->menuAction(entry);
    QVERIFY(action);
    action->activate(QAction::Trigger);
}

void TestThematicMenu::captions()
{
    for (const ZoneEntry &e : zoneEntries())
        QCOMPARE(menuCaption(mWindow->menuAction(QLatin1String(e.name))), QString::fromUtf8(e.caption));
    for (const ReferenceEntry &e : referenceEntries()) {
        QCOMPARE(menuCaption(mWindow->menuAction(QLatin1String(e.name))), QString::fromUtf8(e.caption));
        QCOMPARE(mWindow->menuAction(QLatin1String(e.name))->isChecked(), e.onAtStart);
    }
}

void TestThematicMenu::zoneClicksKeepOneMark_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("zoneMap");
    // No zone was chosen before this click, so it checks that choosing the entry already in force
    // does not take its mark away.
    QTest::newRow("plain again") << QStringList{"thematicnone"} << "thematicnone" << false;
    QTest::newRow("one zone") << QStringList{"farview"} << "farview" << true;
    QTest::newRow("the same zone twice") << QStringList{"farview", "farview"} << "farview" << true;
    QTest::newRow("every zone in turn")
        << QStringList{"perview", "farview", "artiovew", "icosview", "kalview", "pyknoview", "luview"}
        << "luview" << true;
    QTest::newRow("zone then plain twice")
        << QStringList{"kalview", "thematicnone", "thematicnone"} << "thematicnone" << false;
}

void TestThematicMenu::zoneClicksKeepOneMark()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, checked);
    QFETCH(bool, zoneMap);
    for (const QString &entry : clicks) {
        click(entry);
        // Checked after each click, not just at the end, so a mark left behind halfway through the
        // sequence is caught.
        QCOMPARE(checkedThematic(), QStringList{entry});
    }
    QCOMPARE(checkedThematic(), QStringList{checked});
    mapkit::MapLayer *ot = mWindow->mapWidget()->layers().item("ot");
    // The cast gives null for a layer without a renderer as well as for another kind of renderer;
    // both count as "no zone map" below.
    const auto *zones = dynamic_cast<const ZoneRenderer *>(ot->renderer());
    QCOMPARE(bool(zones), zoneMap);
    if (zones)
        QCOMPARE(zones->field(), QString::fromLatin1(zoneEntry(checked)->field));
    // init() cleared the list after loading, so this covers the showing of the window and every
    // click.
    QVERIFY(mMessages.shown().isEmpty());
}

void TestThematicMenu::switchClicksMatchTheLayers()
{
    mapkit::Layers &layers = mWindow->mapWidget()->layers();
    // The first round turns each entry away from its start state and the second brings it back: an
    // entry with onAtStart true must be off after round 0 and on after round 1.
    for (int round = 0; round < 2; ++round) {
        for (const ReferenceEntry &e : referenceEntries()) {
            const QString name = QLatin1String(e.name);
            click(name);
            const bool on = round == 0 ? !e.onAtStart : e.onAtStart;
            QCOMPARE(mWindow->menuAction(name)->isChecked(), on);
            for (const char *layer : e.layers) {
                // An entry's layer list may hold null places, which name no layer.
                if (layer)
                    QCOMPARE(layers.item(QLatin1String(layer))->visible(), on);
            }
        }
    }
    // "Οικοδομικά τετράγωνα" carries its mark again, with the blocks shown.
    QVERIFY(mWindow->menuAction("viewot")->isChecked());
    QVERIFY(layers.item("ot")->visible());
    QCOMPARE(checkedThematic(), QStringList{"thematicnone"});
}

void TestThematicMenu::pointerOfAPressedTool_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("toolPointer");
    QTest::newRow("ZoomIn") << "ZoomIn" << 51;
    QTest::newRow("ZoomOut") << "ZoomOut" << 52;
    QTest::newRow("Pan") << "Pan" << 53;
    // This tool has the pointer 0 from the start, so for it the zone map must leave the value as
    // it is.
    QTest::newRow("Find") << "Find" << 0;
}

void TestThematicMenu::pointerOfAPressedTool()
{
    QFETCH(QString, tool);
    QFETCH(int, toolPointer);
    mWindow->toolAction(tool)->trigger();
    QCOMPARE(mWindow->mapWidget()->mousePointer(), toolPointer);
    click("icosview");
    // The zone map puts the pointer back to 0 while the tool stays pressed: after Pan it goes from
    // 53 to 0, yet the Pan action is still checked.
    QCOMPARE(mWindow->mapWidget()->mousePointer(), 0);
    QVERIFY(mWindow->toolAction(tool)->isChecked());
}

QTEST_MAIN(TestThematicMenu)
#include "tst_thematicmenu.moc"
