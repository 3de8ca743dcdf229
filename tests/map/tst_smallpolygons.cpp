// Blocks smaller than two pixels are drawn as the rectangles their outlines cover: the picture
// must look like the same blocks drawn as true polygons, outline and all (the dark mass that
// other renderers draw too), not a lighter mesh.
#include "fixtures.h"

#include "map/featurestore.h"
#include "map/mapview.h"

#include <ogr_core.h>

#include <QPainter>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace mapkit;

namespace {

// The share of 4x4 pixel blocks whose mean grey differs by more than a quarter of the range.
double differingBlocks(const QImage &a, const QImage &b)
{
    long differ = 0, total = 0;
    for (int by = 0; by + 4 <= a.height(); by += 4) {
        for (int bx = 0; bx + 4 <= a.width(); bx += 4) {
            double sa = 0, sb = 0;
            for (int y = by; y < by + 4; ++y) {
                for (int x = bx; x < bx + 4; ++x) {
                    sa += qGray(a.pixel(x, y));
                    sb += qGray(b.pixel(x, y));
                }
            }
            differ += std::abs(sa - sb) / 16.0 > 64.0;
            ++total;
        }
    }
    return total ? double(differ) / double(total) : 1.0;
}

double meanGrey(const QImage &img)
{
    double s = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            s += qGray(img.pixel(x, y));
    return s / (double(img.width()) * img.height());
}

} // namespace

class TestSmallPolygons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void likeTruePolygons_data();
    void likeTruePolygons();

private:
    QTemporaryDir mDir;
    QString mPath;
    std::vector<QPolygonF> mBlocks;    // map units
};

void TestSmallPolygons::initTestCase()
{
    // City blocks on a grid of streets, each of its own size and slightly skewed, as in a plan.
    QRandomGenerator rng(5);
    std::vector<fixtures::Feature> features;
    for (int j = 0; j < 90; ++j) {
        for (int i = 0; i < 150; ++i) {
            const double x = i * 10.0, y = j * 10.0;
            const double w = 6.0 + rng.bounded(3.0), h = 6.0 + rng.bounded(3.0), k = rng.bounded(1.0);
            QPolygonF p({{x, y}, {x + w, y + k}, {x + w - k, y + h}, {x - k / 2, y + h - k}, {x, y}});
            QString wkt = QStringLiteral("POLYGON ((");
            for (int v = 0; v < p.size(); ++v)
                wkt += QStringLiteral("%1%2 %3").arg(v ? "," : "").arg(p[v].x(), 0, 'f', 4).arg(p[v].y(), 0, 'f', 4);
            wkt += "))";
            features.push_back({wkt.toLatin1(), {i + 150 * j}});
            mBlocks.push_back(p);
        }
    }
    mPath = fixtures::writeShapefile(mDir.path(), "tiny", wkbPolygon, {{"id", fixtures::FieldDef::Integer, 8}}, features);
    QVERIFY(!mPath.isEmpty());
}

void TestSmallPolygons::likeTruePolygons_data()
{
    QTest::addColumn<double>("pixelsPerBlock");
    // The blocks' pitch in pixels: blocks of about 0.6 to 1.8 pixels, and streets narrower still.
    QTest::newRow("1.0 px") << 1.0;
    QTest::newRow("1.5 px") << 1.5;
    QTest::newRow("2.2 px") << 2.2;
}

void TestSmallPolygons::likeTruePolygons()
{
    QFETCH(double, pixelsPerBlock);
    const QSize size(int(150 * pixelsPerBlock), int(90 * pixelsPerBlock));
    MapView view;
    view.setSize(size);
    auto layer = std::make_unique<MapLayer>();
    QVERIFY(layer->setFile(mPath));
    layer->symbol().color = bgr(255, 255, 198);
    QVERIFY(view.layers().add(std::move(layer)));
    view.setExtent(Rectangle(0, 0, 1500, 900));
    const QImage ours = view.draw();

    // The same blocks as true polygons: filled, outlined in 1 px black, antialiased.
    QImage truth(size, QImage::Format_ARGB32_Premultiplied);
    truth.fill(Qt::white);
    {
        QPainter p(&truth);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(QColor(255, 255, 198));
        for (const QPolygonF &block : mBlocks) {
            QPolygonF px;
            for (const QPointF &v : block)
                px << view.toPixel(Point(v.x(), v.y()));
            p.drawPolygon(px);
        }
    }
    const double share = differingBlocks(ours, truth);
    QVERIFY2(share <= 0.02, qPrintable(QStringLiteral("%1 % of 4x4 blocks differ; mean grey %2 / %3")
                                           .arg(100 * share, 0, 'f', 2).arg(meanGrey(ours), 0, 'f', 1).arg(meanGrey(truth), 0, 'f', 1)));
}

QTEST_MAIN(TestSmallPolygons)
#include "tst_smallpolygons.moc"
