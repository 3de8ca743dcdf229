/*
 * Drives the real main window through its menus, keys, toolbar and sizes, and checks it against
 * fixed tables of names, captions and pixels. A new window is built, loaded and shown before every
 * test and data row and deleted after it, so check marks, focus and sizes changed by one never
 * reach the next. Tests that send keys first wait until the window is active, as focus and
 * shortcuts depend on it. What passes through the event loop or the window manager is awaited with
 * the QTRY macros; what Qt does within the call is compared at once.
 */
#include "report/reportwindows.h"
#include "shell/maintoolbar.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "shell/windowplacement.h"
#include "ui/messages.h"
#include "windows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QtTest>

using namespace urbix;

// The entries are looked up by object name, so those names are part of what the tests hold fixed.
// A new menu entry needs a row in menuEntries_data() and a new count in menuBarOrder().
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void menuEntries_data();
    void menuEntries();
    void menuBarOrder();
    void menuKeys_data();
    void menuKeys();
    void uniqueMnemonics();
    void entriesByLetter();
    void startCheckMarks();
    void tabOrder();
    void hiddenControls();
    void layout_data();
    void layout();
    void normalSize();

private:
    // One object for the whole run, handed to each window and its reports. As a member it outlives
    // them all.
    ScriptedMessages mMessages;
    // Becomes null by itself when the window is deleted, so it does not dangle between cleanup()
    // and the next init().
    QPointer<MainWindow> mWindow;
};

// Qt Test calls this before each test function and again before each of its data rows. If a check
// in it fails, that test is not run.
void TestMainWindow::init()
{
    // The reports are made first because the window takes them over: after the move it owns them
    // and they go with it.
    auto reports = std::make_unique<ReportWindows>(QStringLiteral("plan"), mMessages);
    mWindow = new MainWindow(QStringLiteral("plan"), mMessages, std::move(reports));
    // Loading comes before showing, as in hiddenControls(), which expects the region codes to be
    // there already.
    mWindow->load();
    mWindow->showAtStart();
    // Geometry is only dependable once the window is on the screen, and several tests read it
    // straight away.
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
}

// Called after each test and row, failed ones included, so a menu or window left open by a failure
// does not disturb the next.
void TestMainWindow::cleanup()
{
    deleteAllWindows();
}

// Qt's key code for a Greek letter is the Unicode number of its capital, hence the casts: 0x03A7
// is Χ. The first three rows only open a menu; the last two go on to choose an entry in it.
void TestMainWindow::menuKeys_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("menu");          // the menu that opens
    QTest::addColumn<QKeyCombination>("entry"); // then pressed in it; Key_unknown: nothing
    QTest::addColumn<QString>("flipped");       // the entry whose check mark that flips
    // Key_unknown stands for "no second key" and makes menuKeys() stop once the menu is open.
    const QKeyCombination none(Qt::Key_unknown);
    QTest::newRow("Alt+Χ") << QKeyCombination(Qt::AltModifier, Qt::Key(0x03A7)) << "mapleg" << none << "";
    QTest::newRow("Alt+Θ") << QKeyCombination(Qt::AltModifier, Qt::Key(0x0398)) << "thematic" << none << "";
    QTest::newRow("F10") << QKeyCombination(Qt::Key_F10) << "mapleg" << none << "";
    QTest::newRow("Alt+Χ, Π") << QKeyCombination(Qt::AltModifier, Qt::Key(0x03A7)) << "mapleg"
                              << QKeyCombination(Qt::Key(0x03A0)) << "viewoikodom";
    QTest::newRow("F10, Σ") << QKeyCombination(Qt::Key_F10) << "mapleg"
                            << QKeyCombination(Qt::Key(0x03A3)) << "trainmenu";
}

