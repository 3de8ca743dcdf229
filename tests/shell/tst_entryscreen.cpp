/*
 * Drives the entry screen the way a user would, with keys and clicks, and also by calling
 * enterMainWindow() directly, then checks which windows exist afterwards. Entering creates the
 * main window and its report windows, emits mainWindowShown and leaves the entry screen to a
 * deferred deletion. Tests therefore call flushDeletes() before they check that the screen is
 * gone. Most of the checks find windows by object name through topLevel(), so those names are part
 * of what is tested.
 */
#include "report/landusewindow.h"
#include "report/reportwindows.h"
#include "report/termsdialog.h"
#include "report/termspreview.h"
#include "shell/entryscreen.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"
#include "windows.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using namespace urbix;

// The tests share one message object but not a screen: init() makes a new screen before each test
// and cleanup() removes the windows that the test left.
class TestEntryScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void look();
    void keys_data();
    void keys();
    void clicks_data();
    void clicks();
    void button();
    void handOver();
    void handOverOrder();
    void reportWindows_data();
    void reportWindows();
    void neverTwice();

private:
    // Passed by reference to the screen and on to the main window, as handOver() confirms by
    // comparing addresses.
    ScriptedMessages mMessages;
    // Turns null by itself when the screen is deleted, which is how the tests notice that it has
    // gone.
    QPointer<EntryScreen> mEntry;
};

// Waits until the window is really on view, because focus and mouse tests depend on a laid-out,
// exposed window.
void TestEntryScreen::init()
{
    mEntry = new EntryScreen(QStringLiteral("plan"), mMessages);
    mEntry->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(mEntry));
}

void TestEntryScreen::cleanup()
{
    deleteAllWindows();
}

