// Text forms of numbers and dates: shortest plain decimals with the locale's separator, floats as
// floats, 15 significant digits where a double's shortest form shows binary noise, short dates.
#include "mapdata/textform.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace urbix;

namespace {

// Checks the conversions from raw numbers and day counts to display text, each against a table of
// inputs and expected results. Rows that depend on a locale hold its name as a string, and the
// check turns it into a QLocale through this helper, which maps "C" to the fixed C locale and
// passes other names on. Day counts are tested in two separate steps, number to QDateTime and
// QDateTime to text, so a failure shows which half is wrong. The tests share no state and can run
// in any order.
QLocale locale(const QString &name)
{
    return name == QLatin1String("C") ? QLocale::c() : QLocale(name);
}

} // namespace

class TestTextForm : public QObject {
    Q_OBJECT

private slots:
    void doubles_data();
    void doubles();
    void singles_data();
    void singles();
    void integers();
    void jetDates_data();
    void jetDates();
    void dateTexts_data();
    void dateTexts();
};

void TestTextForm::doubles_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0.8 el") << 0.8 << "el_GR" << "0,8";
    QTest::newRow("0.8 C") << 0.8 << "C" << "0.8";
    QTest::newRow("integral") << 100.0 << "el_GR" << "100";
    QTest::newRow("zero") << 0.0 << "el_GR" << "0";
    // The sign of a negative zero is dropped, so the text never reads "-0".
    QTest::newRow("negative zero") << -0.0 << "el_GR" << "0";
    QTest::newRow("negative") << -7.25 << "el_GR" << "-7,25";
    QTest::newRow("no thousands separator el") << 1234567.5 << "el_GR" << "1234567,5";
    QTest::newRow("no thousands separator en") << 1234567.5 << "en_US" << "1234567.5";
    QTest::newRow("small, no exponent") << 1e-7 << "el_GR" << "0,0000001";
    QTest::newRow("large, no exponent") << 1e21 << "C" << "1000000000000000000000";
    // The sum is stored as 0.30000000000000004, whose shortest exact form needs 17 digits. Rounded
    // to 15 significant digits it is 0.3 again.
    QTest::newRow("noise 0.1+0.2") << 0.1 + 0.2 << "el_GR" << "0,3";
    QTest::newRow("noise 1.1*1.1") << 1.1 * 1.1 << "el_GR" << "1,21";
    QTest::newRow("a third") << 1.0 / 3.0 << "C" << "0.333333333333333";
    QTest::newRow("two thirds") << 2.0 / 3.0 << "C" << "0.666666666666667";
    // Rounding to 15 digits reaches the whole part too: 123456789012345680 becomes 123456789012346
    // followed by three zeros that only hold the places.
    QTest::newRow("17 digits") << 1.2345678901234568e17 << "C" << "123456789012346000";
    QTest::newRow("15 digits kept") << 123456789.012345 << "el_GR" << "123456789,012345";
    QTest::newRow("coordinate") << 4200640.625 << "el_GR" << "4200640,625";
}

void TestTextForm::doubles()
{
    QFETCH(double, value);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // The fetched string named locale hides the helper of the same name, hence the leading colons.
    QCOMPARE(doubleText(value, ::locale(locale)), expected);
}

void TestTextForm::singles_data()
{
    // The column is float so that the value reaches singleText unwidened; as a double, 0.8f would
    // be about 0.800000011920929 and show those digits.
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");   // under Greek
    QTest::newRow("0.8f") << 0.8f << "0,8";
    QTest::newRow("7.5f") << 7.5f << "7,5";
    QTest::newRow("1e-5f") << 1e-5f << "0,00001";
    QTest::newRow("negative") << -0.0001f << "-0,0001";
    QTest::newRow("large") << 16777216.0f << "16777216";
    // The shortest digits that give this float back are 34028235; zeros fill the remaining places
    // up to 39 digits.
    QTest::newRow("max") << std::numeric_limits<float>::max() << "340282350000000000000000000000000000000";
}

void TestTextForm::singles()
{
    QFETCH(float, value);
    QFETCH(QString, expected);
    QCOMPARE(singleText(value, QLocale(QLocale::Greek, QLocale::Greece)), expected);
}

void TestTextForm::integers()
{
    const QLocale greek(QLocale::Greek, QLocale::Greece);
    QCOMPARE(integerText(-12345, greek), QStringLiteral("-12345"));
    QCOMPARE(integerText(2000000000, greek), QStringLiteral("2000000000"));
    QCOMPARE(integerText(0, QLocale::c()), QStringLiteral("0"));
}

void TestTextForm::jetDates_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    QTest::newRow("2003-06-15") << 37787.0 << QDateTime(QDate(2003, 6, 15), QTime(0, 0));
    QTest::newRow("time of day") << 0.5625 << QDateTime(QDate(1899, 12, 30), QTime(13, 30));
    // The time is 49530 seconds of 86400, a fraction a double holds only approximately. The
    // comparison is exact, so the conversion may not lose even a millisecond.
    QTest::newRow("seconds") << 36162 + (13 * 3600 + 45 * 60 + 30) / 86400.0
                             << QDateTime(QDate(1999, 1, 2), QTime(13, 45, 30));
    // Before the epoch the whole part counts back and the fraction still counts forward.
    QTest::newRow("before epoch") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
    QTest::newRow("1850") << -18201.25 << QDateTime(QDate(1850, 3, 1), QTime(6, 0));
    QTest::newRow("last day") << 2958465.5 << QDateTime(QDate(9999, 12, 31), QTime(12, 0));
    // Day 2958465 is 31/12/9999, the last one accepted; a number beyond it gives an invalid
    // QDateTime, as NaN does.
    QTest::newRow("too late") << 3e6 << QDateTime();
    QTest::newRow("not a number") << std::nan("") << QDateTime();
}

void TestTextForm::jetDates()
{
    QFETCH(double, days);
    QFETCH(QDateTime, expected);
    QCOMPARE(jetDateTime(days), expected);
}

void TestTextForm::dateTexts_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // Midnight counts as no time of day, so the texts for this value hold the date alone.
    const QDateTime day(QDate(2003, 6, 15), QTime(0, 0));
    QTest::newRow("el") << day << "el_GR" << "15/6/2003";
    QTest::newRow("C") << day << "C" << "15 Jun 2003";
    QTest::newRow("en_US, year widened") << day << "en_US" << "6/15/2003";
    QTest::newRow("de_DE, year widened") << day << "de_DE" << "15.06.2003";
    // With a two-digit year this would read 1/3/50 and could be taken for 1950.
    QTest::newRow("1850 keeps its century") << QDateTime(QDate(1850, 3, 1), QTime(0, 0)) << "el_GR" << "1/3/1850";
    // Greek uses the 12-hour clock here: 13:45:30 becomes 1:45:30 with the afternoon mark.
    QTest::newRow("with time") << QDateTime(QDate(1999, 1, 2), QTime(13, 45, 30)) << "el_GR" << "2/1/1999 1:45:30 Μ.Μ.";
    QTest::newRow("invalid") << QDateTime() << "el_GR" << "";
}

void TestTextForm::dateTexts()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(dateTimeText(value, ::locale(locale)), expected);
}

QTEST_GUILESS_MAIN(TestTextForm)
#include "tst_textform.moc"
