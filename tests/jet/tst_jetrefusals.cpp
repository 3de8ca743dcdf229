// What the Jet writer refuses, with a clear error and without keeping anything of the refused call.
#include "jetwriter.h"
#include "mdbcli.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// addColumn() and QFETCH pass cells through Qt's meta-type system, which must know these two
// types.
Q_DECLARE_METATYPE(jet::Format)
Q_DECLARE_METATYPE(jet::Value)

namespace {

using I = std::int32_t;
using S = std::string;
using T = jet::Type;

// The order matters: refusedRows_data() picks columns by index, so 2 is the Text of five
// characters and 7 the Memo. refusedKeys_data() picks them by name.
const std::vector<jet::Column> kColumns{{"id", T::Long},     {"small", T::Integer}, {"code", T::Text, 5},
                                        {"f", T::Single},    {"d", T::Double},      {"when", T::DateTime},
                                        {"flag", T::Boolean}, {"notes", T::Memo}};

// One value per column, in the order of kColumns and in the exact C++ type each expects: 1.5f for
// the Single but 2.5 for the Double. Tests change one value of this row, so a refusal can be
// traced to that change.
std::vector<jet::Value> goodRow()
{
    return {I(1), I(2), S("ab"), 1.5f, 2.5, jet::DateTime{37787}, true, S("m")};
}

} // namespace

// Qt Test runs the private slots, calling a test once for each row its _data() twin adds.
// Databases are built inside the tests, so no case depends on what another one stored.
class TestJetRefusals : public QObject {
    Q_OBJECT

private slots:
    void refusedRows_data();
    void refusedRows();
    void refusedTables_data();
    void refusedTables();
    void rowTooLong_data();
    void rowTooLong();
    void unwritablePath();
    void refusedKeys_data();
    void refusedKeys();
    void keyRows();
};

void TestJetRefusals::refusedRows_data()
{
    QTest::addColumn<jet::Format>("format");
    QTest::addColumn<int>("column");          // -1: the row has one value too few
    QTest::addColumn<jet::Value>("value");
    QTest::addColumn<QString>("hint");        // a word the error must contain
    for (jet::Format f : {jet::Format::Jet3, jet::Format::Jet4}) {
        const char *name = f == jet::Format::Jet3 ? "jet3" : "jet4";
        // Adds one case under a name such as "jet3/double for a Long", so a failure shows which
        // format it came from.
        auto row = [&](const char *what, int column, const jet::Value &v, const char *hint) {
            QTest::addRow("%s/%s", name, what) << f << column << v << QString::fromLatin1(hint);
        };
        // Types must match exactly, even where no precision would be lost: 1.0 is refused for a
        // Long, and further down 2.5f for a Double.
        row("double for a Long", 0, 1.0, "Long");
        row("text for a Long", 0, S("1"), "Long");
        row("bool for an Integer", 1, true, "Integer");
        // The nearest values outside the range of -32768 to 32767.
        row("Integer above 16 bits", 1, I(32768), "16-bit");
        row("Integer below 16 bits", 1, I(-32769), "16-bit");
        row("text too long", 2, S("abcdef"), "characters");
        // Six letters against a limit of five, as in the case above, though these take 12 bytes in
        // UTF-8.
        row("greek text too long", 2, S("αβγδεζ"), "characters");
        row("double for a Single", 3, 1.5, "Single");
        row("float for a Double", 4, 2.5f, "Double");
        row("number for a date", 5, 37787.0, "DateTime");
        // The type is right here, so only a check of the value itself can refuse it.
        row("infinite date", 5, jet::DateTime{std::numeric_limits<double>::infinity()}, "finite");
        row("number for a Boolean", 6, I(1), "Boolean");
        // 0xC3 opens a two-byte sequence, but 0x28 is not a continuation byte.
        row("invalid UTF-8", 7, S("\xC3\x28"), "UTF-8");
        row("one value too few", -1, jet::Value(), "values");
    }
    // Four letters fit the five-character column, so the length check cannot be what refuses them.
    // These two cases are for Jet3 alone, where the error names the code page.
    QTest::newRow("jet3/hebrew has no place in 1253") << jet::Format::Jet3 << 2 << jet::Value(S("שלום")) << "Windows-1253";
    QTest::newRow("jet3/cjk in a memo") << jet::Format::Jet3 << 7 << jet::Value(S("中文")) << "Windows-1253";
}