void TestEntryScreen::look()
{
    QCOMPARE(mEntry->objectName(), QStringLiteral("frmSplash"));
    QVERIFY(mEntry->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(mEntry->windowType(), Qt::Tool);  // no taskbar entry
    QCOMPARE(mEntry->size(), QSize(606, 386));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(mEntry->minimumSize(), mEntry->maximumSize());
    QCOMPARE(mEntry->geometry().center(), mEntry->screen()->availableGeometry().center());
    QCOMPARE(mEntry->palette().color(QPalette::Window), QColor(Qt::white));

    QCOMPARE(mEntry->frame()->objectName(), QStringLiteral("Frame1"));
    QCOMPARE(mEntry->frame()->geometry(), QRect(15, 7, 579, 355));
    QCOMPARE(mEntry->line()->objectName(), QStringLiteral("Line1"));
    QCOMPARE(mEntry->line()->geometry().center().y(), 92);

    QLabel *title = mEntry->productName();
    QCOMPARE(title->objectName(), QStringLiteral("lblProductName"));
    // The E is a Latin letter that looks just like the Greek epsilon. It is added separately so
    // that the difference stays visible; typing the title as one Greek string would make the
    // comparison fail.
    QCOMPARE(title->text(), QStringLiteral("ΣΧΕΔΙΟ ΠΟΛ") + QLatin1Char('E')
                                + QStringLiteral("ΩΣ ΚΑΛΑΜΙΝΘΩΝ"));
    // font() reports the family that was asked for, not the one the system found, so this does not
    // require Arial to be installed.
    QCOMPARE(title->font().family(), QStringLiteral("Arial"));
    QCOMPARE(title->font().pointSizeF(), 27.75);
    QVERIFY(title->font().bold());
    QVERIFY(mEntry->frame()->rect().contains(title->geometry()));

    QLabel *subtitle = mEntry->subtitle();
    QCOMPARE(subtitle->objectName(), QStringLiteral("lblCompanyProduct"));
    QCOMPARE(subtitle->text(), QStringLiteral("ΟΡΟΙ  ΔΟΜΗΣΗΣ - ΑΡΤΙΟΤΗΤΑΣ"));
    QCOMPARE(subtitle->font().pointSizeF(), 18.0);
    QVERIFY(subtitle->font().bold());
    QVERIFY(subtitle->y() > mEntry->line()->y());
    // center() rounds to whole pixels, so two labels of odd and even width can differ by one
    // although they are aligned.
    QVERIFY(qAbs(subtitle->geometry().center().x() - title->geometry().center().x()) <= 1);

    QPushButton *button = mEntry->enterButton();
    QCOMPARE(button->objectName(), QStringLiteral("Command1"));
    QCOMPARE(button->text(), QStringLiteral("ΕΙΣΟΔΟΣ"));
    QCOMPARE(button->size(), QSize(177, 35));
    QVERIFY(button->hasFocus());

    // The button is the only control reached by Tab.
    for (QWidget *w : mEntry->findChildren<QWidget *>()) {
        if (w != button)
            QVERIFY2(!(w->focusPolicy() & Qt::TabFocus), qPrintable(w->objectName()));
    }

    QCOMPARE(mEntry->credits()->objectName(), QStringLiteral("Text1"));
    QVERIFY(mEntry->credits()->isReadOnly());
    QVERIFY(mEntry->credits()->toPlainText().count(QLatin1Char('\n')) >= 2);
    QCOMPARE(mEntry->logo()->objectName(), QStringLiteral("imgLogo"));
    QCOMPARE(mEntry->logo()->size(), QSize(89, 78));
    // The picture is larger than its label, 144 by 144 against 89 by 78, so it fits just because
    // the label scales its contents.
    QCOMPARE(mEntry->logo()->pixmap().size(), QSize(144, 144));
    QVERIFY(mEntry->logo()->hasScaledContents());
    QVERIFY(mEntry->credits()->x() < mEntry->logo()->x());
}

// The rows follow the text a key produces rather than its code: a key with no text does not open
// the main window. Tab, Delete and Alt with a letter do carry text and still must not open it.
void TestEntryScreen::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");  // what the X11 keyboard gives with the key
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");

    QTest::newRow("letter") << int(Qt::Key_A) << "a" << 0 << true;
    QTest::newRow("capital letter") << int(Qt::Key_K) << "K" << int(Qt::ShiftModifier) << true;
    // Qt has no key code for this letter, so the text alone has to be enough.
    QTest::newRow("greek letter") << int(Qt::Key_unknown) << "λ" << 0 << true;
    QTest::newRow("digit") << int(Qt::Key_7) << "7" << 0 << true;
    QTest::newRow("space") << int(Qt::Key_Space) << " " << 0 << true;
    QTest::newRow("enter") << int(Qt::Key_Return) << "\r" << 0 << true;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "\r" << int(Qt::KeypadModifier)
                                  << true;
    QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b" << 0 << true;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b" << 0 << true;
    QTest::newRow("left") << int(Qt::Key_Left) << "" << 0 << false;
    QTest::newRow("up") << int(Qt::Key_Up) << "" << 0 << false;
    QTest::newRow("F1") << int(Qt::Key_F1) << "" << 0 << false;
    QTest::newRow("shift") << int(Qt::Key_Shift) << "" << 0 << false;
    QTest::newRow("control") << int(Qt::Key_Control) << "" << 0 << false;
    QTest::newRow("tab") << int(Qt::Key_Tab) << "\t" << 0 << false;
    QTest::newRow("back tab") << int(Qt::Key_Backtab) << "" << int(Qt::ShiftModifier) << false;
    QTest::newRow("delete") << int(Qt::Key_Delete) << "\x7f" << 0 << false;
    // Ctrl+C gives the control character 3, which counts as text, unlike the Alt row below.
    QTest::newRow("control letter") << int(Qt::Key_C) << "\x03" << int(Qt::ControlModifier)
                                    << true;
    QTest::newRow("alt letter") << int(Qt::Key_A) << "a" << int(Qt::AltModifier) << false;
}

// Keys go to the button, which holds the focus; the screen sees them first.
void TestEntryScreen::keys()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);

    QSignalSpy shown(mEntry.data(), &EntryScreen::mainWindowShown);
    // The text is passed explicitly, since for a key such as Key_unknown it could not be worked
    // out from the code.
    QTest::sendKeyEvent(QTest::Click, mEntry->enterButton(), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    // Without this the screen would still exist here, and the null check below would fail for keys
    // that open.
    flushDeletes();

    QCOMPARE(shown.count(), opens ? 1 : 0);
    // The three checks must agree: one signal, a main window and no entry screen, or none of these
    // changes.
    QCOMPARE(topLevel(QStringLiteral("Form1")) != nullptr, opens);
    QCOMPARE(mEntry.isNull(), opens);
    if (!opens)
        QVERIFY(mEntry->isVisible());
}

