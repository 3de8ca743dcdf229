// PrintMap: a PDF of the current view, its page size and orientation, title, content; errors.
#include "fixtures.h"

#include "map/mapwidget.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace mapkit;

namespace {

// Prints a map of one layer to PDF through MapWidget::printMap and examines the result with
// outside tools: pdfinfo for page count, size, rotation and title, pdftoppm for a picture whose
// pixels are counted. initTestCase() builds the one widget that the tests share, so a test must
// leave it as it found it. The last two tests expect printing to fail with a particular code.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A program that does not start or runs past 20 seconds gives an empty text, which then fails
    // the matches in pdf().
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pdf_data();
    void pdf();
    void pdfShowsTheMapAndHighlight();
    void unwritableFile();
    void noPrinter();

private:
    QTemporaryDir mDir;
    std::unique_ptr<MapWidget> mMap;
};

void TestPrint::initTestCase()
{
    // A skip here skips every test in the class, also those that need neither tool.
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) are needed");
    QVERIFY(fixtures::writePlan(mDir.path()));
    mMap = std::make_unique<MapWidget>();
    mMap->resize(400, 300);
    auto l = std::make_unique<MapLayer>();
    QVERIFY(l->setFile(mDir.filePath("blocks.shp")));
    // Read as blue, green, red under an ignored top byte: C6, FF, FF is red 255, green 255, blue
    // 198, the pale colour counted later.
    l->symbol().color = 0x02C6FFFF;
    QVERIFY(mMap->layers().add(std::move(l)));
    mMap->setExtent(mMap->fullExtent());
}

void TestPrint::pdf_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("docName");
    QTest::addColumn<QString>("pageSize");
    QTest::newRow("landscape") << true << QStringLiteral("Απόσπασμα") << QStringLiteral("842 x 595 pts");
    QTest::newRow("portrait") << false << QStringLiteral("map") << QStringLiteral("595 x 842 pts");
}

void TestPrint::pdf()
{
    QFETCH(bool, landscape);
    QFETCH(QString, docName);
    QFETCH(QString, pageSize);
    const QString file = mDir.filePath(QStringLiteral("out-%1.pdf").arg(landscape));
    const Status s = mMap->printMap(docName, file, landscape);
    QVERIFY2(s.isOk(), qPrintable(s.errorString()));
    const QString info = run("pdfinfo", {file});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\b")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+" + pageSize)), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Title:\\s+" + docName)), qPrintable(info));
    // No rotation: the wide page must be wide in itself, not an upright page turned for viewing.
    QVERIFY2(info.contains(QRegularExpression("Page rot:\\s+0\\b")), qPrintable(info));
}

void TestPrint::pdfShowsTheMapAndHighlight()
{
    // The printout is drawn by the same function as the screen: layers and after-layer-draw.
    const Recordset found = mMap->layers().item(0)->searchExpression("num = 2");
    int reported = 0;
    auto c = connect(mMap.get(), &MapWidget::afterLayerDraw, this, [&](int) {
        ++reported;
        Symbol red;
        red.color = 255;
        mMap->drawShape(found, red);
    });
    const QString file = mDir.filePath("content.pdf");
    QVERIFY(mMap->printMap("x", file, true).isOk());
    // The handler refers to locals of this test while the widget lives on, so it must be gone
    // before a later print.
    disconnect(c);
    QCOMPARE(reported, 1);
    // At 30 dpi an A4 page is about 351 x 248 pixels. The returned text is not needed: if the tool
    // fails, the image below is null.
    run("pdftoppm", {"-r", "30", "-png", "-singlefile", file, mDir.filePath("content")});
    QImage img(mDir.filePath("content.png"));
    QVERIFY(!img.isNull());
    QVERIFY(img.width() > img.height());
    int pale = 0, red = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor px(img.pixel(x, y));
            if (px.red() > 245 && px.green() > 245 && px.blue() > 180 && px.blue() < 215) ++pale;
            if (px.red() > 230 && px.green() < 30 && px.blue() < 30) ++red;
        }
    }
    QVERIFY2(pale > 100, qPrintable(QString::number(pale)));
    QVERIFY2(red > 100, qPrintable(QString::number(red)));
}

void TestPrint::unwritableFile()
{
    const Status s = mMap->printMap("x", mDir.filePath("no/such/folder/out.pdf"), true);
    QVERIFY(!s.isOk());
    QCOMPARE(s.code(), int(MapWidget::PrintCannotStart));
    QVERIFY(!s.errorString().isEmpty());
}

void TestPrint::noPrinter()
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("a printer is set up here; the test needs none");
    // An empty file name asks for a printer, and with none set up the print must fail with its own
    // code.
    const Status s = mMap->printMap("x", QString(), true);
    QVERIFY(!s.isOk());
    QCOMPARE(s.code(), int(MapWidget::PrintNoPrinter));
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
