// Every Jet column type read from its raw bytes (an independent writer's file): numbers as numbers,
// Singles as floats, dates before 1899 and times of day, Booleans from the null mask.
#include "mapdata/planningdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace urbix;

// Checks the conversion and the comparison of column values against one shared database file.
// initTestCase copies it into mDir, and both data-driven tests then send SQL text to queryFirstRow
// with that folder. values() picks a row by id and examines one field's type, Greek text and
// number. keyedByEveryType() goes the other way, putting a field's value in the condition and
// checking which id comes back. Neither test writes to the file, so the data rows don't depend on
// each other.
class TestPlanningTypes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void values_data();
    void values();
    void keyedByEveryType_data();
    void keyedByEveryType();

private:
    QTemporaryDir mDir;
};

void TestPlanningTypes::initTestCase()
{
    // The copy is renamed because queryFirstRow is given a folder, not a file name. If the copy
    // fails here, Qt Test skips the test functions.
    QVERIFY(QFile::copy(QStringLiteral(URBIX_TEST_SOURCE_DIR "/data/mdb/jet4-types.mdb"),
                        mDir.filePath(QStringLiteral("urbixdb.mdb"))));
}

void TestPlanningTypes::values_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("type");        // empty: null
    QTest::addColumn<QString>("greekText");
    QTest::addColumn<double>("number");       // for numbers and dates (days); NaN: not a number
    // NaN serves as the marker because 0 and -1 are real expected values in this table. It never
    // equals itself, so values() has to look for it with std::isnan.
    const double none = std::nan("");
    auto row = [](int id, const char *field, const char *type, const QString &text, double number) {
        QTest::addRow("%d/%s", id, field) << id << QString::fromLatin1(field) << QString::fromLatin1(type) << text << number;
    };
    row(1, "b_bool", "boolean", "1", 1);
    row(1, "b_byte", "byte", "200", 200);
    row(1, "b_int", "integer", "-12345", -12345);
    row(1, "b_long", "long", "2000000000", 2000000000);
    row(1, "b_money", "currency", "1234,5678", 1234.5678);
    // 0.8f widened to double is about 0.8000000119, so the expected number goes through float too,
    // while the text must still be the short 0,8.
    row(1, "b_single", "single", "0,8", double(0.8f));
    row(1, "b_double", "double", "0,8", 0.8);
    row(1, "b_date", "datetime", "15/6/2003", 37787);
    row(1, "b_text", "text", "Καλημέρα", none);
    row(1, "b_memo", "memo", "Μνήμη", none);
    row(1, "b_guid", "guid", "{6F9619FF-8B86-D011-B42D00C04FC964FF}", none);
    row(2, "b_bool", "boolean", "0", 0);           // a Boolean is never null
    // Row 2 holds null in all these fields. b_numeric appears in this table only here; its stored
    // values are covered by the conditions in keyedByEveryType_data().
    for (const char *f : {"b_byte", "b_int", "b_long", "b_money", "b_single", "b_double", "b_date", "b_text", "b_memo",
                          "b_numeric", "b_guid"})
        row(2, f, "", QString(), none);
    row(3, "b_byte", "byte", "0", 0);
    row(3, "b_money", "currency", "0", 0);
    // Day 0 is 30/12/1899 and 0.5625 * 24 = 13.5 hours, hence half past one in the afternoon. The
    // date is expected in the text even for day 0.
    row(3, "b_date", "datetime", "30/12/1899 1:30:00 Μ.Μ.", 0.5625);
    row(3, "b_text", "", QString(), none);          // zero-length: reported like null
    row(3, "b_memo", "memo", QString(), none);      // an empty Memo is present but empty
    row(4, "b_long", "long", "-1", -1);
    row(4, "b_money", "currency", "-0,0001", -0.0001);
    row(4, "b_single", "single", "0,00001", double(1e-5f));
    row(4, "b_double", "double", "0,00001", 1e-5);
    // Before day 0 the fraction still counts forward from midnight: -18201 is 1/3/1850 and .25
    // adds six hours. Plain addition on a time line would give 18:00 on 28/2/1850 instead.
    row(4, "b_date", "datetime", "1/3/1850 6:00:00 Π.Μ.", -18201.25);
}

