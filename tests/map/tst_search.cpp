// Searches: point in polygon (holes, parts), by distance on lines and points, expressions.
#include "fixtures.h"

#include "map/maplayer.h"

#include <QtTest>

using namespace mapkit;

namespace {
// Walks its own copy of the recordset to the end and keeps the records' order. A null field
// becomes 0. A refused search is at its end from the start and gives an empty list too, so callers
// that must tell a refusal from no match check isValid() first.
QList<int> numbers(Recordset rs, const char *field)
{
    QList<int> out;
    for (; !rs.eof(); rs.moveNext())
        out.append(int(rs.field(field).toDouble()));
    return out;
}
} // namespace

// Queries three layers of the sample plan and compares the records found, by number or name, with
// hand-made lists. initTestCase() writes the plan and opens the layers once; the tests after it
// only search, so they do not depend on each other's order. Spatial searches, expressions and the
// two combined are each tried, along with requests that must be refused with an error text.
class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pointInPolygon_data();
    void pointInPolygon();
    void otherMethodsRefused();
    void byDistanceLines_data();
    void byDistanceLines();
    void byDistancePoints_data();
    void byDistancePoints();
    void byDistanceOnBlocks();
    void expression_data();
    void expression();
    void expressionWithSearch();
    void faultyExpression_data();
    void faultyExpression();

private:
    QTemporaryDir mDir;
    MapLayer mBlocks, mRoads, mPoles;
};

void TestSearch::initTestCase()
{
    QVERIFY(fixtures::writePlan(mDir.path()));
    // The files must exist before this: setFile() on a missing shapefile fails.
    QVERIFY(mBlocks.setFile(mDir.filePath("blocks.shp")));
    QVERIFY(mRoads.setFile(mDir.filePath("roads.shp")));
    QVERIFY(mPoles.setFile(mDir.filePath("poles.shp")));
}

void TestSearch::pointInPolygon_data()
{
    QTest::addColumn<Point>("point");
    QTest::addColumn<QList<int>>("found");   // field num of the blocks found
    QTest::newRow("in the ring") << Point(10, 10) << QList<int>{1};
    QTest::newRow("in the hole") << Point(50, 50) << QList<int>{};
    QTest::newRow("neighbour") << Point(150, 50) << QList<int>{2};
    QTest::newRow("second part") << Point(160, 210) << QList<int>{3};
    // A box drawn round both parts would take in this point, so the row holds only if the rings
    // themselves are tested.
    QTest::newRow("between parts") << Point(100, 225) << QList<int>{};
    QTest::newRow("outside") << Point(-5, -5) << QList<int>{};
}

void TestSearch::pointInPolygon()
{
    QFETCH(Point, point);
    QFETCH(QList<int>, found);
    const Recordset rs = mBlocks.searchShape(point, MapLayer::PointInPolygon);
    // Several rows expect an empty list, which a failed search would also give; this line keeps
    // the two apart.
    QVERIFY(rs.isValid());
    QCOMPARE(numbers(rs, "num"), found);
}

void TestSearch::otherMethodsRefused()
{
    // 7 is no method the layer knows. The result must be invalid, already at its end, and name the
    // number in its error.
    const Recordset rs = mBlocks.searchShape(Point(10, 10), 7);
    QVERIFY(!rs.isValid());
    QVERIFY(rs.eof());
    QVERIFY(rs.errorString().contains("7"));
    // Extent overlap of a rectangle is answered by the boxes.
    const Recordset boxes = mBlocks.searchShape(Rectangle(40, 40, 60, 60), MapLayer::ExtentOverlap);
    // The rectangle surrounds (50, 50), which is in the hole of block 1, and the block is still
    // expected because only its box is compared.
    QCOMPARE(numbers(boxes, "num"), QList<int>{1});
}

void TestSearch::byDistanceLines_data()
{
    QTest::addColumn<Point>("point");
    QTest::addColumn<double>("distance");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("on the line") << Point(50, 150) << 0.0 << QStringList{"Main"};
    // The point is 2 units off the line: within 3 here, outside 1 in the next row.
    QTest::newRow("near") << Point(50, 152) << 3.0 << QStringList{"Main"};
    QTest::newRow("too far") << Point(50, 152) << 1.0 << QStringList{};
    // What counts is the distance to the line's end, not to the line carried on past it.
    QTest::newRow("beyond the end") << Point(203, 150) << 2.0 << QStringList{};
    QTest::newRow("both") << Point(225, 150) << 25.0 << QStringList{"Main", "Side"};
}

void TestSearch::byDistanceLines()
{
    QFETCH(Point, point);
    QFETCH(double, distance);
    QFETCH(QStringList, found);
    QStringList names;
    for (Recordset rs = mRoads.searchByDistance(point, distance); !rs.eof(); rs.moveNext())
        names.append(rs.field("name").toString());
    QCOMPARE(names, found);
}

void TestSearch::byDistancePoints_data()
{
    QTest::addColumn<Point>("point");
    QTest::addColumn<double>("distance");
    QTest::addColumn<QList<int>>("found");
    // A distance of 0 still finds a point at the very same coordinates, so the limit itself is
    // included.
    QTest::newRow("exact") << Point(10, 160) << 0.0 << QList<int>{7};
    // Pole 7 stands at (10, 160). The offset (3, 4) gives exactly 5 and is in; (4, 4) in the next
    // row gives about 5.66 and is out, though both offsets stay within 5 on each axis.
    QTest::newRow("diagonal inside") << Point(13, 164) << 5.0 << QList<int>{7};
    // Inside the search box but beyond the circle.
    QTest::newRow("diagonal outside") << Point(14, 164) << 5.0 << QList<int>{};
    QTest::newRow("all") << Point(150, 230) << 1000.0 << QList<int>{7, 8};
}

