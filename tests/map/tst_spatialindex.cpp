// The spatial index of a feature store finds exactly the records whose boxes meet the query
// rectangle, as a scan of every box does, before and after it is built, whatever the records'
// order, sizes and gaps; the vertices, kept compactly once the index is built, stay where they
// were to a fraction of a millimetre.
#include "map/featurestore.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace mapkit;

namespace {

// n records with random boxes over 10 km, some of them points, some without geometry.
void fill(FeatureStore &s, int n, bool shuffled)
{
    QRandomGenerator rng(7);
    Rectangle ext;
    for (int i = 0; i < n; ++i) {
        if (i % 97 == 5) {
            s.boxes.push_back({1, 1, 0, 0});
            s.featureParts.push_back(s.featureParts.back());
            continue;
        }
        // File order along a street grid, or scattered.
        const double x = shuffled ? rng.bounded(10000.0) : (i % 300) * 33.0;
        const double y = shuffled ? rng.bounded(10000.0) : (i / 300) * 33.0;
        const double w = i % 13 == 0 ? 0.0 : rng.bounded(i % 50 == 0 ? 2000.0 : 30.0);
        const double h = i % 13 == 0 ? 0.0 : rng.bounded(30.0);
        s.boxes.push_back({x, y, x + w, y + h});
        ext = ext.united(Rectangle(x, y, x + w, y + h));
        s.partVertices.push_back(s.partVertices.back() + 1);
        s.featureParts.push_back(s.featureParts.back() + 1);
    }
    s.extent = ext;
}

std::vector<uint32_t> scanned(const FeatureStore &s, const FeatureStore::Box &r)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.count(); ++i) {
        const FeatureStore::Box &b = s.boxes[i];
        if (b.minX <= b.maxX && b.minX <= r.maxX && r.minX <= b.maxX && b.minY <= r.maxY && r.minY <= b.maxY)
            out.push_back(uint32_t(i));
    }
    return out;
}

} // namespace

class TestSpatialIndex : public QObject
{
    Q_OBJECT

private slots:
    void sameAsScan_data();
    void sameAsScan();
    void emptyStore();
    void verticesKept();
};

void TestSpatialIndex::sameAsScan_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("shuffled");
    QTest::newRow("one record") << 1 << false;
    QTest::newRow("one node's worth and one more") << 17 << true;
    QTest::newRow("grid order, three levels") << 60000 << false;
    QTest::newRow("scattered, three levels") << 60000 << true;
}

void TestSpatialIndex::sameAsScan()
{
    QFETCH(int, records);
    QFETCH(bool, shuffled);
    FeatureStore s;
    fill(s, records, shuffled);
    QRandomGenerator rng(3);
    std::vector<FeatureStore::Box> queries = {
        {-1e9, -1e9, 1e9, 1e9},                     // everything
        {20000, 20000, 30000, 30000},               // nothing
        {s.boxes[0].maxX, s.boxes[0].maxY, s.boxes[0].maxX, s.boxes[0].maxY},   // a box's corner
    };
    for (int i = 0; i < 200; ++i) {
        const double x = rng.bounded(10000.0), y = rng.bounded(10000.0);
        const double w = i % 2 ? rng.bounded(50.0) : rng.bounded(3000.0);
        queries.push_back({x, y, x + w, y + w * 0.6});
    }
    for (bool built : {false, true}) {
        if (built)
            s.buildIndex();
        QCOMPARE(s.indexReady(), built);
        for (const FeatureStore::Box &q : queries)
            QCOMPARE(s.query(q), scanned(s, q));
    }
}

void TestSpatialIndex::emptyStore()
{
    FeatureStore s;
    s.buildIndex();
    QVERIFY(s.query({-1, -1, 1, 1}).empty());
    FeatureStore none;
    fill(none, 0, false);
    none.boxes.push_back({1, 1, 0, 0});     // a record without geometry only
    none.featureParts.push_back(0);
    none.buildIndex();
    QVERIFY(none.query({-1e9, -1e9, 1e9, 1e9}).empty());
}

void TestSpatialIndex::verticesKept()
{
    // Coordinates of a national grid, 10 km across: kept to under a millimetre, and the
    // geometry tests still see a point a centimetre inside or outside a block's edge.
    FeatureStore s;
    s.shapeType = ShapePolygon;
    const double x0 = 412345.678, y0 = 4501234.567;
    for (int i = 0; i < 100; ++i) {
        const double x = x0 + i * 100.013, y = y0 + i * 99.987;
        for (const auto &[dx, dy] : {std::pair{0.0, 0.0}, {0.0, 50.0}, {50.0, 50.0}, {50.0, 0.0}, {0.0, 0.0}})
            s.xy.insert(s.xy.end(), {x + dx, y + dy});
        s.partVertices.push_back(uint32_t(s.xy.size() / 2));
        s.featureParts.push_back(uint32_t(s.partVertices.size() - 1));
        s.boxes.push_back({x, y, x + 50, y + 50});
        s.extent = s.extent.united(Rectangle(x, y, x + 50, y + 50));
    }
    std::vector<double> before(s.xy.begin(), s.xy.end());
    s.buildIndex();
    QCOMPARE(s.vertexCount(), before.size() / 2);
    for (size_t v = 0; v < s.vertexCount(); ++v) {
        QVERIFY(std::abs(s.x(v) - before[2 * v]) < 1e-3);
        QVERIFY(std::abs(s.y(v) - before[2 * v + 1]) < 1e-3);
    }
    const double x = x0 + 99 * 100.013, y = y0 + 99 * 99.987;
    QVERIFY(s.containsPoint(99, x + 0.01, y + 25));
    QVERIFY(!s.containsPoint(99, x - 0.01, y + 25));
    QVERIFY(std::abs(s.distanceTo(99, x - 0.01, y + 25) - 0.01) < 1e-3);
}

QTEST_MAIN(TestSpatialIndex)
#include "tst_spatialindex.moc"
