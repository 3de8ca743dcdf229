/*
 * Checks the toolbar inside a real main window: the order and pictures of its buttons, the tools
 * that release one another, and the fixed places of its other controls. Each test and data row
 * gets a new window, shown but not loaded, so the controls hold their initial texts. Actions come
 * from the window and buttons from the toolbar, matched by the same key, and the tests check that
 * the two agree. Clicks go through the real buttons, so the signal, the action group and the look
 * of the button are tested together.
 */
#include "shell/maintoolbar.h"
#include "shell/mainwindow.h"
#include "ui/messages.h"
#include "windows.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace urbix;

class TestToolBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toolbarButtons_data();
    void toolbarButtons();
    void imageList();
    void toolGroup_data();
    void toolGroup();
    void toolbarControls_data();
    void toolbarControls();

private:
    ScriptedMessages mMessages;
    QPointer<MainWindow> mWindow;
};

// load() is not called, unlike in the main window's own test; toolbarControls() relies on this
// when it expects an empty list in the combo box.
void TestToolBar::init()
{
    mWindow = new MainWindow(QStringLiteral("plan"), mMessages);
    mWindow->showAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
}

void TestToolBar::cleanup()
{
    deleteAllWindows();
}

// Place 6 is missing because the separator holds it. Image numbers follow the image list and not
// the toolbar, so Find, in fourth place, uses image 7.
void TestToolBar::toolbarButtons_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("place");  // left to right, the separator counted
    QTest::addColumn<int>("image");  // in the image list, 1-based
    QTest::addColumn<bool>("tool");

    QTest::newRow("ZoomIn") << "ZoomIn" << 1 << 1 << true;
    QTest::newRow("ZoomOut") << "ZoomOut" << 2 << 2 << true;
    QTest::newRow("Pan") << "Pan" << 3 << 3 << true;
    QTest::newRow("Find") << "Find" << 4 << 7 << true;
    QTest::newRow("FullExtent") << "FullExtent" << 5 << 4 << false;
    QTest::newRow("View") << "View" << 7 << 5 << false;
}

void TestToolBar::toolbarButtons()
{
    QFETCH(QString, key);
    QFETCH(int, place);
    QFETCH(int, image);
    QFETCH(bool, tool);

    MainToolBar *bar = mWindow->toolBar();
    QAction *action = mWindow->toolAction(key);
    QVERIFY(action);
    QCOMPARE(action->toolTip(), key);
    QCOMPARE(action->isCheckable(), tool);
    // Compared with the tool flag in both directions: a tool must be in the exclusive group, and a
    // plain button must not, or a click on it would release the tool in use.
    QCOMPARE(action->actionGroup() == mWindow->toolGroup(), tool);

    QToolButton *button = bar->button(key);
    QVERIFY(button);
    QCOMPARE(button->defaultAction(), action);
    QCOMPARE(button->size(), QSize(23, 22));
    QVERIFY(bar->rect().contains(button->geometry()));

    // Place: the buttons to the left of this one, with one gap for the separator before View.
    int before = 0;
    // Each comparison adds 1 for a button that starts further left, so the order is read from the
    // screen and not from the list of actions.
    for (QAction *other : bar->actions())
        before += bar->button(other->objectName())->x() < button->x();
    // Find has three buttons to its left: 3 + 1 = 4. View has five, and the separator adds one
    // more: 5 + 1 + 1 = 7.
    QCOMPARE(before + 1 + (place == 7 ? 1 : 0), place);
    if (place == 7) {
        // right() is the last pixel inside the button, so right + 1 is where an adjoining button
        // would start; View must start beyond that.
        const int fullExtentRight = bar->button(QStringLiteral("FullExtent"))->geometry().right();
        QVERIFY(button->x() > fullExtentRight + 1);
    }

    // Both pictures are brought to one pixel format first, since QImage may call equal pictures
    // different when their formats differ. The image number counts from 1, hence the - 1.
    const QImage shown = action->icon().pixmap(16, 16).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    const QImage expected = bar->imageList().at(image - 1).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown, expected);
}

void TestToolBar::imageList()
{
    const QList<QPixmap> &images = mWindow->toolBar()->imageList();
    QCOMPARE(images.size(), 7);
    QList<QImage> seen;
    for (const QPixmap &pixmap : images) {
        QCOMPARE(pixmap.size(), QSize(16, 16));
        const QImage image = pixmap.toImage();
        // Counts the pixels that are not fully transparent, out of 16 x 16 = 256.
        int painted = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(painted > 40);        // a drawing, not an empty square
        QVERIFY(!seen.contains(image)); // each image differs from the others
        seen.append(image);
    }
}