void TestSearch::byDistancePoints()
{
    QFETCH(Point, point);
    QFETCH(double, distance);
    QFETCH(QList<int>, found);
    QCOMPARE(numbers(mPoles.searchByDistance(point, distance), "id"), found);
}

void TestSearch::byDistanceOnBlocks()
{
    // Inside a polygon counts as distance 0; the hole does not, but its edge is near.
    QCOMPARE(numbers(mBlocks.searchByDistance(Point(10, 10), 0.01), "num"), QList<int>{1});
    QCOMPARE(numbers(mBlocks.searchByDistance(Point(50, 50), 0.01), "num"), QList<int>{});
    // From the same place 20 units reach the ring of the hole, which is an edge of the block like
    // its outer ring.
    QCOMPARE(numbers(mBlocks.searchByDistance(Point(50, 50), 20.0), "num"), QList<int>{1});
    // A point on the shared edge finds both blocks, in file order.
    QCOMPARE(numbers(mBlocks.searchByDistance(Point(100, 50), 0.01), "num"), (QList<int>{1, 2}));
}

void TestSearch::expression_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QList<int>>("found");
    // All four records come back, the null shape last; its num is null and shows as 0.
    QTest::newRow("empty adds no condition") << "" << QList<int>{1, 2, 3, 0};
    QTest::newRow("blank adds no condition") << "   " << QList<int>{1, 2, 3, 0};
    QTest::newRow("two conditions") << "otno = '12' AND per_map = '300'" << QList<int>{1};
    QTest::newRow("other region") << "otno = '12' AND per_map = '301'" << QList<int>{2};
    QTest::newRow("field case") << "OTNO = '12' and PER_MAP = '301'" << QList<int>{2};
    QTest::newRow("doubled quote") << "otno = 'O''Neil'" << QList<int>{3};
    // Doubled quotes do not end the literal. The whole right side is the single text 12' OR
    // '1'='1, which no otno equals, so OR never acts as an operator.
    QTest::newRow("quote typed whole") << "otno = '12'' OR ''1''=''1'" << QList<int>{};
    // The blank is part of the text, so '12 ' does not equal 12.
    QTest::newRow("trailing blank") << "otno = '12 '" << QList<int>{};
    // A quoted number is accepted against a numeric field. The reverse, a bare number against a
    // text field, is refused in faultyExpression().
    QTest::newRow("text literal on number") << "num = '2'" << QList<int>{2};
    QTest::newRow("numbers") << "area > 6000 AND area <= 10000" << QList<int>{1, 2};
    QTest::newRow("or with parentheses") << "(zone = 'A' OR zone = 'B') AND num < 2" << QList<int>{1};
    // Block 3 has a null zone. Comparing null gives neither true nor false, and NOT does not turn
    // that into true, so the block stays out.
    QTest::newRow("not") << "NOT zone = 'A'" << QList<int>{2};
    QTest::newRow("is null") << "zone IS NULL" << QList<int>{3};
    QTest::newRow("is not null") << "num IS NOT NULL AND zone IS NOT NULL" << QList<int>{1, 2};
    // LIKE ignores case: the small o finds O'Neil.
    QTest::newRow("like") << "otno LIKE 'o%'" << QList<int>{3};
    QTest::newRow("in") << "per_map IN ('301', '302')" << QList<int>{2, 0};
    QTest::newRow("between") << "num BETWEEN 2 AND 3" << QList<int>{2, 3};
    QTest::newRow("not equal") << "per_map <> '300'" << QList<int>{2, 0};
    // No record holds this text; the row shows that letters outside ASCII are accepted in a
    // literal.
    QTest::newRow("greek literal") << "otno = 'Ζώνη'" << QList<int>{};
    // Arithmetic on a field goes to OGR, and its answer must come back as the same records the
    // layer's own search would give.
    QTest::newRow("handed to OGR") << "num + 1 = 3" << QList<int>{2};
    QTest::newRow("function handed to OGR") << "CONCAT(otno, 'x') = '12x' AND num > 1" << QList<int>{2};
}

void TestSearch::expression()
{
    QFETCH(QString, expression);
    QFETCH(QList<int>, found);
    const Recordset rs = mBlocks.searchExpression(expression);
    QVERIFY2(rs.isValid(), qPrintable(rs.errorString()));
    QCOMPARE(numbers(rs, "num"), found);   // the null shape has num null: 0
}

void TestSearch::expressionWithSearch()
{
    // A search shape and an expression together.
    QCOMPARE(numbers(mBlocks.searchByDistance(Point(100, 50), 0.01, "per_map = '301'"), "num"), QList<int>{2});
    // The point lies in block 1, but that block is not in zone B: both conditions must hold.
    QCOMPARE(numbers(mBlocks.searchShape(Point(10, 10), MapLayer::PointInPolygon, "zone = 'B'"), "num"), QList<int>{});
}

void TestSearch::faultyExpression_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("number against text") << "otno = 12";
    QTest::newRow("unknown field") << "nosuch = '1'";
    QTest::newRow("open quote") << "otno = '12";
    QTest::newRow("dangling and") << "otno = '12' AND";
    QTest::newRow("nonsense") << "=== ;";
}

void TestSearch::faultyExpression()
{
    QFETCH(QString, expression);
    // A faulty expression must not pass for a search without hits: the result is invalid, holds no
    // records and carries a message.
    const Recordset rs = mBlocks.searchExpression(expression);
    QVERIFY(!rs.isValid());
    QVERIFY(rs.eof());
    QCOMPARE(rs.count(), 0);
    QVERIFY(!rs.errorString().isEmpty());
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