// The menus answer the keyboard: Alt and the underlined letter, or F10, open a menu; a letter
// then chooses its entry. The captions stay as they are.
void TestMainWindow::menuKeys()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, menu);
    QFETCH(QKeyCombination, entry);
    QFETCH(QString, flipped);
    mWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mWindow));
    // Taken by name before the key is sent, so that the check can tell this menu from the other
    // one.
    QMenu *opened = mWindow->menuAction(menu)->menu();
    QVERIFY(!opened->isVisible());
    // The rows without an entry have no name to look up, so the action is not asked for there.
    const bool before = flipped.isEmpty() ? false : mWindow->menuAction(flipped)->isChecked();
    // As the keyboard sends it: a Greek letter carries its text.
    const auto textOf = [](Qt::Key k) {
        // Only the Greek block, 0x0370 to 0x03FF, gets a text: Χ gives "Χ", while F10 has a far
        // higher code and gives none.
        return k >= 0x0370 && k < 0x0400 ? QString(QChar(char16_t(k))) : QString();
    };
    // The first key goes to the window, as no menu is open yet; the entry's letter further down
    // goes to the opened menu. This call takes key and text separately, which a Greek letter
    // needs.
    QTest::sendKeyEvent(QTest::Click, mWindow->windowHandle(), key.key(), textOf(key.key()),
                        key.keyboardModifiers());
    QTRY_VERIFY(opened->isVisible());
    // The other menu must stay closed, so a letter that opens both, or the wrong one, is caught.
    for (const QString &other : {QStringLiteral("mapleg"), QStringLiteral("thematic")}) {
        if (other != menu)
            QVERIFY(!mWindow->menuAction(other)->menu()->isVisible());
    }
    if (entry.key() == Qt::Key_unknown) {
        // Closes the menu so that no popup is still open when the window is deleted.
        QTest::keyClick(opened, Qt::Key_Escape);
        return;
    }
    QTest::sendKeyEvent(QTest::Click, opened, entry.key(), textOf(entry.key()), Qt::NoModifier);
    QTRY_VERIFY(!opened->isVisible());
    // Compared with the state before the key, not with a fixed value. Πρασιές starts without a
    // mark, so Alt+Χ, Π must leave it checked.
    QCOMPARE(mWindow->menuAction(flipped)->isChecked(), !before);
}

// Within each menu, and on the bar, no two entries share their underlined letter.
void TestMainWindow::uniqueMnemonics()
{
    // Three groups are checked apart: the bar, then each of the two menus. The same letter may be
    // used again in another group, as only one group listens at a time.
    QList<QList<QAction *>> groups{mWindow->menuBar()->actions()};
    for (const QString &menu : {QStringLiteral("mapleg"), QStringLiteral("thematic")})
        groups << mWindow->menuAction(menu)->menu()->actions();
    for (const QList<QAction *> &group : groups) {
        QSet<QChar> letters;
        for (const QAction *a : group) {
            // Capitals are compared, because the keyboard does not tell Π from π when a menu is
            // open.
            const QChar letter = menuMnemonic(a).toUpper();
            // An entry with no underlined letter fails here, before its null letter could count as
            // a duplicate.
            QVERIFY2(!letter.isNull(), qPrintable(menuCaption(a)));
            QVERIFY2(!letters.contains(letter), qPrintable(menuCaption(a)));
            letters.insert(letter);
        }
    }
}

// Every entry of the two menus is chosen by its underlined letter, pressed in the open menu.
void TestMainWindow::entriesByLetter()
{
    mWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mWindow));
    for (const QString &name : {QStringLiteral("mapleg"), QStringLiteral("thematic")}) {
        QMenu *menu = mWindow->menuAction(name)->menu();
        for (QAction *entry : menu->actions()) {
            const QChar letter = menuMnemonic(entry);
            QVERIFY2(letter.isLetter(), qPrintable(menuCaption(entry)));
            // Made anew for each entry, so the count covers this one key press.
            QSignalSpy triggered(entry, &QAction::triggered);
            // Opened directly and not with Alt, so a fault in the bar's keys does not show up
            // here; menuKeys() covers those.
            menu->popup(QPoint(0, 0));
            QTRY_VERIFY(menu->isVisible());
            const QChar upper = letter.toUpper();
            // The key code is that of the capital, while the text is the letter just as the
            // caption has it.
            QTest::sendKeyEvent(QTest::Click, menu, Qt::Key(upper.unicode()), QString(letter),
                                Qt::NoModifier);
            QTRY_VERIFY(!menu->isVisible());
            // Exactly one: zero means that the menu closed without choosing this entry, two that
            // it ran twice.
            QVERIFY2(triggered.count() == 1, qPrintable(menuCaption(entry)));
        }
    }
}

