// urbix-render --print-colours bw and --page: the printing colours and the printed page of a data
// folder, drawn by the viewer's own code.
#include "../mapdata/layerfixture.h"
#include "printtest.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Runs urbix-render as a separate program on one plan folder shared by all tests, and judges it by
// its exit status, its error output and the picture or PDF it writes.
class TestRenderPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printColours_data();
    void printColours();
    void page_data();
    void page();
    void wrongUse_data();
    void wrongUse();

private:
    QTemporaryDir mDir;
};

void TestRenderPage::initTestCase()
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils (pdfinfo, pdftotext) are needed");
    // No database is written, so the printed line has no date, which page() relies on.
    QVERIFY(fixture::writePlan(mDir.path()));
}

void TestRenderPage::printColours_data()
{
    QTest::addColumn<QString>("colours");
    QTest::addColumn<QPoint>("mapPoint");
    QTest::addColumn<QColor>("colour");
    // Points are in map units, with y growing upwards.
    QTest::newRow("block, colour") << "colour" << QPoint(120, 120) << QColor(255, 255, 198);
    QTest::newRow("block, bw") << "bw" << QPoint(120, 120) << QColor(255, 255, 255);
    QTest::newRow("land, bw") << "bw" << QPoint(600, 600) << QColor(255, 255, 255);
    QTest::newRow("sea, bw") << "bw" << QPoint(600, 900) << QColor(255, 255, 255);
    QTest::newRow("sea, colour") << "colour" << QPoint(600, 900) << QColor(128, 255, 255);
    // kx in black in the light-grey pattern: black pixels in a pale field.
    QTest::newRow("kx, bw") << "bw" << QPoint(95, 95) << QColor();
}

void TestRenderPage::printColours()
{
    QFETCH(QString, colours);
    QFETCH(QPoint, mapPoint);
    QFETCH(QColor, colour);
    // The row's tag becomes the file name, so tags must differ and contain no slash.
    const QString out = mDir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
    QString err;
    // Size and extent are both 1000 by 1000, which makes one map unit one pixel.
    QCOMPARE(printtest::render({"--size", "1000x1000", "--extent", "0,0,1000,1000", "--print-colours", colours,
                     "--out", out, mDir.path()}, &err), 0);
    const QImage img(out);
    QCOMPARE(img.size(), QSize(1000, 1000));
    if (colour.isValid()) {
        // Image rows run downwards, so map y 120 is row 999 - 120 = 879.
        QCOMPARE(QColor(img.pixel(mapPoint.x(), 999 - mapPoint.y())), colour);
        return;
    }
    int black = 0, light = 0;
    // Looks at a square of 10 by 10 pixels, here columns 95 to 104 and rows 904 up to 895, to
    // catch the pattern wherever its dots fall.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const QColor c(img.pixel(mapPoint.x() + x, 999 - mapPoint.y() - y));
            (c == QColor(0, 0, 0) ? black : light) += 1;
        }
    }
    // Some black but less than half: a solid black fill and an empty one both fail.
    QVERIFY2(black > 0 && light > black, qPrintable(QStringLiteral("%1 black, %2 light").arg(black).arg(light)));
}

void TestRenderPage::page_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("size");
    // Sizes in points of 1/72 inch, long side first: 297 mm / 25.4 * 72 is 842.
    QTest::newRow("A4") << "A4" << "842 x 595";
    QTest::newRow("A3") << "A3" << "1191 x 842";
}

void TestRenderPage::page()
{
    QFETCH(QString, paper);
    QFETCH(QString, size);
    const QString out = mDir.filePath(QStringLiteral("page-%1.pdf").arg(paper));
    QString err;
    QCOMPARE(printtest::render({"--size", "1000x500", "--page", "--paper", paper, "--print-colours", "bw", "--out", out,
                     mDir.path()}, &err), 0);
    const QString info = printtest::run("pdfinfo", {out});
    // The word boundary keeps 10 or more pages from passing as 1.
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\b")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+" + size)), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Title:\\s+Απόσπασμα")), qPrintable(info));
    // Without a database there is no date; the rest of the line is there, with the scale the
    // tool reports.
    const QRegularExpressionMatch scale = QRegularExpression("page: scale (1:\\d+)").match(err);
    QVERIFY2(scale.hasMatch(), qPrintable(err));
    const QString words = printtest::run("pdftotext", {out, "-"}).simplified();
    QVERIFY2(words.contains("Απόσπασμα Κλίμακα " + scale.captured(1)), qPrintable(words));
    QVERIFY2(words.contains(" m"), qPrintable(words));
}

void TestRenderPage::wrongUse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("page into a png") << QStringList{"--page", "--out", "x.png"} << "--page writes a PDF";
    QTest::newRow("unknown colours") << QStringList{"--print-colours", "grey", "--out", "x.png"} << "bw or colour";
    QTest::newRow("unknown paper") << QStringList{"--page", "--paper", "B5", "--out", "x.pdf"} << "A4 or A3";
}

void TestRenderPage::wrongUse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QString err;
    // Status 2 stands for a wrong call. The folder is a good one, so the refusal can come from the
    // options alone.
    QCOMPARE(printtest::render(args << mDir.path(), &err), 2);
    QVERIFY2(err.contains(message), qPrintable(err));
}

QTEST_MAIN(TestRenderPage)
#include "tst_renderpage.moc"
