/*
 * Checks the conversion between twips and pixels at 15 twips to the pixel (1440 twips and 96
 * pixels to the inch), and the rounding of halves to the even neighbour that it relies on. Tables
 * cover whole sizes and the rounding alone; the other slots cover the way back, fractions of a
 * pixel and rectangles.
 */
#include "ui/twips.h"

#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>

using namespace urbix;

class TestTwips : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void rounding_data();
    void rounding();
    void backToTwips();
    void rect();
};

// Window and control sizes of the program with the pixel sizes they must have on a normal screen.
void TestTwips::sizes_data()
{
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");
    QTest::addColumn<QSize>("pixels");

    // 9090 / 15 = 606 and 5790 / 15 = 386. The sizes in this table divide without remainder, so
    // rounding plays no part in them.
    QTest::newRow("entry screen") << 9090 << 5790 << QSize(606, 386);
    QTest::newRow("main window") << 11295 << 8505 << QSize(753, 567);
    QTest::newRow("toolbar button") << 345 << 330 << QSize(23, 22);
    QTest::newRow("toolbar height") << 0 << 420 << QSize(0, 28);
    QTest::newRow("entry button") << 2655 << 525 << QSize(177, 35);
    QTest::newRow("logo") << 1335 << 1170 << QSize(89, 78);
    QTest::newRow("frame") << 8685 << 5325 << QSize(579, 355);
    QTest::newRow("terms dialog") << 11280 << 7650 << QSize(752, 510);
    QTest::newRow("printable copy") << 10920 << 8565 << QSize(728, 571);
}

void TestTwips::sizes()
{
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);
    QFETCH(QSize, pixels);
    QCOMPARE(twipsToPixels(widthTwips, heightTwips), pixels);
}

void TestTwips::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");

    QTest::newRow("0.5 to even 0") << 0.5 << 0;
    QTest::newRow("1.5 to even 2") << 1.5 << 2;
    QTest::newRow("2.5 to even 2") << 2.5 << 2;
    // A tie can go either way: 419.5 goes up and 420.5 goes down, both to the even 420.
    QTest::newRow("419.5 to 420") << 419.5 << 420;
    QTest::newRow("420.5 to 420") << 420.5 << 420;
    QTest::newRow("just above a half") << 2.5000001 << 3;
    QTest::newRow("just below a half") << 2.4999999 << 2;
    QTest::newRow("-1.5 to -2") << -1.5 << -2;
    QTest::newRow("-2.5 to -2") << -2.5 << -2;
    QTest::newRow("-0.4 to 0") << -0.4 << 0;
    // Values outside the range of int stop at its limits, since a plain cast of such a double is
    // undefined in C++. The same holds for NaN, which gives 0.
    QTest::newRow("too big") << 1e12 << INT_MAX;
    QTest::newRow("too small") << -1e12 << INT_MIN;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestTwips::rounding()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundHalfEven(value), rounded);
}

void TestTwips::backToTwips()
{
    // 28 * 15 = 420, the toolbar height from the table above.
    QCOMPARE(pixelsToTwips(28), 420.0);
    QCOMPARE(pixelsToTwips(-3), -45.0);
    // Half a pixel (7.5 twips) rounds to the even pixel.
    QCOMPARE(twipsToPixels(7.5), 0);
    // 22.5 / 15 = 1.5 goes up to 2, while 37.5 / 15 = 2.5 goes down to 2.
    QCOMPARE(twipsToPixels(22.5), 2);
    QCOMPARE(twipsToPixels(37.5), 2);
}

// The four values are whole pixels (225 / 15 = 15, 105 / 15 = 7), so this checks the order left,
// top, width, height.
void TestTwips::rect()
{
    // Frame of the entry screen.
    QCOMPARE(twipsToPixelRect(225, 105, 8685, 5325), QRect(15, 7, 579, 355));
}

QTEST_APPLESS_MAIN(TestTwips)
#include "tst_twips.moc"
