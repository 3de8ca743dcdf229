// urbix-render given a data folder draws it as the viewer stacks it: the layers' own colours, the
// hidden layers left out.
#include "layerfixture.h"
#include "programrun.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestRenderFolder : public QObject
{
    Q_OBJECT

private slots:
    void stackedLikeTheViewer_data();
    void stackedLikeTheViewer();
    void folderAmongShapefilesRefused();
};

namespace {

using testsupport::render;

} // namespace

void TestRenderFolder::stackedLikeTheViewer_data()
{
    QTest::addColumn<QPoint>("mapPoint");
    QTest::addColumn<QColor>("colour");
    // Block 812 in the blocks' colour; the regions layer (red, on top) is hidden, so it does not
    // cover it.
    QTest::newRow("block") << QPoint(120, 120) << QColor(255, 255, 198);
    // Plot lines of the details layer (black, shown) over the block.
    QTest::newRow("details") << QPoint(150, 170) << QColor(0, 0, 0);
}

void TestRenderFolder::stackedLikeTheViewer()
{
    QFETCH(QPoint, mapPoint);
    QFETCH(QColor, colour);
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path()));
    const QString out = dir.filePath("plan.png");
    QString err;
    QCOMPARE(render({"--size", "1000x1000", "--extent", "0,0,1000,1000", "--out", out, dir.path()}, &err), 0);
    QVERIFY2(err.contains("per:") && err.contains("hidden"), qPrintable(err));
    const QImage img(out);
    QCOMPARE(img.size(), QSize(1000, 1000));
    QCOMPARE(QColor(img.pixel(mapPoint.x(), 999 - mapPoint.y())), colour);
}

void TestRenderFolder::folderAmongShapefilesRefused()
{
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path()));
    QString err;
    QCOMPARE(render({"--out", dir.filePath("x.png"), dir.path(), dir.filePath("ot.shp")}, &err), 0);
    QVERIFY2(err.contains("a folder"), qPrintable(err));
}

QTEST_MAIN(TestRenderFolder)
#include "tst_renderfolder.moc"