void TestPlanningTypes::values()
{
    QFETCH(int, id);
    QFETCH(QString, field);
    QFETCH(QString, type);
    QFETCH(QString, greekText);
    QFETCH(double, number);
    const PlanningRowResult result =
        queryFirstRow(mDir.path(), QStringLiteral("select * from alltypes WHERE id = %1").arg(id));
    QVERIFY2(result.isValid(), qPrintable(result.errorString()));
    const PlanningValue value = result.value().value(field);
    // An empty type in the data row means null is expected. This separates the two empty texts of
    // row 3: b_text must be null, b_memo must not.
    QCOMPARE(value.isNull(), type.isEmpty());
    if (type.isEmpty())
        return;
    QCOMPARE(value.columnType(), type);
    // The locale is passed explicitly, so the decimal comma and the Greek day-half marks don't
    // depend on the machine's settings.
    QCOMPARE(value.toText(QLocale(QLocale::Greek, QLocale::Greece)), greekText);
    bool ok = false;
    const double n = value.toNumber(&ok);
    if (std::isnan(number)) {
        // For text, memo and guid only the kind is checked; ok and n are left unexamined.
        QVERIFY(value.kind() == PlanningValue::Kind::Text);
    } else {
        QVERIFY(ok);
        // QCOMPARE on doubles allows a relative difference of about 1e-12, which is too little to
        // let 0.8 pass for a widened 0.8f. An expected 0 must be met exactly.
        QCOMPARE(n, number);
    }
}

void TestPlanningTypes::keyedByEveryType_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("id");   // 0: no row; -1: the file is not what the statement was written for
    QTest::newRow("Byte of 128 and more") << "b_byte = 200" << 1;
    // Row 2 has null in b_byte, so finding row 3 also shows that null doesn't match 0.
    QTest::newRow("Byte 0") << "b_byte = 0" << 3;
    QTest::newRow("negative Integer") << "b_int = -12345" << 1;
    QTest::newRow("negative Long") << "b_long = -1" << 4;
    QTest::newRow("Currency") << "b_money = 1234.5678" << 1;
    QTest::newRow("negative Currency") << "b_money = -0.0001" << 4;
    QTest::newRow("Currency 0") << "b_money = 0" << 3;
    QTest::newRow("Currency nobody holds") << "b_money = 5" << 0;
    QTest::newRow("fractional Single") << "b_single = 0.8" << 1;
    QTest::newRow("Single 7.5") << "b_single = 7.5" << 3;
    QTest::newRow("small Single") << "b_single = 0.00001" << 4;
    // Near 0.8, neighbouring floats lie about 6e-8 apart, so 0.80000001 rounds to the same float
    // as 0.8 and must find the same row.
    QTest::newRow("Single as mdb-export prints it") << "b_single = 0.80000001" << 1;
    QTest::newRow("Double") << "b_double = 0.8" << 1;
    QTest::newRow("small Double") << "b_double = 1e-05" << 4;
    QTest::newRow("Date as text") << "b_date = '2003-06-15'" << 1;
    QTest::newRow("Date and time as text") << "b_date = '1899-12-30 13:30'" << 3;
    QTest::newRow("Date before 1899 as days") << "b_date = -18201.25" << 4;
    QTest::newRow("Text without regard to case") << "b_text = 'καλημέρα'" << 1;
    QTest::newRow("Text") << "b_text = 'ASCII ONLY'" << 4;
    QTest::newRow("Memo") << "b_memo = 'x'" << 4;
    QTest::newRow("Numeric") << "b_numeric = -12.34" << 1;
    // These 18 digits exceed a double's precision: as a double the value would round to
    // 100000000000000.
    QTest::newRow("largest Numeric") << "b_numeric = 99999999999999.9999" << 4;
    QTest::newRow("Boolean No") << "b_bool = 0" << 2;
    // Yes is written as -1 in a condition, although values() expects the same field to read as the
    // number 1.
    QTest::newRow("Boolean Yes") << "b_bool = -1" << 1;
    QTest::newRow("replication id") << "b_guid = '{6f9619ff-8b86-d011-b42d00c04fc964ff}'" << 1;
    QTest::newRow("bracketed names") << "[b_long] = 2000000000" << 1;
    QTest::newRow("a column the table lacks") << "b_nosuch = 5" << -1;
}

// Each type compared as documented in planningquery.h, through the reader process: the first row
// holding the value, none when no row does, and a failure for a column the table lacks.
void TestPlanningTypes::keyedByEveryType()
{
    QFETCH(QString, condition);
    QFETCH(int, id);
    const PlanningRowResult r = queryFirstRow(mDir.path(), QStringLiteral("select * from [alltypes] where ") + condition);
    if (id > 0) {
        QVERIFY2(r.isValid(), qPrintable(r.errorString()));
        QCOMPARE(r.value().value(QStringLiteral("id")).toNumber(), double(id));
    } else {
        QVERIFY(!r.isValid());
        // Both cases give an invalid result, so the reason is what tells an ordinary miss (id 0)
        // from a failed statement (id -1).
        QCOMPARE(r.failure().reason(), id == 0 ? PlanningFailure::Reason::NoRow : PlanningFailure::Reason::FileDamaged);
    }
}

QTEST_GUILESS_MAIN(TestPlanningTypes)
#include "tst_planningtypes.moc"