void TestMainWindow::window()
{
    QCOMPARE(mWindow->objectName(), QStringLiteral("Form1"));
    QCOMPARE(mWindow->windowTitle(), QStringLiteral("ΣΧΕΔΙΟ ΠΟΛΗΣ ΚΑΛΑΜΙΝΘΗΣ"));
    QVERIFY(mWindow->isMaximized());
    // A title bar without a system menu or any of its buttons; sizable.
    const Qt::WindowFlags flags = mWindow->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::MSWindowsFixedSizeDialogHint})
        QVERIFY(!flags.testFlag(hint));
    // A window of fixed size has equal minimum and maximum sizes, so a difference shows that it
    // can be resized.
    QVERIFY(mWindow->minimumSize() != mWindow->maximumSize());

    // Maximised, the toolbar spans the width and the map fills everything below it.
    const QRect client = mWindow->clientArea()->rect();
    // Wider than the design width of 753, so the two checks below cannot pass with a layout still
    // at its design size. The screen must be wider than that for this test.
    QVERIFY(client.width() > 753);
    QCOMPARE(mWindow->toolBar()->geometry(), QRect(0, 0, client.width(), 28));
    QCOMPARE(mWindow->map()->geometry(), QRect(0, 28, client.width(), client.height() - 28));
}

// Place counts from 0 among all actions of the same menu or bar, so a separator would take up a
// place too. The rows cover the four entries of the bar and all those of both menus.
void TestMainWindow::menuEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");  // empty: on the menu bar itself
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("checked");

    QTest::newRow("mapleg") << "mapleg" << "" << 0 << "Χαρτογραφικά Στοιχεία" << false;
    QTest::newRow("viewot") << "viewot" << "mapleg" << 0 << "Οικοδομικά τετράγωνα" << true;
    QTest::newRow("viewoikodom") << "viewoikodom" << "mapleg" << 1 << "Πρασιές" << false;
    QTest::newRow("viewotno") << "viewotno" << "mapleg" << 2
                              << "Αριθμοί Οικοδομικών τετραγώνων" << false;
    QTest::newRow("viewodoi") << "viewodoi" << "mapleg" << 3
                              << "Ονοματολογία οδών - Χαρακτηριστικών Σημείων" << false;
    QTest::newRow("rigma") << "rigma" << "mapleg" << 4 << "Ορια ρήγματος Αγ. Φιλύρας" << false;
    QTest::newRow("trainmenu") << "trainmenu" << "mapleg" << 5 << "Σιδηροδρομική Γραμμή"
                               << false;
    QTest::newRow("thematic") << "thematic" << "" << 1 << "Θεματική Παρουσίαση" << false;
    QTest::newRow("thematicnone") << "thematicnone" << "thematic" << 0
                                  << "Χωρίς Θεματικη χαρτογράφηση" << true;
    QTest::newRow("perview") << "perview" << "thematic" << 1 << "Περιοχές Ενταξης" << false;
    QTest::newRow("farview") << "farview" << "thematic" << 2 << "Ζωνες Συντελεστή Δόμησης"
                             << false;
    QTest::newRow("artiovew") << "artiovew" << "thematic" << 3 << "Ζώνες Αρτιότητας" << false;
    QTest::newRow("icosview") << "icosview" << "thematic" << 4
                              << "Ζώνες Μεγιστου Επιτρεπόμενου Υψους" << false;
    QTest::newRow("kalview") << "kalview" << "thematic" << 5 << "Ζώνες Κάλυψης" << false;
    QTest::newRow("pyknoview") << "pyknoview" << "thematic" << 6
                               << "Πυκνοδομημένο-Αραιοδομημένο" << false;
    QTest::newRow("luview") << "luview" << "thematic" << 7 << "Χρήσεις Γης" << false;
    QTest::newRow("PrintMap") << "PrintMap" << "" << 2 << "Εκτύπωση Χάρτη" << false;
    QTest::newRow("Exit") << "Exit" << "" << 3 << "Εξοδος" << false;
}

