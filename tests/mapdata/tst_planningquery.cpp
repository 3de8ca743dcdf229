// The statements the planning database is read with, and what "equal" means for each Jet type.
#include "mapdata/planningquery.h"

#include <QTest>

#include <cstring>

using namespace urbix;

namespace {

// The raw bytes are the value's own memory, so T settles how many there are: std::int16_t(5) gives
// two, while a bare 5 would give four. Callers therefore cast each value to the width of the Jet
// type they name.
template <typename T>
StoredField fixed(int type, T value)
{
    StoredField f;
    f.jetType = type;
    f.null = false;
    f.raw = QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
    return f;
}

// Also used for Numeric (0x10), whose value reaches the comparison as decimal text rather than as
// raw bytes.
StoredField text(int type, const QString &value)
{
    StoredField f;
    f.jetType = type;
    f.null = false;
    f.text = value;
    return f;
}

StoredField boolean(bool value)
{
    StoredField f;
    f.jetType = 0x01;
    f.null = false;
    f.boolean = value;
    return f;
}

// Sets no null flag and no value: it relies on a new StoredField starting out as null, which is
// why the helpers above clear the flag themselves.
StoredField null(int type)
{
    StoredField f;
    f.jetType = type;
    return f;
}

// Stands for a literal written without quotes. The quoted flag matters to the comparison: text
// 0812 equals the number 812 but not the quoted '812'.
QueryLiteral number(const char *t)
{
    return QueryLiteral{QString::fromUtf8(t), false};
}

QueryLiteral quoted(const char *t)
{
    return QueryLiteral{QString::fromUtf8(t), true};
}

} // namespace

// QTest::addColumn and QFETCH carry values in QVariant, which needs these types declared. The
// macro has to stand at global scope, hence the qualified names.
Q_DECLARE_METATYPE(urbix::StoredField)
Q_DECLARE_METATYPE(urbix::QueryLiteral)

class TestPlanningQuery : public QObject {
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void equality_data();
    void equality();
};

// Rows that must be refused leave the later columns empty, since parses() returns before it
// fetches them.
void TestPlanningQuery::parses_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");     // joined by '|', empty for *
    QTest::addColumn<QString>("column");      // of the condition; empty for none
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("quoted");

    QTest::newRow("block terms") << "select * from ottotal WHERE otcn_id = 812" << true << "ottotal" << "" << "otcn_id" << "812" << false;
    QTest::newRow("no condition") << "select * from datadate" << true << "datadate" << "" << "" << "" << false;
    QTest::newRow("keywords in any case, blanks") << "  SeLeCt   *   FROM  PERIOXES  where PER_ID=3 ;" << true << "PERIOXES" << "" << "PER_ID" << "3" << false;
    // Brackets are dropped from the names and let them hold blanks. The number stays as written:
    // -2.5e1 is not turned into -25 at this stage.
    QTest::newRow("brackets") << "select * from [Table 1] where [my id] = -2.5e1" << true << "Table 1" << "" << "my id" << "-2.5e1" << false;
    // A doubled quote inside a quoted value stands for one quote, so 'lu''812' yields lu'812 and
    // does not end after lu.
    QTest::newRow("columns and text") << "select otcn_id, [lu file] from ottotal where lu_file = 'lu''812'" << true << "ottotal" << "otcn_id|lu file" << "lu_file" << "lu'812" << true;
    QTest::newRow("double quotes, Greek name") << "select * from ΠΕΡΙΟΧΕΣ where όνομα = \"Κέντρο\"" << true << "ΠΕΡΙΟΧΕΣ" << "" << "όνομα" << "Κέντρο" << true;
    QTest::newRow("fraction") << "select * from t where c = .5" << true << "t" << "" << "c" << ".5" << false;
    QTest::newRow("another operator") << "select * from ottotal where otcn_id > 5" << false << "" << "" << "" << "" << false;
    QTest::newRow("two conditions") << "select * from ottotal where otcn_id = 5 and otno = 3" << false << "" << "" << "" << "" << false;
    QTest::newRow("a column as the value") << "select * from ottotal where otcn_id = otno" << false << "" << "" << "" << "" << false;
    QTest::newRow("quote not closed") << "select * from ottotal where otno = '5" << false << "" << "" << "" << "" << false;
    QTest::newRow("bracket not closed") << "select * from [ottotal where otno = 5" << false << "" << "" << "" << "" << false;
    // The whole statement is refused; reading 5 and dropping the x would look up a different row.
    QTest::newRow("number run into letters") << "select * from ottotal where otcn_id = 5x" << false << "" << "" << "" << "" << false;
    QTest::newRow("misspelt keyword") << "selec * fro ottotal" << false << "" << "" << "" << "" << false;
    QTest::newRow("no table") << "select * from where a = 1" << false << "" << "" << "" << "" << false;
    QTest::newRow("empty") << "" << false << "" << "" << "" << "" << false;
}