// The refused row is not stored: the saved table holds only the good row before it.
void TestJetRefusals::refusedRows()
{
    QFETCH(jet::Format, format);
    QFETCH(int, column);
    QFETCH(jet::Value, value);
    QFETCH(QString, hint);
    jet::Database db(format);
    QVERIFY(db.addTable("t", kColumns));
    QVERIFY(db.addRow("t", goodRow()));
    std::vector<jet::Value> row = goodRow();
    if (column < 0)
        row.pop_back();
    else
        row[std::size_t(column)] = value;
    std::string error;
    QVERIFY(!db.addRow("t", row, &error));
    QVERIFY2(QString::fromStdString(error).contains(hint), error.c_str());
    // The same string is passed again, so the second refusal has to put its own message there; no
    // hint contains "nosuch".
    QVERIFY(!db.addRow("nosuch", goodRow(), &error));
    QVERIFY2(QString::fromStdString(error).contains(QLatin1String("nosuch")), error.c_str());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.mdb"));
    QVERIFY(db.save(QFile::encodeName(file).toStdString()));
    // Two rows would mean the refused one was kept. Zero would mean that mdb-export is missing or
    // could not read the file, since exportTable() returns an empty list then.
    QCOMPARE(mdbtools::exportTable(file, QStringLiteral("t")).size(), 1);
}

void TestJetRefusals::refusedTables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("columns");          // how many columns of kind below
    QTest::addColumn<QString>("columnName");
    QTest::addColumn<int>("textSize");
    QTest::addColumn<QString>("hint");
    QTest::newRow("empty name") << "" << 1 << "a" << 10 << "empty";
    // The test has already created "t", so this also shows that table names differing only in case
    // collide.
    QTest::newRow("duplicate table") << "T" << 1 << "a" << 10 << "exists";
    QTest::newRow("system name") << "MSysThing" << 1 << "a" << 10 << "reserved";
    QTest::newRow("no columns") << "u" << 0 << "a" << 10 << "column";
    QTest::newRow("duplicate column") << "u" << 2 << "a" << 10 << "twice";
    // 0 and 256 lie just outside the accepted sizes; rowTooLong() creates columns of 255.
    QTest::newRow("text size 0") << "u" << 1 << "a" << 0 << "size";
    QTest::newRow("text size 256") << "u" << 1 << "a" << 256 << "size";
    QTest::newRow("empty column name") << "u" << 1 << "" << 10 << "empty";
    QTest::newRow("name of 65 characters") << "u" << 1 << QString(65, QLatin1Char('c')) << 10 << "too long";
    // The asterisk makes the test number the columns c0 to c255; with one shared name the case
    // could be refused as a duplicate instead.
    QTest::newRow("256 columns") << "u" << 256 << "*" << 10 << "255";
}

void TestJetRefusals::refusedTables()
{
    QFETCH(QString, name);
    QFETCH(int, columns);
    QFETCH(QString, columnName);
    QFETCH(int, textSize);
    QFETCH(QString, hint);
    jet::Database db(jet::Format::Jet4);
    QVERIFY(db.addTable("t", {{"x", T::Long}}));
    std::vector<jet::Column> list;
    for (int i = 0; i < columns; ++i) {
        const std::string n = columnName == QLatin1String("*") ? "c" + std::to_string(i) : columnName.toStdString();
        list.push_back({n, T::Text, textSize});
    }
    std::string error;
    QVERIFY(!db.addTable(name.toStdString(), list, &error));
    QVERIFY2(QString::fromStdString(error).contains(hint), error.c_str());
    // Nothing of the refused table is left behind: its name can still be used.
    if (!name.isEmpty() && name != QLatin1String("T") && !name.startsWith(QLatin1String("MSys")))
        QVERIFY(db.addTable(name.toStdString(), {{"x", T::Long}}));
}

void TestJetRefusals::rowTooLong_data()
{
    // Nine columns of 255 make 2295 characters. At one byte each in Jet3 that exceeds its
    // 2048-byte page, and at two bytes each in Jet4 the 4590 bytes exceed its 4096-byte page.
    QTest::addColumn<jet::Format>("format");
    QTest::addColumn<int>("columns");
    QTest::newRow("jet3: 9 full Text(255)") << jet::Format::Jet3 << 9;
    QTest::newRow("jet4: 9 full Greek Text(255)") << jet::Format::Jet4 << 9;
}

