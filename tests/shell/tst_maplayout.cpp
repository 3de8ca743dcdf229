/*
 * Checks the arithmetic that places the map under the toolbar, with no window involved:
 * mapPlacement() takes the toolbar's top and height and the client size as floats and gives whole
 * numbers for top, width and height. The rows work in twips, 15 to the pixel, so 11295 x 8505 is a
 * client of 753 x 567. They settle how halves are rounded, what happens when the toolbar leaves no
 * room, and where large values are capped.
 */
#include "shell/maplayout.h"

#include <QtTest>

using namespace urbix;

class TestMapLayout : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
};

// The map's top is the toolbar's top plus its height, rounded; its height is what remains of the
// client height below that.
void TestMapLayout::placement_data()
{
    QTest::addColumn<float>("toolbarTop");
    QTest::addColumn<float>("toolbarHeight");
    QTest::addColumn<float>("clientWidth");
    QTest::addColumn<float>("clientHeight");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("design size") << 0.f << 420.f << 11295.f << 8505.f << 420 << 11295 << 8085;
    QTest::newRow("1024 x 768 maximised") << 0.f << 420.f << 15360.f << 10710.f << 420 << 15360
                                          << 10290;
    QTest::newRow("bottom 419.5 to even 420") << 0.f << 419.5f << 100.f << 1000.f << 420 << 100
                                              << 580;
    // 0.5 + 420 = 420.5 goes down to 420, while 419.5 above goes up to it: halves go to the even
    // neighbour. Rounding halves up would give 421 here.
    QTest::newRow("bottom 420.5 to even 420") << 0.5f << 420.f << 100.f << 1000.f << 420 << 100
                                              << 580;
    QTest::newRow("bottom 421.5 to even 422") << 1.5f << 420.f << 100.f << 1000.f << 422 << 100
                                              << 578;
    QTest::newRow("client 1000.5 to even 1000") << 0.f << 420.f << 100.f << 1000.5f << 420
                                                << 100 << 580;
    QTest::newRow("client 1001.5 to even 1002") << 0.f << 420.f << 100.f << 1001.5f << 420
                                                << 100 << 582;
    QTest::newRow("toolbar lower down") << 300.f << 420.f << 100.f << 1000.f << 720 << 100
                                        << 280;
    QTest::newRow("exactly the toolbar") << 0.f << 420.f << 100.f << 420.f << 420 << 100 << 0;
    // 150 - 420 = -270 is cut to 0, so the height is never negative.
    QTest::newRow("lower than the toolbar") << 0.f << 420.f << 100.f << 150.f << 420 << 100
                                            << 0;
    QTest::newRow("minimised") << 0.f << 420.f << 0.f << 0.f << 420 << 0 << 0;
    QTest::newRow("32767 twips") << 0.f << 420.f << 32767.f << 32767.f << 420 << 32767
                                 << 32347;
    QTest::newRow("beyond 16 bits") << 0.f << 420.f << 48000.f << 40000.f << 420 << 48000
                                    << 39580;
    // 3e9 is beyond int and is capped at INT_MAX. The toolbar's 420 comes off after the cap;
    // capping the difference instead would give INT_MAX for the height too.
    QTest::newRow("huge") << 0.f << 420.f << 3e9f << 3e9f << 420 << INT_MAX << INT_MAX - 420;
    // The toolbar's edge is summed in single precision: 2^24 + 1 is 2^24 there.
    QTest::newRow("single precision") << 16777216.f << 1.f << 100.f << 16777316.f << 16777216
                                      << 100 << 100;
}

void TestMapLayout::placement()
{
    QFETCH(float, toolbarTop);
    QFETCH(float, toolbarHeight);
    QFETCH(float, clientWidth);
    QFETCH(float, clientHeight);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);

    const MapPlacement p = mapPlacement(toolbarTop, toolbarHeight, clientWidth, clientHeight);
    QCOMPARE(p.top, top);
    QCOMPARE(p.width, width);
    QCOMPARE(p.height, height);
}

// The function needs no application object or event loop, so none is created.
QTEST_APPLESS_MAIN(TestMapLayout)
#include "tst_maplayout.moc"
