// The printed page: the round scale and the scale bar, the frame fitted to the page keeping the
// view's proportions and centre, the line under it, and small polygons drawn as shapes on paper.
#include "fixtures.h"
#include "../printing/printtest.h"

#include "map/mapview.h"
#include "map/printpage.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <ogr_core.h>

using namespace mapkit;

namespace {

constexpr double kMarginMm = 10.0;

} // namespace

class TestPrintPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundScale_data();
    void roundScale();
    void scaleBar_data();
    void scaleBar();
    void pageScale_data();
    void pageScale();
    void smallPolygonsAreShapesOnPaper();

private:
    QTemporaryDir mDir;
};

void TestPrintPage::initTestCase()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("poppler-utils (pdftotext, pdftoppm) are needed");
    QVERIFY(fixtures::writePlan(mDir.path()));
}

void TestPrintPage::roundScale_data()
{
    QTest::addColumn<double>("exact");
    QTest::addColumn<double>("round");
    QTest::newRow("up to two digits") << 12345.0 << 13000.0;
    QTest::newRow("round already") << 25000.0 << 25000.0;
    QTest::newRow("a hair over a round figure") << 25000.000001 << 25000.0;
    QTest::newRow("just under") << 24880.0 << 25000.0;
    QTest::newRow("next power of ten") << 99.5 << 100.0;
    QTest::newRow("small") << 870.2 << 880.0;
    QTest::newRow("ten and a bit") << 10.01 << 11.0;
    QTest::newRow("one") << 1.0 << 1.0;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("negative") << -5.0 << 0.0;
}

void TestPrintPage::roundScale()
{
    QFETCH(double, exact);
    QFETCH(double, round);
    QCOMPARE(mapkit::roundScale(exact), round);
}

void TestPrintPage::scaleBar_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("metres");
    QTest::newRow("1000") << 1000.0 << 1000.0;
    QTest::newRow("999") << 999.0 << 500.0;
    QTest::newRow("40") << 40.0 << 20.0;
    QTest::newRow("7") << 7.0 << 5.0;
    QTest::newRow("below a metre") << 0.4 << 1.0;
}

void TestPrintPage::scaleBar()
{
    QFETCH(double, target);
    QFETCH(double, metres);
    QCOMPARE(scaleBarMetres(target), metres);
}

void TestPrintPage::pageScale_data()
{
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<int>("paper");
    QTest::addColumn<double>("frameWidthMm");
    // Paper width minus the margins, or, for a tall view, the height left by the line.
    QTest::newRow("wide view, A4") << QSize(900, 200) << int(QPageSize::A4) << 297.0 - 2 * kMarginMm;
    QTest::newRow("wide view, A3") << QSize(900, 200) << int(QPageSize::A3) << 420.0 - 2 * kMarginMm;
    QTest::newRow("tall view, A4") << QSize(200, 400) << int(QPageSize::A4)
                                   << (210.0 - 2 * kMarginMm - 10.5) / 2;
}

