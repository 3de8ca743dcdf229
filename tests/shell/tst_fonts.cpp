#include "app/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>

using namespace urbix;

class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void greek_data();
    void greek();
};

void TestFonts::initTestCase()
{
    installGreekFonts();
}

void TestFonts::greek_data()
{
    QTest::addColumn<QString>("family");    // as the windows name it
    QTest::addColumn<QString>("resolved");  // the installed family that must serve it

    QTest::newRow("Arial") << "Arial" << "Liberation Sans";
    QTest::newRow("Arial Greek") << "Arial Greek" << "Liberation Sans";
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Liberation Sans";
}

// Each family the windows name resolves to a real family that draws every Greek letter used.
void TestFonts::greek()
{
    QFETCH(QString, family);
    QFETCH(QString, resolved);

    QFont font(family);
    font.setPointSizeF(9.75);
    const QFontInfo info(font);
    QCOMPARE(info.family(), resolved);
    QVERIFY(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Greek));

    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ΣΧΕΔΙΟ ΠΟΛΗΣ ΚΑΛΑΜΙΝΘΗΣ ΆΈΉΊΌΎΏ άέήίόύώ ϊϋΐΰ ψωξζ");
    for (const QChar c : letters)
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