// Full Text columns beyond a page are refused; Memos of any length are not, they move out of the row.
void TestJetRefusals::rowTooLong()
{
    QFETCH(jet::Format, format);
    QFETCH(int, columns);
    std::vector<jet::Column> list;
    std::vector<jet::Value> row;
    for (int i = 0; i < columns; ++i) {
        list.push_back({"t" + std::to_string(i), T::Text, 255});
        // 255 characters but 510 bytes of UTF-8: each value fits its column, leaving the length of
        // the whole row as the reason for refusal.
        row.push_back(QString(255, QChar(u'λ')).toStdString());
    }
    list.push_back({"m", T::Memo});
    row.push_back(S("x"));
    jet::Database db(format);
    // The table itself is accepted, since the limit applies to what a row really holds and not to
    // the declared sizes.
    QVERIFY(db.addTable("wide", list));
    std::string error;
    QVERIFY(!db.addRow("wide", row, &error));
    QVERIFY2(QString::fromStdString(error).contains(QLatin1String("data page holds at most")), error.c_str());

    for (jet::Value &v : row)
        v = QString(240, QChar(u'μ')).toStdString();
    // The Memo is the last value, after the Text columns. Its 100000 characters are far more than
    // a page, so the row can be accepted only if they are not counted in its length.
    row.back() = QString(100000, QChar(u'μ')).toStdString();
    // Leaves t0 and t1 with 240 characters each and makes the other Text columns NULL; the loop
    // stops before the Memo at index 9.
    for (int i = 2; i < columns; ++i)
        row[std::size_t(i)] = jet::Value();
    QVERIFY2(db.addRow("wide", row, &error), error.c_str());
}

void TestJetRefusals::unwritablePath()
{
    jet::Database db(jet::Format::Jet4);
    QVERIFY(db.addTable("t", {{"x", T::Long}}));
    std::string error;
    QTemporaryDir dir;
    // The temporary folder exists but the folders below it do not, and save() must report that
    // instead of creating them.
    QVERIFY(!db.save(QFile::encodeName(dir.filePath(QStringLiteral("no/such/folder/t.mdb"))).toStdString(), &error));
    QVERIFY2(QString::fromStdString(error).contains(QLatin1String("cannot")), error.c_str());
}

void TestJetRefusals::refusedKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("before");     // what happens before the key is set: 0 nothing, 1 a row with a NULL id,
                                         // 2 a key set already
    QTest::addColumn<QString>("hint");
    QTest::newRow("no such table") << "nosuch" << "id" << 0 << "no table";
    QTest::newRow("no such column") << "t" << "nosuch" << 0 << "no column";
    QTest::newRow("Text column") << "t" << "code" << 0 << "Text";
    QTest::newRow("Memo column") << "t" << "notes" << 0 << "Memo";
    QTest::newRow("Boolean column") << "t" << "flag" << 0 << "Boolean";
    QTest::newRow("a row with NULL") << "t" << "id" << 1 << "NULL";
    // "d" differs from the key column already set, "small", so a second key is refused even on
    // another column.
    QTest::newRow("second key") << "t" << "d" << 2 << "already";
}

void TestJetRefusals::refusedKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, before);
    QFETCH(QString, hint);
    jet::Database db(jet::Format::Jet4);
    QVERIFY(db.addTable("t", kColumns));
    if (before == 1) {
        std::vector<jet::Value> row = goodRow();
        row[0] = jet::Value();
        // A NULL id is accepted while the table has no key; the refusal comes later, when
        // setPrimaryKey() meets the stored row.
        QVERIFY(db.addRow("t", row));
    }
    if (before == 2)
        QVERIFY(db.setPrimaryKey("t", "small"));
    std::string error;
    QVERIFY(!db.setPrimaryKey(table.toStdString(), column.toStdString(), &error));
    QVERIFY2(QString::fromStdString(error).contains(hint), error.c_str());
}

// Once a column is the key, a row without it is refused, and two rows with one value fail the save.
void TestJetRefusals::keyRows()
{
    for (jet::Format f : {jet::Format::Jet3, jet::Format::Jet4}) {
        jet::Database db(f);
        QVERIFY(db.addTable("t", kColumns));
        QVERIFY(db.setPrimaryKey("t", "ID"));      // names compare without regard to case
        std::vector<jet::Value> row = goodRow();
        QVERIFY(db.addRow("t", row));
        // A NULL key is refused by addRow() at once, whereas a repeated one passes addRow() and is
        // reported by save().
        row[0] = jet::Value();
        std::string error;
        QVERIFY(!db.addRow("t", row, &error));
        QVERIFY2(QString::fromStdString(error).contains(QLatin1String("primary key")), error.c_str());
        QVERIFY(db.addRow("t", goodRow()));        // the same id again
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("dup.mdb"));
        QVERIFY(!db.save(QFile::encodeName(file).toStdString(), &error));
        QVERIFY2(QString::fromStdString(error).contains(QLatin1String("more than one row")), error.c_str());
        // The folder is new, so a file here could only come from the failed save.
        QVERIFY(!QFile::exists(file));
    }
}

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestJetRefusals)
#include "tst_jetrefusals.moc"
