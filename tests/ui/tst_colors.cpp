/*
 * Checks the conversion between QColor and 32-bit colour values that keep red in the lowest byte,
 * green in the next and blue in the third. One table drives both directions: a row's value becomes
 * a color, which is then packed again, once from its three channels and once whole.
 */
#include "ui/colors.h"

#include <QtTest>

using namespace urbix;

class TestColors : public QObject
{
    Q_OBJECT

private slots:
    void fromValue_data();
    void fromValue();
    void toValue();
};

// Colour values of the plan's symbology with the red, green, blue triple each stands for.
void TestColors::fromValue_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    // Read from the low byte up: 0x80 is red 128, 0xFF green 255, 0xFF blue 255.
    QTest::newRow("coast and sea") << quint32(0x02FFFF80) << 128 << 255 << 255;
    QTest::newRow("land") << quint32(0x02AACACC) << 204 << 202 << 170;
    QTest::newRow("grey blocks") << quint32(0x00808080) << 128 << 128 << 128;
    QTest::newRow("light yellow") << quint32(0x02C6FFFF) << 255 << 255 << 198;
    QTest::newRow("red") << quint32(0x020000FF) << 255 << 0 << 0;
    QTest::newRow("cyan") << quint32(0x00FFFF00) << 0 << 255 << 255;
    QTest::newRow("white") << quint32(0x00FFFFFF) << 255 << 255 << 255;
    QTest::newRow("black") << quint32(0x00000000) << 0 << 0 << 0;
    QTest::newRow("full top byte ignored") << quint32(0xFF0000FF) << 255 << 0 << 0;
}

void TestColors::fromValue()
{
    QFETCH(quint32, value);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    const QColor color = colorFromBgr(value);
    QCOMPARE(color.red(), red);
    QCOMPARE(color.green(), green);
    QCOMPARE(color.blue(), blue);
    QCOMPARE(color.alpha(), 255);
    // Packing leaves the top byte zero, so 0x02AACACC has to come back as 0x00AACACC.
    QCOMPARE(bgr(red, green, blue), value & 0x00FFFFFFu);
    QCOMPARE(bgrFromColor(color), value & 0x00FFFFFFu);
}

void TestColors::toValue()
{
    // The alpha of 10 must not leak into the top byte.
    QCOMPARE(bgrFromColor(QColor(255, 0, 0, 10)), quint32(0x000000FF));
    // Hue 120 at full saturation is pure green, stored here as HSV and not RGB.
    QCOMPARE(bgrFromColor(QColor::fromHsv(120, 255, 255)), quint32(0x0000FF00));
}

QTEST_APPLESS_MAIN(TestColors)
#include "tst_colors.moc"
