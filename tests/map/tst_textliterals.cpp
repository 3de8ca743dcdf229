// Text literals compared with number fields and with text fields: a text stands for a number only
// when it spells that number whole in the C form, whatever the locale; a block number typed with a
// blank, a quote or letters never finds a block by the number it starts with.
#include "fixtures.h"

#include "map/maplayer.h"

#include <QtTest>

#include <clocale>

using namespace mapkit;

namespace {
QList<int> ids(Recordset rs)
{
    QList<int> out;
    for (; !rs.eof(); rs.moveNext())
        out.append(int(rs.field("id").toDouble()));
    return out;
}
} // namespace

class TestTextLiterals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void compare_data();
    void compare();

private:
    QTemporaryDir mDir;
    MapLayer mBlocks;
    QByteArray mLocale;
};

void TestTextLiterals::initTestCase()
{
    // Blocks whose number and region are numbers in the .dbf, with a text copy of the number.
    using F = fixtures::FieldDef;
    const std::vector<F> fields = {{"id", F::Integer, 9}, {"otno", F::Integer, 9}, {"per_map", F::Integer, 9},
                                   {"area", F::Real, 12}, {"otnotext", F::Text, 10}};
    std::vector<fixtures::Feature> features;
    const struct { int id, otno, per; double area; const char *text; } rows[] = {
        {1, 12, 300, 7.2, "12"}, {2, 1, 300, 7.5, "1"}, {3, 0, 301, 1000, "0"}, {4, 12, 301, 0.5, "12 x"},
        {5, 2, 300, -3, "1'2"},
    };
    for (const auto &r : rows) {
        const double x = r.id * 10;
        features.push_back({QByteArray("POLYGON((%1 0,%1 5,%2 5,%2 0,%1 0))").replace("%1", QByteArray::number(x)).replace("%2", QByteArray::number(x + 5)),
                            {r.id, r.otno, r.per, r.area, QString::fromUtf8(r.text)}});
    }
    QVERIFY(!fixtures::writeShapefile(mDir.path(), "numbered", 3 /* wkbPolygon */, fields, features).isEmpty());
    QVERIFY(mBlocks.setFile(mDir.filePath("numbered.shp")));
    // A decimal comma in the process's C locale, where one is installed, as under a Greek
    // desktop; the number form must not follow it.
    const char *was = std::setlocale(LC_NUMERIC, nullptr);
    mLocale = was ? QByteArray(was) : QByteArray("C");
    for (const char *name : {"el_GR.UTF-8", "el_GR.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name))
            break;
    }
}

void TestTextLiterals::cleanupTestCase()
{
    std::setlocale(LC_NUMERIC, mLocale.constData());
}

void TestTextLiterals::compare_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QList<int>>("found");
    // Number fields.
    QTest::newRow("number text") << "otno = '12'" << true << QList<int>{1, 4};
    QTest::newRow("with region") << "otno = '12' AND per_map = '300'" << true << QList<int>{1};
    QTest::newRow("signed") << "otno = '+12'" << true << QList<int>{1, 4};
    QTest::newRow("exponent") << "area = '1e3'" << true << QList<int>{3};
    QTest::newRow("negative") << "area < '-1'" << true << QList<int>{5};
    QTest::newRow("decimal point") << "area > '7.3'" << true << QList<int>{2, 3};
    QTest::newRow("leading point") << "area = '.5'" << true << QList<int>{4};
    QTest::newRow("in list") << "otno IN ('1', '2')" << true << QList<int>{2, 5};
    QTest::newRow("trailing blank") << "otno = '12 '" << false << QList<int>{};
    QTest::newRow("leading blank") << "otno = ' 12'" << false << QList<int>{};
    QTest::newRow("doubled quote") << "otno = '1''2'" << false << QList<int>{};
    QTest::newRow("letters") << "otno = 'abc'" << false << QList<int>{};
    QTest::newRow("letters, not equal") << "otno <> 'abc'" << false << QList<int>{};
    QTest::newRow("number then letters") << "otno = '12abc'" << false << QList<int>{};
    QTest::newRow("empty text") << "otno = ''" << false << QList<int>{};
    QTest::newRow("decimal comma") << "area = '7,5'" << false << QList<int>{};
    QTest::newRow("comma in a list") << "area IN ('7,5')" << false << QList<int>{};
    QTest::newRow("hexadecimal") << "otno = '0xC'" << false << QList<int>{};
    QTest::newRow("grouping") << "area = '1,000'" << false << QList<int>{};
    QTest::newRow("no digits") << "area = '.'" << false << QList<int>{};
    QTest::newRow("infinite") << "area < '1e999'" << false << QList<int>{};
    // A text field keeps the text as it stands.
    QTest::newRow("text field") << "otnotext = '12'" << true << QList<int>{1};
    QTest::newRow("text field, blank") << "otnotext = '12 '" << true << QList<int>{};
    QTest::newRow("text field, words") << "otnotext = '12 x'" << true << QList<int>{4};
    QTest::newRow("text field, quote") << "otnotext = '1''2'" << true << QList<int>{5};
    QTest::newRow("text field, number form") << "otnotext = '+12'" << true << QList<int>{};
}

void TestTextLiterals::compare()
{
    QFETCH(QString, expression);
    QFETCH(bool, valid);
    QFETCH(QList<int>, found);
    const Recordset rs = mBlocks.searchExpression(expression);
    QCOMPARE(rs.isValid(), valid);
    if (!valid)
        QVERIFY(!rs.errorString().isEmpty());
    QCOMPARE(ids(rs), found);
}

QTEST_MAIN(TestTextLiterals)
#include "tst_textliterals.moc"