void TestMainWindow::menuEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(int, place);
    QFETCH(QString, caption);
    QFETCH(bool, checked);

    QAction *action = mWindow->menuAction(name);
    QVERIFY(action);
    QCOMPARE(action->objectName(), name);
    QCOMPARE(menuCaption(action), caption);
    // One letter underlined for the keyboard, a letter of the caption itself.
    QVERIFY(menuMnemonic(action).isLetter());
    // Case counts here: the underlined letter must appear in the caption exactly as menuMnemonic()
    // gives it.
    QVERIFY(caption.contains(menuMnemonic(action)));
    QCOMPARE(action->isChecked(), checked);
    QVERIFY(action->isEnabled());
    QVERIFY(action->isVisible());

    // An empty menu name means the entry sits on the bar, so its place is counted there.
    const QList<QAction *> siblings = menu.isEmpty() ? mWindow->menuBar()->actions()
                                                     : mWindow->menuAction(menu)->menu()->actions();
    QCOMPARE(siblings.indexOf(action), place);
    // Only the two submenus open a menu; every other entry is a command.
    const bool isSubmenu = name == QLatin1String("mapleg") || name == QLatin1String("thematic");
    QCOMPARE(action->menu() != nullptr, isSubmenu);
}

void TestMainWindow::menuBarOrder()
{
    QStringList names;
    for (QAction *a : mWindow->menuBar()->actions())
        names.append(a->objectName());
    QCOMPARE(names, (QStringList{"mapleg", "thematic", "PrintMap", "Exit"}));
    // The counts 6 and 8 equal the rows of menuEntries_data() for each menu, so an entry added
    // without a row fails here.
    QCOMPARE(mWindow->menuAction(QStringLiteral("mapleg"))->menu()->actions().size(), 6);
    QCOMPARE(mWindow->menuAction(QStringLiteral("thematic"))->menu()->actions().size(), 8);
}

// Exactly two entries carry a check mark at start-up.
void TestMainWindow::startCheckMarks()
{
    QStringList checked;
    for (QAction *top : mWindow->menuBar()->actions()) {
        // The entry on the bar goes first and its submenu after it, so the captions are gathered
        // in menu order and the comparison depends on that order.
        QList<QAction *> all{top};
        if (top->menu())
            all += top->menu()->actions();
        for (QAction *a : all) {
            if (a->isChecked())
                checked.append(menuCaption(a));
        }
    }
    QCOMPARE(checked, (QStringList{"Οικοδομικά τετράγωνα", "Χωρίς Θεματικη χαρτογράφηση"}));
}

void TestMainWindow::tabOrder()
{
    mWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(mWindow));
    MainToolBar *bar = mWindow->toolBar();
    // Focus is set by hand on the first control, so the test does not depend on where it lies at
    // start-up.
    bar->regionCombo()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), bar->regionCombo());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // No waiting here: keyClick() returns after the key has been handled, and the focus has moved
    // by then.
    QCOMPARE(QApplication::focusWidget(), bar->blockNumber());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bar->searchButton());

    // The caption box and the date box are never reached by Tab.
    for (QWidget *w : {static_cast<QWidget *>(bar->blockCaption()),
                       static_cast<QWidget *>(bar->dateBox())})
        QVERIFY(!(w->focusPolicy() & Qt::TabFocus));
}

