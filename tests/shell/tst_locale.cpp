// The locale numbers and dates are shown in: the user's, or Greek when the system sets none.
#include "ui/locale.h"

#include <QtTest>

class TestLocale : public QObject
{
    Q_OBJECT

private slots:
    void programLocale_data();
    void programLocale();
};

void TestLocale::programLocale_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("date");   // 15 June 2003 in the short form
    QTest::newRow("C") << "C" << "el_GR" << "15/6/03";
    QTest::newRow("POSIX") << "POSIX" << "el_GR" << "15/6/03";
    QTest::newRow("Greek") << "el_GR" << "el_GR" << "15/6/03";
    QTest::newRow("Cypriot Greek") << "el_CY" << "el_CY" << "15/6/03";
    QTest::newRow("English") << "en_GB" << "en_GB" << "15/06/2003";
}

void TestLocale::programLocale()
{
    QFETCH(QString, system);
    QFETCH(QString, used);
    QFETCH(QString, date);
    const QLocale locale = urbix::programLocale(QLocale(system));
    QCOMPARE(locale.name(), used);
    QCOMPARE(locale.toString(QDate(2003, 6, 15), QLocale::ShortFormat), date);
}

QTEST_MAIN(TestLocale)
#include "tst_locale.moc"