void TestPlanningQuery::parses()
{
    QFETCH(QString, statement);
    QFETCH(bool, valid);
    const std::optional<SelectStatement> s = parseSelect(statement);
    // QCOMPARE leaves the function on a mismatch, so past the check of valid below, s is known to
    // hold a statement.
    QCOMPARE(s.has_value(), valid);
    if (!valid)
        return;
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(bool, quoted);
    QCOMPARE(s->table, table);
    QCOMPARE(s->columns.join(QLatin1Char('|')), columns);
    // An empty expected column means no WHERE clause; the condition's fields are compared only
    // when there is one.
    QCOMPARE(s->condition.has_value(), !column.isEmpty());
    if (s->condition) {
        QCOMPARE(s->condition->column, column);
        QCOMPARE(s->condition->value.text, value);
        QCOMPARE(s->condition->value.quoted, quoted);
    }
}

void TestPlanningQuery::equality_data()
{
    QTest::addColumn<StoredField>("field");
    QTest::addColumn<QueryLiteral>("value");
    QTest::addColumn<bool>("equal");

    QTest::newRow("Byte 200") << fixed(0x02, std::uint8_t(200)) << number("200") << true;
    // A Byte is unsigned: the same eight bits read as signed would be 200 - 256 = -56.
    QTest::newRow("Byte 200 is not -56") << fixed(0x02, std::uint8_t(200)) << number("-56") << false;
    QTest::newRow("Integer -5") << fixed(0x03, std::int16_t(-5)) << number("-5") << true;
    QTest::newRow("Integer 5 as 5.0") << fixed(0x03, std::int16_t(5)) << number("5.00") << true;
    QTest::newRow("Integer 5 is not 5.5") << fixed(0x03, std::int16_t(5)) << number("5.5") << false;
    // 65531 is 65536 - 5, the same sixteen bits as -5, so the literal must not be cut down to the
    // field's width before comparing.
    QTest::newRow("Integer 65531 is not -5") << fixed(0x03, std::int16_t(-5)) << number("65531") << false;
    QTest::newRow("Long 812") << fixed(0x04, std::int32_t(812)) << number("812") << true;
    QTest::newRow("Long 812 is not 813") << fixed(0x04, std::int32_t(812)) << number("813") << false;
    QTest::newRow("Long as quoted number") << fixed(0x04, std::int32_t(812)) << quoted("812") << true;
    QTest::newRow("Long and a word") << fixed(0x04, std::int32_t(812)) << quoted("abc") << false;
    // The field holds 0 on purpose: a failed conversion in Qt returns 0, and ignoring the failure
    // would make this pair equal.
    QTest::newRow("Long beyond 64 bits") << fixed(0x04, std::int32_t(0)) << number("99999999999999999999") << false;
    QTest::newRow("Long 1e3") << fixed(0x04, std::int32_t(1000)) << number("1e3") << true;
    // Currency is a 64-bit integer counting ten-thousandths: 12.5 * 10000 = 125000.
    QTest::newRow("Currency 12.5") << fixed(0x05, std::int64_t(125000)) << number("12.5") << true;
    QTest::newRow("Currency 12.5000") << fixed(0x05, std::int64_t(125000)) << number("12.50000") << true;
    // 12.50001 would be 125000.1 units. The fifth decimal must make the values differ, not be
    // rounded away, whereas the trailing zeros above change nothing.
    QTest::newRow("Currency not 12.50001") << fixed(0x05, std::int64_t(125000)) << number("12.50001") << false;
    QTest::newRow("Currency -0.0001") << fixed(0x05, std::int64_t(-1)) << number("-0.0001") << true;
    QTest::newRow("Currency 0 is not 12.5") << fixed(0x05, std::int64_t(0)) << number("12.5") << false;
    // This is 9223372036854775807 units, the top of the 64-bit range. A double has 53 significant
    // bits and could not tell it from its neighbours.
    QTest::newRow("Currency largest") << fixed(0x05, std::int64_t(922337203685477LL * 10000 + 5807)) << number("922337203685477.5807") << true;
    // 0.8f widened to double is about 0.800000011920929, not 0.8, so the literal has to be taken
    // to single precision first. The next row's longer spelling then gives the same float.
    QTest::newRow("Single 0.8") << fixed(0x06, 0.8f) << number("0.8") << true;
    QTest::newRow("Single 0.8 as its double") << fixed(0x06, 0.8f) << number("0.800000011920929") << true;
    QTest::newRow("Single 0.8 is not 0.81") << fixed(0x06, 0.8f) << number("0.81") << false;
    QTest::newRow("Single -1.25") << fixed(0x06, -1.25f) << number("-1.25") << true;
    // 16777217 is 2^24 + 1, which a float cannot hold; it rounds to 16777216.
    QTest::newRow("Single 16777217 is 16777216") << fixed(0x06, 16777216.0f) << number("16777217") << true;
    QTest::newRow("Double 0.1") << fixed(0x07, 0.1) << number("0.1") << true;
    // Doubles are compared at full precision: 0.1f widened is about 0.1000000015.
    QTest::newRow("Double 0.1 is not its Single") << fixed(0x07, double(0.1f)) << number("0.1") << false;
    // The two zeros differ in their sign bit, so comparing raw bytes would fail here.
    QTest::newRow("Double -0 is 0") << fixed(0x07, -0.0) << number("0") << true;
    // Dates are days counted from 1899-12-30 with the time as the fraction: 45000 is 2023-03-15
    // and .5 is noon.
    QTest::newRow("Date as days") << fixed(0x08, 45000.5) << number("45000.5") << true;
    QTest::newRow("Date as ISO date and time") << fixed(0x08, 45000.5) << quoted("2023-03-15 12:00:00") << true;
    QTest::newRow("Date as ISO date") << fixed(0x08, 45000.0) << quoted("2023-03-15") << true;
    QTest::newRow("Date, another day") << fixed(0x08, 45000.0) << quoted("2023-03-16") << false;
    // Before day 0 the fraction still counts forward from midnight: -1.25 is day -1, 1899-12-29,
    // plus a quarter day, 06:00. Plain addition would give 18:00 on the 28th.
    QTest::newRow("Date before 1899") << fixed(0x08, -1.25) << quoted("1899-12-29T06:00") << true;
    // Case folding has to cover accented Greek letters, not just ASCII.
    QTest::newRow("Text, any case") << text(0x0A, QStringLiteral("Κέντρο")) << quoted("ΚΈΝΤΡΟ") << true;
    QTest::newRow("Text differs") << text(0x0A, QStringLiteral("lu812")) << quoted("lu813") << false;
    QTest::newRow("Text and a number") << text(0x0A, QStringLiteral("0812")) << number("812") << true;
    QTest::newRow("Text and a number, quoted") << text(0x0A, QStringLiteral("0812")) << quoted("812") << false;
    QTest::newRow("Memo") << text(0x0C, QStringLiteral("Σημείωση")) << quoted("σημείωση") << true;
    QTest::newRow("Numeric") << text(0x10, QStringLiteral("12.500")) << number("12.5") << true;
    // Yes is matched by -1, the value Jet gives to true.
    QTest::newRow("Boolean yes") << boolean(true) << number("-1") << true;
    QTest::newRow("Boolean no") << boolean(false) << number("0") << true;
    QTest::newRow("Boolean yes is not 0") << boolean(true) << number("0") << false;
    QTest::newRow("Boolean as text") << boolean(false) << quoted("False") << true;
    // NULL equals nothing, not even the zero or empty string that its unset value might be read
    // as.
    QTest::newRow("NULL Long is not 0") << null(0x04) << number("0") << false;
    QTest::newRow("NULL Text is not empty") << null(0x0A) << quoted("") << false;
    // Even identical text does not match for type 0x0B: the type itself rules out equality.
    QTest::newRow("OLE never") << text(0x0B, QStringLiteral("x")) << quoted("x") << false;
}

void TestPlanningQuery::equality()
{
    QFETCH(StoredField, field);
    QFETCH(QueryLiteral, value);
    QFETCH(bool, equal);
    QCOMPARE(fieldEquals(field, value), equal);
}

QTEST_GUILESS_MAIN(TestPlanningQuery)
#include "tst_planningquery.moc"
