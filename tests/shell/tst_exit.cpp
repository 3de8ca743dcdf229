#include "app/lifetime.h"
#include "report/reportwindows.h"
#include "report/termsdialog.h"
#include "report/landusewindow.h"
#include "shell/entryscreen.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"
#include "windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QtTest>

using namespace urbix;

class TestExit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void closing_data();
    void closing();
    void entryScreenClosedFirst();

private:
    ScriptedMessages mMessages;
};

void TestExit::cleanup()
{
    deleteAllWindows();
}

void TestExit::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("openWindow");  // a report window on view when closing

    QTest::newRow("Exit") << "exit" << "";
    QTest::newRow("Exit with the terms dialog open") << "exit" << "Dialog";
    QTest::newRow("Exit with the land-use window open") << "exit" << "luform";
    QTest::newRow("window manager") << "close" << "";
    QTest::newRow("window manager, terms dialog open") << "close" << "Dialog";
    QTest::newRow("session end") << "closeAll" << "luform";
}

// However the main window goes, every window goes with it and the program ends once.
void TestExit::closing()
{
    QFETCH(QString, how);
    QFETCH(QString, openWindow);

    int quits = 0;
    auto *entry = new EntryScreen(QStringLiteral("plan"), mMessages);
    endProgramWithWindows(entry, [&quits] { ++quits; });
    entry->showCentred();
    MainWindow *window = entry->enterMainWindow();
    QVERIFY(window);
    flushDeletes();
    QCOMPARE(quits, 0);  // the entry screen's going does not end the program

    if (openWindow == QLatin1String("Dialog"))
        window->reports()->dialog()->show();
    else if (openWindow == QLatin1String("luform"))
        window->reports()->landUse()->show();

    // Each window's name as it goes, and whether the main window was still on view then.
    QStringList unloaded;
    QStringList beforeMainClosed;
    QPointer<MainWindow> main = window;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QString name = w->objectName();
        if (name.isEmpty())
            continue;
        connect(w, &QObject::destroyed, this, [&, name] {
            unloaded.append(name);
            if (main && main->isVisible())
                beforeMainClosed.append(name);
        });
    }

    if (how == QLatin1String("exit"))
        window->menuAction(QStringLiteral("Exit"))->trigger();
    else if (how == QLatin1String("close"))
        window->close();
    else
        QApplication::closeAllWindows();
    flushDeletes();

    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList());
    QCOMPARE(quits, 1);
    // The terms dialog and the land-use window go first, while the main window is still there.
    QCOMPARE(beforeMainClosed, (QStringList{"Dialog", "luform"}));
    QStringList windows;
    for (const QString &name : unloaded) {
        if (QStringList{"Dialog", "luform", "Form1", "formpreview"}.contains(name))
            windows.append(name);
    }
    QCOMPARE(windows, (QStringList{"Dialog", "luform", "Form1", "formpreview"}));
}

void TestExit::entryScreenClosedFirst()
{
    int quits = 0;
    auto *entry = new EntryScreen(QStringLiteral("plan"), mMessages);
    endProgramWithWindows(entry, [&quits] { ++quits; });
    entry->showCentred();
    entry->close();
    flushDeletes();
    QCOMPARE(quits, 1);
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList());
}

QTEST_MAIN(TestExit)
#include "tst_exit.moc"