// Each row is a series of clicks on a fresh window and the one tool that ends up pressed. In an
// exclusive group a second click does not release a tool, so Find, Find leaves Find down.
void TestToolBar::toolGroup_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("pressed");  // the tool left pressed; empty: none

    QTest::newRow("none at start") << QStringList{} << "";
    QTest::newRow("one tool") << QStringList{"ZoomIn"} << "ZoomIn";
    QTest::newRow("another releases it") << QStringList{"ZoomIn", "Pan"} << "Pan";
    QTest::newRow("pressed twice stays down") << QStringList{"Find", "Find"} << "Find";
    QTest::newRow("all four") << QStringList{"Find", "Pan", "ZoomIn", "ZoomOut"} << "ZoomOut";
    QTest::newRow("FullExtent keeps the tool") << QStringList{"Pan", "FullExtent"} << "Pan";
    QTest::newRow("View keeps the tool") << QStringList{"Find", "View", "View"} << "Find";
    QTest::newRow("plain buttons alone") << QStringList{"FullExtent", "View"} << "";
}

void TestToolBar::toolGroup()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, pressed);

    MainToolBar *bar = mWindow->toolBar();
    // Must be connected before the first click, or the counts below would miss it.
    QSignalSpy clicked(bar, &MainToolBar::buttonClicked);
    for (const QString &key : clicks)
        QTest::mouseClick(bar->button(key), Qt::LeftButton);

    // One signal for each click, in the same order and with the button's key, even when the click
    // changes nothing, as with the second Find.
    QCOMPARE(clicked.count(), clicks.size());
    for (int i = 0; i < clicks.size(); ++i)
        QCOMPARE(clicked.at(i).at(0).toString(), clicks.at(i));

    // Null when no tool has been pressed yet, which the next line turns into the empty string used
    // by the rows.
    QAction *checked = mWindow->toolGroup()->checkedAction();
    QCOMPARE(checked ? checked->objectName() : QString(), pressed);
    for (const QString &key : {QStringLiteral("ZoomIn"), QStringLiteral("ZoomOut"),
                               QStringLiteral("Pan"), QStringLiteral("Find")}) {
        QCOMPARE(mWindow->toolAction(key)->isChecked(), key == pressed);
        // The button is checked apart from its action, so the test also fails when the state is
        // right but the button does not show it.
        QCOMPARE(bar->button(key)->isDown() || bar->button(key)->isChecked(), key == pressed);
    }
    QVERIFY(!bar->button(QStringLiteral("FullExtent"))->isChecked());
    QVERIFY(!bar->button(QStringLiteral("View"))->isChecked());
}

// The rightmost control ends at 602 + 142 = 744, inside the design width of 753, so all of them
// fit at the narrowest size tried below.
void TestToolBar::toolbarControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left");   // pixels from the toolbar's left edge
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");

    QTest::newRow("Combo1") << "Combo1" << 165 << 266 << "Επιλέξτε Περιοχή";
    QTest::newRow("Text1") << "Text1" << 435 << 20 << "ΟΤ:";
    QTest::newRow("otsearch") << "otsearch" << 454 << 57 << "";
    QTest::newRow("searchot") << "searchot" << 514 << 73 << "Αναζήτηση";
    QTest::newRow("txt_datadate") << "txt_datadate" << 602 << 142 << "Ενημέρωση : ";
}

// The controls keep their places inside the toolbar whatever the window's size.
void TestToolBar::toolbarControls()
{
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(QString, text);

    MainToolBar *bar = mWindow->toolBar();
    auto *w = bar->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), bar);
    // Goes wide, narrow and wider again, so a control that moves with the window in either
    // direction is caught.
    for (const QSize &size : {QSize(1200, 900), QSize(760, 600), QSize(1600, 1000)}) {
        // The window starts maximised, so it is restored before it gets a size of its own.
        mWindow->showNormal();
        mWindow->resize(size);
        QCOMPARE(w->x(), left);
        QCOMPARE(w->width(), width);
        QVERIFY(w->y() >= 0 && w->geometry().bottom() < bar->height());
    }

    // The kind of control decides how its text is read. A kind not listed fails the test, so a new
    // row cannot pass without its text being compared.
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        QCOMPARE(combo->currentText(), text);
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->count(), 0);
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(edit->text(), text);
    } else if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), text);
    } else {
        QFAIL("unexpected control kind");
    }
    // Does not depend on the row; it is repeated for each of them at no cost.
    QCOMPARE(bar->blockCaption()->isReadOnly(), true);
}

QTEST_MAIN(TestToolBar)
#include "tst_toolbar.moc"