void TestMainWindow::hiddenControls()
{
    QListWidget *codes = mWindow->regionCodes();
    QCOMPARE(codes->objectName(), QStringLiteral("List1"));
    // isHidden() is true only for a control that was itself hidden, whereas isVisible() would also
    // be false because of a hidden parent.
    QVERIFY(codes->isHidden());
    QCOMPARE(codes->count(), 28);   // the load step gives it the region codes

    QCOMPARE(mWindow->tipTimer()->objectName(), QStringLiteral("tmrToolTip"));
    QVERIFY(!mWindow->tipTimer()->isActive());

    QWidget *tip = mWindow->tipBox();
    QCOMPARE(tip->objectName(), QStringLiteral("picToolTip"));
    QVERIFY(tip->isHidden());
    QCOMPARE(tip->height(), 19);
    QCOMPARE(mWindow->tipLabel()->objectName(), QStringLiteral("lblToolTip"));
    // As a child of the tip box the label is shown, hidden and moved along with it.
    QCOMPARE(mWindow->tipLabel()->parentWidget(), tip);

    // The tip lies over the map, which lies over nothing.
    QWidget *map = mWindow->map();
    QCOMPARE(map->objectName(), QStringLiteral("Map1"));
    // Qt stacks sibling widgets in the order of this list, the last on top, so a higher index
    // means nearer to the viewer.
    const QObjectList order = mWindow->clientArea()->children();
    QVERIFY(order.indexOf(tip) > order.indexOf(map));
}

// The map's height is the client's less the toolbar's 28, but never below 0: 567 - 28 = 539, while
// 10 - 28 = -18 becomes 0.
void TestMainWindow::layout_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("map");

    QTest::newRow("design size") << QSize(753, 567) << QRect(0, 28, 753, 539);
    QTest::newRow("1024 wide") << QSize(1024, 700) << QRect(0, 28, 1024, 672);
    QTest::newRow("toolbar only") << QSize(500, 28) << QRect(0, 28, 500, 0);
    QTest::newRow("lower than the toolbar") << QSize(500, 10) << QRect(0, 28, 500, 0);
    QTest::newRow("beyond 16 bits") << QSize(3000, 2500) << QRect(0, 28, 3000, 2472);
}

// The map fills the client area below the toolbar; the toolbar spans the width.
void TestMainWindow::layout()
{
    QFETCH(QSize, client);
    QFETCH(QRect, map);

    // Only the client area is resized, not the window, so sizes larger than the screen can be
    // tried without the window manager having a say. The area is visible, so the new layout is in
    // place when resize() returns.
    mWindow->clientArea()->resize(client);
    QCOMPARE(mWindow->map()->geometry(), map);
    // The toolbar keeps its height of 28 even when the client area is only 10 high.
    QCOMPARE(mWindow->toolBar()->geometry(), QRect(0, 0, client.width(), 28));
}

// Un-maximised, the window takes its design size (client 753 x 567 under the menu bar), centred on
// the screen's free area with room for a title bar above it; not the whole screen.
void TestMainWindow::normalSize()
{
    const QRect free = mWindow->screen()->availableGeometry();
    // The 567 is the client area alone, so the menu bar's height is added to get the size of the
    // window.
    const QSize design(753, 567 + mWindow->menuBar()->sizeHint().height());
    const int titleBar = mWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, mWindow);
    const QRect expected = normalWindowGeometry(free, design, titleBar);
    // On a screen no larger than the design size the two states could not be told apart, so the
    // test asks for a larger one.
    QVERIFY(expected.size() != free.size());
    // Checked while still maximised: the size to return to must be set before the window is ever
    // restored.
    QCOMPARE(mWindow->normalGeometry(), expected);
    // Kept so that the last step can check that maximising again gives the same place and size.
    const QRect maximised = mWindow->geometry();

    mWindow->showNormal();
    QTRY_COMPARE(mWindow->geometry(), expected);
    // These last checks use plain numbers and the screen itself, not normalWindowGeometry(), so
    // they also hold that function to its purpose.
    QCOMPARE(mWindow->clientArea()->size(), QSize(753, 567));
    // geometry() leaves out the frame, so the title bar lies above its top edge and must still be
    // inside the free area.
    QVERIFY(mWindow->geometry().top() - titleBar >= free.top());
    QCOMPARE(mWindow->geometry().center().x(), free.center().x());

    mWindow->showMaximized();   // and back
    QTRY_COMPARE(mWindow->geometry(), maximised);
}

// Creates a full QApplication, which the widgets need, so the test must have a platform to show
// windows on.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