// Targets are object names. Labels, logo, credits and the outer margin do nothing; the frame's
// free area reacts, and so does the line drawn on it.
void TestEntryScreen::clicks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opens");

    QTest::newRow("title") << "lblProductName" << false;
    QTest::newRow("subtitle") << "lblCompanyProduct" << false;
    QTest::newRow("logo") << "imgLogo" << false;
    QTest::newRow("credits") << "Text1" << false;
    QTest::newRow("margin") << "frmSplash" << false;
    QTest::newRow("line") << "Line1" << true;
    QTest::newRow("bare frame") << "Frame1" << true;
}

// A click lands on whatever lies under the point, as a user's click would.
void TestEntryScreen::clicks()
{
    QFETCH(QString, target);
    QFETCH(bool, opens);

    QPoint point;  // in the screen's coordinates
    if (target == QLatin1String("frmSplash")) {
        // The frame starts at (15, 7), so this point lies in the margin outside it.
        point = QPoint(5, 3);
    } else if (target == QLatin1String("Frame1")) {
        // A spot within the frame that no child should cover: (15, 7) + (40, 200) = (55, 207) in
        // the screen's coordinates.
        point = mEntry->frame()->pos() + QPoint(40, 200);
    } else {
        auto *w = mEntry->findChild<QWidget *>(target);
        QVERIFY(w);
        point = w->mapTo(mEntry.data(), w->rect().center());
    }
    // childAt() gives the deepest visible child, which may differ from the target, or null where
    // just the screen itself lies under the point.
    QWidget *hit = mEntry->childAt(point);
    if (!hit)
        hit = mEntry;
    if (target == QLatin1String("Line1"))
        QCOMPARE(hit, mEntry->frame());  // the line takes no clicks of its own

    QSignalSpy shown(mEntry.data(), &EntryScreen::mainWindowShown);
    // The click needs the receiver's own coordinates, so the point is mapped back: (55, 207)
    // becomes (40, 200) when the frame is hit.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(mEntry.data(), point));
    flushDeletes();
    QCOMPARE(shown.count(), opens ? 1 : 0);
}

void TestEntryScreen::button()
{
    QSignalSpy shown(mEntry.data(), &EntryScreen::mainWindowShown);
    QTest::mouseClick(mEntry->enterButton(), Qt::LeftButton);
    // Checked before the deletions run, which shows that the click opens the main window at once
    // and does not wait for the screen to go.
    QCOMPARE(shown.count(), 1);
    flushDeletes();
    QVERIFY(mEntry.isNull());
}

void TestEntryScreen::handOver()
{
    // The returned window must outlive the screen that created it, so its state is checked after
    // the screen has been deleted.
    MainWindow *window = mEntry->enterMainWindow();
    QVERIFY(window);
    flushDeletes();

    QVERIFY(mEntry.isNull());
    QVERIFY(!topLevel(QStringLiteral("frmSplash")));
    QCOMPARE(topLevel(QStringLiteral("Form1")), window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isMaximized());
    QCOMPARE(window->dataFolder(), QStringLiteral("plan"));
    // Comparing addresses proves that the window uses the very object given to the screen.
    QCOMPARE(&window->messages(), &mMessages);
    QVERIFY(window->reports());
}

namespace {

// Notes, when the load step of the main window shows its message (no database in the folder),
// which windows exist and which are on view.
class WatchingMessages : public ScriptedMessages
{
public:
    // Records the state first and then hands the request to the base class, whose scripted answer
    // lets the load go on.
    QMessageBox::StandardButton show(const MessageRequest &request) override
    {
        QStringList seen;
        // The order of these names fixes the order in the recorded string, so the expected text in
        // handOverOrder() must follow it.
        for (const char *name : {"frmSplash", "formpreview", "Dialog", "luform", "Form1"}) {
            QWidget *w = topLevel(QLatin1String(name));
            // A window that exists but was not shown counts as "hidden", which keeps it apart from
            // one not created yet, "none".
            seen << QLatin1String(name) + QLatin1Char(':')
                    + (!w ? "none" : w->isVisible() ? "shown" : "hidden");
        }
        duringLoad.append(seen.join(QLatin1Char(' ')));
        return ScriptedMessages::show(request);
    }

