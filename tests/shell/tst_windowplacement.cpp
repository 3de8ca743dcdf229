// The main window's normal (un-maximised) place: the design size, centred on the screen's free
// area, with the title bar on the screen.
#include "shell/windowplacement.h"

#include <QtTest>

using namespace urbix;

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
};

void TestWindowPlacement::placement_data()
{
    QTest::addColumn<QRect>("freeArea");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("titleBar");
    QTest::addColumn<QRect>("expected");
    // 753 x 567 client and a 22-pixel menu bar: 753 x 589; a 24-pixel title bar.
    const QSize design(753, 589);
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << design << 24
                               << QRect(583, 233 + 24, 753, 589);
    QTest::newRow("1024x768 with a panel at the top") << QRect(0, 32, 1024, 736) << design << 24
                                                      << QRect(135, 32 + 61 + 24, 753, 589);
    QTest::newRow("second screen to the right") << QRect(1920, 0, 1280, 1024) << design << 24
                                                << QRect(1920 + 263, 205 + 24, 753, 589);
    // Lower than the window and its title bar: the window shrinks, the title bar stays in view.
    QTest::newRow("800x600") << QRect(0, 0, 800, 600) << design << 24 << QRect(23, 24, 753, 576);
    QTest::newRow("640x480") << QRect(0, 0, 640, 480) << design << 24 << QRect(0, 24, 640, 456);
    QTest::newRow("no title bar") << QRect(0, 0, 1920, 1080) << design << 0
                                  << QRect(583, 245, 753, 589);
}

void TestWindowPlacement::placement()
{
    QFETCH(QRect, freeArea);
    QFETCH(QSize, client);
    QFETCH(int, titleBar);
    QFETCH(QRect, expected);
    const QRect r = normalWindowGeometry(freeArea, client, titleBar);
    QCOMPARE(r, expected);
    QVERIFY(freeArea.contains(r));
    QVERIFY(r.top() - titleBar >= freeArea.top());
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