void TestPrintPage::pageScale()
{
    QFETCH(QSize, viewSize);
    QFETCH(int, paper);
    QFETCH(double, frameWidthMm);
    MapView view;
    view.setSize(viewSize);
    auto l = std::make_unique<MapLayer>();
    QVERIFY(l->setFile(mDir.filePath("blocks.shp")));
    QVERIFY(view.layers().add(std::move(l)));
    view.setExtent(view.fullExtent());
    const Rectangle extent = view.extent();

    PageText text;
    text.note = QStringLiteral("Ενημέρωση:15/3/2024");
    text.scaleCaption = QStringLiteral("Κλίμακα");
    PageFigures f;
    const QString file = mDir.filePath(QStringLiteral("page-%1.pdf").arg(QTest::currentDataTag()));
    const Status s = printPage(view, QStringLiteral("Απόσπασμα"), file, true, text, &f,
                               QPageSize(QPageSize::PageSizeId(paper)));
    QVERIFY2(s.isOk(), qPrintable(s.errorString()));

    // The frame: fitted to the page, the view's proportions; figures in device pixels at 1200 dpi.
    const double mm = 1200 / 25.4;
    QVERIFY2(std::abs(f.frame.width() / mm - frameWidthMm) < 0.5, qPrintable(QString::number(f.frame.width() / mm)));
    QVERIFY(std::abs(f.frame.width() / f.frame.height() - extent.width() / extent.height()) < 1e-3);
    // The scale: the view's width in metres over the frame's width in metres, rounded up.
    const double exact = extent.width() / (frameWidthMm / 1000.0);
    QVERIFY(f.scale >= exact && f.scale < exact * 1.1);
    QCOMPARE(f.scale, mapkit::roundScale(extent.width() / (f.frame.width() / mm / 1000.0)));
    // The map in the frame: the view's centre, all of the view, at that scale.
    QVERIFY(std::abs(f.shown.center().x - extent.center().x) < 1e-6);
    QVERIFY(std::abs(f.shown.center().y - extent.center().y) < 1e-6);
    QVERIFY(f.shown.width() >= extent.width() - 1e-9 && f.shown.height() >= extent.height() - 1e-9);
    QVERIFY(std::abs(f.shown.width() / (f.frame.width() / mm / 1000.0) - f.scale) < 1e-6 * f.scale);
    QVERIFY(f.line.top() > f.frame.bottom());

    const QString words = printtest::run("pdftotext", {file, "-"}).simplified();
    const QString line = QStringLiteral("Απόσπασμα Ενημέρωση:15/3/2024 Κλίμακα 1:%1").arg(f.scale, 0, 'f', 0);
    QVERIFY2(words.contains(line), qPrintable(words));
    QVERIFY2(words.contains(QStringLiteral("%1 m").arg(f.barMetres, 0, 'f', 0)), qPrintable(words));
    const QString info = printtest::run("pdfinfo", {file});
    QVERIFY2(info.contains(QRegularExpression("Title:\\s+Απόσπασμα")), qPrintable(info));
}

void TestPrintPage::smallPolygonsAreShapesOnPaper()
{
    // A triangle of 4.5 x 4.5 map units in a view of 1000 units on 400 pixels: under two pixels
    // on screen, about 0.8 mm on paper.
    const QString shp = fixtures::writeShapefile(
        mDir.path(), "tiny", wkbPolygon, {{"ID", fixtures::FieldDef::Integer}},
        {{"POLYGON((0 0,1000 0,1000 1,0 0))", {1}},
         {"POLYGON((500 500,504.5 500,500 504.5,500 500))", {2}}});
    QVERIFY(!shp.isEmpty());
    MapView view;
    view.setSize(QSize(400, 400));
    auto l = std::make_unique<MapLayer>();
    QVERIFY(l->setFile(shp));
    l->symbol().color = 0x000000FF;   // red, black outline
    QVERIFY(view.layers().add(std::move(l)));
    view.setExtent(Rectangle(0, 0, 1000, 1000));
    view.draw();

    PageFigures f;
    const QString file = mDir.filePath("tiny.pdf");
    QVERIFY(printPage(view, "x", file, true, PageText(), &f).isOk());
    // Render the page at 2400 dpi around the triangle: inside its right angle it is filled,
    // across its long side, still inside its box, it is not.
    const double mm = 1200 / 25.4;
    const double px = f.frame.left() + (500 - f.shown.left()) / f.shown.width() * f.frame.width();
    const double py = f.frame.top() + (f.shown.top() - 502) / f.shown.height() * f.frame.height();
    const int r = 2400;
    const double pxPerMm = r / 25.4;
    const int x0 = int((px / mm + kMarginMm - 1.0) * pxPerMm), y0 = int((py / mm + kMarginMm - 1.0) * pxPerMm);
    printtest::run("pdftoppm", {"-r", QString::number(r), "-x", QString::number(x0), "-y", QString::number(y0),
                     "-W", "200", "-H", "200", "-png", "-singlefile", file, mDir.filePath("tiny")});
    const QImage img(mDir.filePath("tiny.png"));
    QVERIFY(!img.isNull());
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixelColor(x, y) != QColor(Qt::white))
                box |= QRect(x, y, 1, 1);
        }
    }
    // About 0.8 mm wide (75 pixels at 2400 dpi), not a dot.
    QVERIFY2(box.width() > 60 && box.width() < 100, qPrintable(QString::number(box.width())));
    auto at = [&](double fx, double fy) {
        return img.pixelColor(box.left() + int(fx * box.width()), box.top() + int(fy * box.height()));
    };
    QCOMPARE(at(0.3, 0.7), QColor(255, 0, 0));
    QCOMPARE(at(0.8, 0.2), QColor(255, 255, 255));
}

QTEST_MAIN(TestPrintPage)
#include "tst_printpage.moc"