    // One entry per message, so its length also tells how many messages the load step showed.
    QStringList duringLoad;
};

} // namespace

// The report windows are loaded before the main window's load step, which runs while the entry
// screen is still on view and before the main window is shown.
void TestEntryScreen::handOverOrder()
{
    // The screen from init() has to go first: it uses the other message object, and a second
    // frmSplash would make the lookup by name ambiguous.
    deleteAllWindows();
    WatchingMessages messages;
    auto *entry = new EntryScreen(QStringLiteral("plan"), messages);
    entry->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(entry));
    MainWindow *window = entry->enterMainWindow();
    QVERIFY(window);
    // Two messages: no update date, and no layer in the folder.
    const QString state = "frmSplash:shown formpreview:hidden Dialog:hidden luform:hidden Form1:hidden";
    // Comparing the full list checks the number of messages too; a third one would fail the test.
    QCOMPARE(messages.duringLoad, QStringList({state, state}));
    flushDeletes();
    QVERIFY(window->isVisible());
    QVERIFY(!topLevel(QStringLiteral("frmSplash")));
}

// The printable copy has no title, so its row expects an empty string.
void TestEntryScreen::reportWindows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");

    QTest::newRow("printable copy") << "formpreview" << QString() << QSize(728, 571);
    QTest::newRow("terms dialog") << "Dialog" << "ΟΡΟΙ ΔΟΜΗΣΗΣ" << QSize(752, 510);
    QTest::newRow("land-use window") << "luform" << "ΧΡΗΣΕΙΣ ΓΗΣ" << QSize(752, 510);
}

// After the hand-over the three report windows exist, hidden, and belong to the main window.
void TestEntryScreen::reportWindows()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QSize, size);

    MainWindow *window = mEntry->enterMainWindow();
    flushDeletes();
    QWidget *w = topLevel(name);
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->size(), size);
    QCOMPARE(w->minimumSize(), w->maximumSize());
    // The window found by name must be the same object that the main window hands out, not a
    // second one with that name.
    QVERIFY(w == window->reports()->preview() || w == window->reports()->dialog()
            || w == window->reports()->landUse());
    // The cast that matches the window's type supplies the folder. If none did, the string would
    // stay empty and the last comparison would fail.
    QString folder;
    if (auto *preview = qobject_cast<TermsPreview *>(w))
        folder = preview->dataFolder();
    else if (auto *dialog = qobject_cast<TermsDialog *>(w))
        folder = dialog->dataFolder();
    else if (auto *landUse = qobject_cast<LandUseWindow *>(w))
        folder = landUse->dataFolder();
    QCOMPARE(folder, QStringLiteral("plan"));
}

// Tries to enter three times, twice by call and once by key, and accepts one main window and one
// signal.
void TestEntryScreen::neverTwice()
{
    QPointer<EntryScreen> entry = mEntry;
    QSignalSpy shown(entry.data(), &EntryScreen::mainWindowShown);
    QVERIFY(entry->enterMainWindow());
    QVERIFY(entry->hasEntered());
    // Until the deferred deletion runs, the screen still gets calls and events.
    QCOMPARE(entry->enterMainWindow(), nullptr);
    // This key opens the main window on a fresh screen, as the letter row of keys_data() shows, so
    // here it is the earlier entry that stops it.
    QTest::keyClick(entry->enterButton(), Qt::Key_A);
    QCOMPARE(shown.count(), 1);
    flushDeletes();

    int mainWindows = 0;
    // Counts matching windows by adding the comparison as 0 or 1. topLevel() would not do, as it
    // yields a single window and could not reveal a second.
    for (QWidget *w : QApplication::topLevelWidgets())
        mainWindows += w->objectName() == QLatin1String("Form1");
    QCOMPARE(mainWindows, 1);
}

QTEST_MAIN(TestEntryScreen)
#include "tst_entryscreen.moc"
