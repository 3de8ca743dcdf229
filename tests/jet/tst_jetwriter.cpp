// Files written by the Jet writer, read back by mdbtools' own command-line readers.
#include "jetwriter.h"
#include "mdbcli.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdint>

// Builds small databases in memory with jet::Database, saves them to a temporary folder and
// compares what mdbtools' command-line tools print with the values put in. A test case runs as one
// path: add tables and rows, save, export the file, compare text. The _data functions supply the
// variants, at least one per file format, and the metatype declarations here let those formats,
// types and values travel through QTest's columns. The last test also reads raw bytes of the saved
// file, for facts the tools do not print. The cases share nothing but the folder, so file names
// must differ between them.
Q_DECLARE_METATYPE(jet::Format)
Q_DECLARE_METATYPE(jet::Type)
Q_DECLARE_METATYPE(jet::Value)

namespace {

using I = std::int32_t;
using S = std::string;

// The short name goes into row tags and file names, which keeps the Jet 3 and Jet 4 runs of one
// test apart.
const char *formatName(jet::Format f)
{
    return f == jet::Format::Jet3 ? "jet3" : "jet4";
}

// Gives exactly the asked number of characters by repeating a phrase and cutting the surplus. The
// phrase mixes accented Greek, guillemets, a dash and the euro sign, so a slip in the text
// encoding shows up anywhere in a long value.
QString greekText(int characters)
{
    // The extra repetition covers the remainder of the division: the phrase has 26 characters, so
    // for 255 the quotient is 9, ten copies make 260, and left() trims them to 255.
    const QString unit = QStringLiteral("Όροι δόμησης «ΟΤ 12α» – € ");
    return unit.repeated(characters / unit.size() + 1).left(characters);
}

} // namespace

// QTest runs the private slots in the order they are declared, initTestCase() first, and calls a
// test once per row of the slot that bears its name with _data added.
class TestJetWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void values_data();
    void values();
    void versionTablesAndSchema_data();
    void versionTablesAndSchema();
    void rowsOverManyPages_data();
    void rowsOverManyPages();
    void wideRows_data();
    void wideRows();
    void primaryKey_data();
    void primaryKey();
    void editedTable_data();
    void editedTable();

private:
    QString path(const QString &name) const { return mDir.filePath(name); }
    // The folder and the databases in it are deleted when the test object is destroyed; a file
    // needed for inspection has to be copied out before that.
    QTemporaryDir mDir;
};

// A failure here makes QTest skip the other tests, so a machine without mdbtools reports one clear
// reason instead of a failure for each row.
void TestJetWriter::initTestCase()
{
    QVERIFY(mDir.isValid());
    // run() gives a null string for a tool that failed or is missing, so either spelling of the
    // version option is enough to show that the tools are there.
    QVERIFY2(!mdbtools::run(QStringLiteral("mdb-ver"), {QStringLiteral("-M")}).isNull()
                 || !mdbtools::run(QStringLiteral("mdb-ver"), {QStringLiteral("--version")}).isNull(),
             "mdbtools' command-line tools are needed");
}

void TestJetWriter::values_data()
{
    QTest::addColumn<jet::Format>("format");
    QTest::addColumn<jet::Type>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<jet::Value>("value");
    QTest::addColumn<QString>("exported");   // as mdb-export prints it under the C locale
    using T = jet::Type;
    // A default-constructed value stands for NULL in the rows below.
    const jet::Value null;
    for (jet::Format f : {jet::Format::Jet3, jet::Format::Jet4}) {
        // Prefixes the tag with the format, as in "jet3/long zero", so the same list of values
        // gives distinct rows for both formats.
        auto row = [f](const char *name, T type, int size, const jet::Value &v, const QString &text) {
            QTest::addRow("%s/%s", formatName(f), name) << f << type << size << v << text;
        };
        row("long zero", T::Long, 0, I(0), "0");
        row("long max", T::Long, 0, I(2147483647), "2147483647");
        // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is
        // applied only after the literal has got its type.
        row("long min", T::Long, 0, I(-2147483647 - 1), "-2147483648");
        row("long null", T::Long, 0, null, mdbtools::kNull);
        row("integer max", T::Integer, 0, I(32767), "32767");
        row("integer min", T::Integer, 0, I(-32768), "-32768");
        // 0.8 has no exact single-precision form; the nearest one is about 0.800000012, which
        // shows as 0.80000001 at eight significant digits.
        row("single", T::Single, 0, 0.8f, "0.80000001");
        row("single 7.5", T::Single, 0, 7.5f, "7.5");
        row("double", T::Double, 0, 0.8, "0.8");
        row("double negative", T::Double, 0, -7.25, "-7.25");
        row("double small", T::Double, 0, 1e-5, "1e-05");
        // Seventeen digits go in and sixteen come out: the export rounds ...4568 to ...457, so the
        // expected text is shorter than the literal.
        row("double large", T::Double, 0, 1.2345678901234568e17, "1.234567890123457e+17");
        row("double null", T::Double, 0, null, mdbtools::kNull);
        // Dates are days counted from 1899-12-30, the day that the epoch row checks as 0; day
        // 37787 is 15 June 2003.
        row("date", T::DateTime, 0, jet::DateTime{37787}, "2003-06-15 00:00:00");
        // The time of day is the fraction of a day: 13:45:30 is 49530 seconds, and 49530 / 86400
        // is about 0.57326.
        row("date and time", T::DateTime, 0, jet::DateTime{36162 + (13 * 3600 + 45 * 60 + 30) / 86400.0},
            "1999-01-02 13:45:30");
        row("date epoch", T::DateTime, 0, jet::DateTime{0}, "1899-12-30 00:00:00");
        row("boolean true", T::Boolean, 0, true, "1");
        row("boolean false", T::Boolean, 0, false, "0");
        // A Boolean column has no NULL to show: a missing value comes back as 0, the same as
        // false. values() makes the same exception for its second row.
        row("boolean null", T::Boolean, 0, null, "0");
        row("text greek", T::Text, 50, S("Καλημέρα κόσμε ΐΰ ς"), QStringLiteral("Καλημέρα κόσμε ΐΰ ς"));
        row("text symbols", T::Text, 50, S("€ « » – ‘ ’ … ° ±"), QStringLiteral("€ « » – ‘ ’ … ° ±"));
        row("text full column", T::Text, 255, greekText(255).toStdString(), greekText(255));
        row("text one character", T::Text, 1, S("α"), QStringLiteral("α"));
        // The value holds a real tab, while the expected text holds a backslash and a t, since
        // exportTable() shows control characters escaped.
        row("text with tab", T::Text, 20, S("a\tb"), QStringLiteral("a\\tb"));
        row("text null", T::Text, 50, null, mdbtools::kNull);
        row("memo short", T::Memo, 0, S("Σύντομη σημείωση."), QStringLiteral("Σύντομη σημείωση."));
        row("memo one long-value row", T::Memo, 0, greekText(1500).toStdString(), greekText(1500));
        // 20000 characters exceed a page of either format (2048 or 4096 bytes) even at one byte
        // each, so this value has to be spread over several pages and joined again on reading.
        row("memo chain", T::Memo, 0, greekText(20000).toStdString(), greekText(20000));
        row("memo with line breaks", T::Memo, 0, S("α\nβ\r\nγ"), QStringLiteral("α\\nβ\\r\\nγ"));
        row("memo null", T::Memo, 0, null, mdbtools::kNull);
    }
}

// One value between two neighbours, so that a wrong offset or length shows in them too.
void TestJetWriter::values()
{
    QFETCH(jet::Format, format);
    QFETCH(jet::Type, type);
    QFETCH(int, size);
    QFETCH(jet::Value, value);
    QFETCH(QString, exported);
    jet::Database db(format);
    std::string error;
    // A size of 0 in the data means that the row names none; the column is then declared with 255.
    // The texts that matter here give their own size, such as 1 or 255, to test the limit itself.
    QVERIFY2(db.addTable("t", {{"id", jet::Type::Long}, {"v", type, size ? size : 255}, {"after", jet::Type::Text, 10}},
                         &error),
             error.c_str());
    QVERIFY2(db.addRow("t", {I(1), value, S("end")}, &error), error.c_str());
    // The second row leaves the tested column NULL for every type, so each type is also checked
    // for an absent value followed by a present one.
    QVERIFY2(db.addRow("t", {I(2), jet::Value(), S("next")}, &error), error.c_str());
    // The tag contains a slash, which would be taken for a folder: "jet3/long zero" becomes
    // "jet3_long zero.mdb".
    const QString file = path(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char('/'), QLatin1Char('_'))
                              + QStringLiteral(".mdb"));
    QVERIFY2(db.save(QFile::encodeName(file).toStdString(), &error), error.c_str());

    const QList<QStringList> rows = mdbtools::exportTable(file, QStringLiteral("t"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], QStringList({QStringLiteral("1"), exported, QStringLiteral("end")}));
    const QString nullText = type == jet::Type::Boolean ? QStringLiteral("0") : mdbtools::kNull;
    QCOMPARE(rows[1], QStringList({QStringLiteral("2"), nullText, QStringLiteral("next")}));
}

void TestJetWriter::versionTablesAndSchema_data()
{
    QTest::addColumn<jet::Format>("format");
    QTest::addColumn<QString>("version");
    QTest::newRow("jet3") << jet::Format::Jet3 << "JET3";
    QTest::newRow("jet4") << jet::Format::Jet4 << "JET4";
}

void TestJetWriter::versionTablesAndSchema()
{
    QFETCH(jet::Format, format);
    QFETCH(QString, version);
    using T = jet::Type;
    jet::Database db(format);
    QVERIFY(db.addTable("ottotal", {{"otcn_id", T::Long}, {"otno", T::Text, 50}, {"far1", T::Double},
                                    {"density_code", T::Integer}, {"lu_notes", T::Memo}}));
    QVERIFY(db.addTable("PERIOXES", {{"PER_ID", T::Long}, {"X1", T::Single}, {"ok", T::Boolean}}));
    QVERIFY(db.addTable("datadate", {{"Date", T::DateTime}}));
    QVERIFY(db.addTable("empty", {{"x", T::Long}}));
    QVERIFY(db.addRow("datadate", {jet::DateTime{37787}}));
    const QString file = path(QStringLiteral("schema-%1.mdb").arg(version));
    QVERIFY(db.save(QFile::encodeName(file).toStdString()));

    QCOMPARE(mdbtools::run(QStringLiteral("mdb-ver"), {file}).trimmed(), version);
    // The comparison is of the whole list, so the tables must come in the order they were added
    // and no system table may appear among them.
    QCOMPARE(mdbtools::run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             QStringList({QStringLiteral("ottotal"), QStringLiteral("PERIOXES"), QStringLiteral("datadate"),
                          QStringLiteral("empty")}));

    const QString schema = mdbtools::run(QStringLiteral("mdb-schema"), {file});
    QVERIFY(!schema.isNull());
    QString compact = schema;
    // Runs of blanks and line breaks become one space, so the expected statements do not depend on
    // how mdb-schema aligns its columns.
    compact.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    for (const char *expected : {"CREATE TABLE [ottotal] ( [otcn_id] Long Integer, [otno] Text (50), [far1] Double, "
                                 "[density_code] Integer, [lu_notes] Memo/Hyperlink (255) );",
                                 "CREATE TABLE [PERIOXES] ( [PER_ID] Long Integer, [X1] Single, [ok] Boolean NOT NULL );",
                                 "CREATE TABLE [datadate] ( [Date] DateTime );"})
        QVERIFY2(compact.contains(QString::fromLatin1(expected)), qPrintable(compact));

    // A table without rows must still be listed and readable, with nothing in it.
    QCOMPARE(mdbtools::exportTable(file, QStringLiteral("empty")).size(), 0);
    // The options drop the table drawing, the header and the row count, and the "go" line runs the
    // statement. This reads the date by a second tool, whose default format is month/day/two-digit
    // year.
    const QString sql = mdbtools::run(QStringLiteral("mdb-sql"), {QStringLiteral("-P"), QStringLiteral("-H"),
                                                                   QStringLiteral("-F"), file},
                                      "select * from datadate\ngo\n");
    QVERIFY2(sql.contains(QLatin1String("06/15/03 00:00:00")), qPrintable(sql));
}

void TestJetWriter::rowsOverManyPages_data()
{
    QTest::addColumn<jet::Format>("format");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("textLength");
    // Small tables keep one bitmap of pages in the table's map; these span more pages than that holds.
    QTest::newRow("jet3 few pages") << jet::Format::Jet3 << 300 << 40;
    QTest::newRow("jet4 few pages") << jet::Format::Jet4 << 300 << 40;
    // About nine rows of 200 characters fit a page in either format, so 24000 rows take some 2,700
    // pages.
    QTest::newRow("jet3 2,700 pages") << jet::Format::Jet3 << 24000 << 200;
    QTest::newRow("jet4 2,700 pages") << jet::Format::Jet4 << 24000 << 200;
}

// Every row comes back in insertion order, and mdb-sql finds one by its key.
void TestJetWriter::rowsOverManyPages()
{
    QFETCH(jet::Format, format);
    QFETCH(int, rows);
    QFETCH(int, textLength);
    jet::Database db(format);
    QVERIFY(db.addTable("ottotal", {{"otcn_id", jet::Type::Long}, {"note", jet::Type::Text, 255}, {"far", jet::Type::Double}}));
    // Each text starts with its own row number and is padded to the full length, so a swapped or
    // repeated row cannot pass for another.
    auto note = [textLength](int i) { return QStringLiteral("ΟΤ %1 ").arg(i).leftJustified(textLength, QChar(u'ω')); };
    // Keys run 1, 4, 7 and so on, and halves are exact in binary, so the expected decimal text has
    // no rounding in it.
    for (int i = 0; i < rows; ++i)
        QVERIFY(db.addRow("ottotal", {I(i * 3 + 1), note(i).toStdString(), i * 0.5}));
    const QString file = path(QStringLiteral("pages-%1-%2.mdb").arg(formatName(format)).arg(rows));
    QVERIFY(db.save(QFile::encodeName(file).toStdString()));

    const QList<QStringList> exported = mdbtools::exportTable(file, QStringLiteral("ottotal"));
    QCOMPARE(exported.size(), rows);
    for (int i = 0; i < rows; ++i) {
        const QStringList expected{QString::number(i * 3 + 1), note(i), QString::number(i * 0.5, 'g', 16)};
        // Compared by hand rather than with QCOMPARE so that the message gives the row's number
        // and all its fields.
        if (exported[i] != expected)
            QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(i).arg(exported[i].join(QLatin1Char('|')))));
    }
    // A row near the end makes the search pass nearly all the pages: with 24000 rows it is row
    // 23993, whose key is 71980.
    const int probe = rows - 7;
    const QString sql = mdbtools::run(QStringLiteral("mdb-sql"), {QStringLiteral("-P"), QStringLiteral("-H"),
                                                                   QStringLiteral("-F"), QStringLiteral("-d"),
                                                                   QStringLiteral("|"), file},
                                      QStringLiteral("select * from ottotal WHERE otcn_id = %1\ngo\n").arg(probe * 3 + 1).toUtf8());
    QCOMPARE(sql.trimmed(), QStringLiteral("%1|%2|%3").arg(probe * 3 + 1).arg(note(probe)).arg(probe * 0.5, 0, 'g', 16));
}

void TestJetWriter::wideRows_data()
{
    QTest::addColumn<jet::Format>("format");
    QTest::newRow("jet3") << jet::Format::Jet3;
    QTest::newRow("jet4") << jet::Format::Jet4;
}

// Rows whose variable-length offsets cross 256-byte boundaries in every position (in Jet 3 these need
// the jump table), with NULLs and empty texts in between.
void TestJetWriter::wideRows()
{
    QFETCH(jet::Format, format);
    std::vector<jet::Column> columns{{"id", jet::Type::Long}, {"code", jet::Type::Integer}};
    // Seven texts of up to 255 characters can bring a row close to the size of a Jet 3 page, which
    // is what makes some rows below too long.
    for (int c = 0; c < 7; ++c)
        columns.push_back({"t" + std::to_string(c), jet::Type::Text, 255});
    columns.push_back({"m", jet::Type::Memo});
    columns.push_back({"x", jet::Type::Double});
    jet::Database db(format);
    QVERIFY(db.addTable("wide", columns));

    // A fixed seed and a generator of its own give the same rows on every run and for both
    // formats, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // The upper half of the seed is used because the low bits of such a generator repeat after
        // a short cycle; the result lies in 0 to n - 1.
        return int((seed >> 16) % std::uint32_t(n));
    };
    QList<QStringList> expected;
    for (int r = 0; r < 120; ++r) {
        std::vector<jet::Value> values{I(r), I(r % 7)};
        QStringList fields{QString::number(r), QString::number(r % 7)};
        for (int c = 0; c < 7; ++c) {
            // One draw in ten gives NULL and one in ten an empty text; the rest have 0 to 255
            // characters.
            const int kind = next(10);
            if (kind == 0) {
                values.push_back(jet::Value());
                fields << mdbtools::kNull;
            } else {
                // Each column has its own letter, from α for the first to η for the seventh, so a
                // text cut at a wrong offset shows which neighbour it ran into.
                const QString text = QString(QChar(u'α' + c)).repeated(kind == 1 ? 0 : next(256));
                values.push_back(text.toStdString());
                fields << (text.isEmpty() ? mdbtools::kNull : text);   // a zero-length text reads as NULL
            }
        }
        const QString memo = QStringLiteral("μ").repeated(next(600));
        values.push_back(memo.toStdString());
        // An empty memo is expected as an empty field, unlike an empty Text, which is expected as
        // NULL.
        fields << memo;
        values.push_back(r * 0.25);
        fields << QString::number(r * 0.25, 'g', 16);
        std::string error;
        if (!db.addRow("wide", values, &error)) {
            // Jet 3 rows hold about 2,000 bytes: a refused row must say why, and is left out.
            QVERIFY(format == jet::Format::Jet3);
            QVERIFY2(QString::fromStdString(error).contains(QLatin1String("bytes")), error.c_str());
            continue;
        }
        // Reached only for accepted rows, which keeps this list in step with what the file holds.
        expected << fields;
    }
    // More than half of the 120 rows must have been accepted; otherwise a writer that refused
    // nearly everything would pass.
    QVERIFY(expected.size() > 60);
    const QString file = path(QStringLiteral("wide-%1.mdb").arg(formatName(format)));
    QVERIFY(db.save(QFile::encodeName(file).toStdString()));
    const QList<QStringList> rows = mdbtools::exportTable(file, QStringLiteral("wide"));
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i], expected[i]);
}

void TestJetWriter::primaryKey_data()
{
    QTest::addColumn<jet::Format>("format");
    QTest::addColumn<int>("rows");
    for (jet::Format f : {jet::Format::Jet3, jet::Format::Jet4}) {
        // No row (one empty leaf), one leaf, and a tree of three levels of index pages.
        for (int rows : {0, 40, 70000})
            QTest::addRow("%s, %d rows", formatName(f), rows) << f << rows;
    }
}

// A keyed table as mdbtools sees it: its primary key listed, every row in insertion order, a row
// found by its key; the table after it unchanged.
void TestJetWriter::primaryKey()
{
    QFETCH(jet::Format, format);
    QFETCH(int, rows);
    jet::Database db(format);
    QVERIFY(db.addTable("ottotal", {{"otno", jet::Type::Text, 20}, {"otcn_id", jet::Type::Long}}));
    std::string error;
    // The key is set while the table is still empty; the rows added afterwards must all find their
    // way into the index.
    QVERIFY2(db.setPrimaryKey("ottotal", "otcn_id", &error), error.c_str());
    // Keys out of order, with gaps and negative values, so the index must sort them.
    auto key = [rows](int i) { return I((std::int64_t(i) * 7919) % (rows + 1) * 3 - rows); };
    // With 40 rows the keys start -40, -22, -4: 7919 leaves 6 modulo 41, and each step of 6 is
    // tripled. The prime 7919 divides neither 41 nor 70001, so no key occurs twice. A new row
    // count must keep that, as a primary key allows no duplicates.
    for (int i = 0; i < rows; ++i)
        QVERIFY(db.addRow("ottotal", {S("ΟΤ " + std::to_string(i)), key(i)}));
    // Added after the large table and its index, so wrong page numbers there would show in this
    // one.
    QVERIFY(db.addTable("PERIOXES", {{"PER_ID", jet::Type::Long}, {"X1", jet::Type::Double}}));
    QVERIFY(db.setPrimaryKey("PERIOXES", "PER_ID"));
    QVERIFY(db.addRow("PERIOXES", {I(301), 1.5}));
    const QString file = path(QStringLiteral("key-%1-%2.mdb").arg(formatName(format)).arg(rows));
    QVERIFY2(db.save(QFile::encodeName(file).toStdString(), &error), error.c_str());

    const QString schema = mdbtools::run(QStringLiteral("mdb-schema"), {file, QStringLiteral("postgres")});
    QVERIFY2(schema.contains(QLatin1String("ALTER TABLE \"ottotal\" ADD CONSTRAINT \"ottotal_pkey\" PRIMARY KEY (\"otcn_id\");")),
             qPrintable(schema));
    // The postgres form of the schema writes names in lower case, hence per_id for PER_ID.
    QVERIFY2(schema.contains(QLatin1String("PRIMARY KEY (\"per_id\");")), qPrintable(schema));
    const QList<QStringList> exported = mdbtools::exportTable(file, QStringLiteral("ottotal"));
    QCOMPARE(exported.size(), rows);
    for (int i = 0; i < rows; ++i) {
        if (exported[i] != QStringList{QStringLiteral("ΟΤ %1").arg(i), QString::number(key(i))})
            QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(i).arg(exported[i].join(QLatin1Char('|')))));
    }
    const QList<QStringList> regions{{QStringLiteral("301"), QStringLiteral("1.5")}};
    QCOMPARE(mdbtools::exportTable(file, QStringLiteral("PERIOXES")), regions);
    // Without rows there is nothing to look for, and the probe would be negative. With 40 rows it
    // is row 37, whose key is 11.
    if (rows > 0) {
        const int probe = rows - 3;
        const QString sql = mdbtools::run(QStringLiteral("mdb-sql"), {QStringLiteral("-P"), QStringLiteral("-H"),
                                                                       QStringLiteral("-F"), QStringLiteral("-d"),
                                                                       QStringLiteral("|"), file},
                                          QStringLiteral("select * from ottotal WHERE otcn_id = %1\ngo\n").arg(key(probe)).toUtf8());
        QCOMPARE(sql.trimmed(), QStringLiteral("ΟΤ %1|%2").arg(probe).arg(key(probe)));
    }
}

void TestJetWriter::editedTable_data()
{
    QTest::addColumn<jet::Format>("format");
    QTest::addColumn<int>("rows");
    for (jet::Format f : {jet::Format::Jet3, jet::Format::Jet4}) {
        for (int rows : {1, 30, 2000})
            QTest::addRow("%s, %d rows", formatName(f), rows) << f << rows;
    }
}

// A table as years of editing leave it (columns deleted between the live ones, moved rows, the
// index's last leaf as a tail) reads back in mdbtools with only its live columns and every row
// whole, and keeps its primary key. The definition counts what the desktop database counts: the
// live columns, and the variable columns with the deleted ones among them.
void TestJetWriter::editedTable()
{
    QFETCH(jet::Format, format);
    QFETCH(int, rows);
    jet::Database db(format);
    // The fourth member marks a column as deleted. Such columns stand before, between and after
    // the first live ones, so live columns do not keep the positions they would have alone.
    QVERIFY(db.addTable("ottotal", {{"gone", jet::Type::Text, 10, true},
                                    {"otcn_id", jet::Type::Long},
                                    {"gone2", jet::Type::Double, 255, true},
                                    {"otno", jet::Type::Text, 20},
                                    {"gone3", jet::Type::Memo, 255, true},
                                    {"far", jet::Type::Double}}));
    QVERIFY(db.setPrimaryKey("ottotal", "otcn_id"));
    std::string error;
    // A row takes one value per live column, three here, so four values must be refused.
    QVERIFY(!db.addRow("ottotal", {I(1), S("x"), 1.0, 2.0}, &error));   // no value for a deleted column
    QVERIFY(!db.setPrimaryKey("ottotal", "gone2", &error));
    for (int i = 0; i < rows; ++i)
        QVERIFY(db.addRow("ottotal", {I(2 * i + 1), S("ΟΤ " + std::to_string(i)), i * 0.25}));
    // Moves rows 0, 3, 6 and so on, which leaves moved and unmoved rows side by side; with a
    // single row, that one is moved.
    for (int i = 0; i < rows; i += 3)
        QVERIFY(db.moveRow("ottotal", std::size_t(i)));
    // Rows are numbered from 0, so the row count itself is the first number out of range.
    QVERIFY(!db.moveRow("ottotal", std::size_t(rows), &error));
    const QString file = path(QStringLiteral("edited-%1-%2.mdb").arg(formatName(format)).arg(rows));
    QVERIFY2(db.save(QFile::encodeName(file).toStdString(), &error), error.c_str());

    const QString schema = mdbtools::run(QStringLiteral("mdb-schema"), {file, QStringLiteral("postgres")});
    QVERIFY2(schema.contains(QLatin1String("PRIMARY KEY (\"otcn_id\")")), qPrintable(schema));
    // One search covers all three deleted columns, since their names all begin with "gone".
    QVERIFY2(!schema.contains(QLatin1String("gone")), qPrintable(schema));
    QList<QStringList> exported = mdbtools::exportTable(file, QStringLiteral("ottotal"));
    QCOMPARE(exported.size(), rows);
    // Moved rows are met where they went; in order of the key every row is whole.
    std::sort(exported.begin(), exported.end(), [](const QStringList &a, const QStringList &b) { return a[0].toInt() < b[0].toInt(); });
    for (int i = 0; i < rows; ++i) {
        const QStringList expected{QString::number(2 * i + 1), QStringLiteral("ΟΤ %1").arg(i), QString::number(i * 0.25, 'g', 16)};
        if (exported[i] != expected)
            QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(i).arg(exported[i].join(QLatin1Char('|')))));
    }

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    const int pageSize = format == jet::Format::Jet3 ? 2048 : 4096;
    // Pages are numbered from 0, so page 3 is the fourth; it holds the definition of the first
    // table added. A change in the order in which the writer lays out pages breaks this offset.
    const QByteArray def = all.mid(3 * pageSize, pageSize);   // after the header, the maps and the catalog
    // The first byte of a page tells its kind, and 2 marks a table definition; this confirms the
    // right page before its counts are read.
    QCOMPARE(int(def[0]), 2);
    const int counts = format == jet::Format::Jet3 ? 0x17 : 0x2B;
    // The deleted Double is not counted, being of fixed length. The cast through uchar keeps a
    // byte above 127 from reading as negative.
    QCOMPARE(int(uchar(def[counts])), 3);       // variable columns: otno and the deleted Text and Memo
    QCOMPARE(int(uchar(def[counts + 2])), 3);   // live columns
    // The smaller tables have too few keys to need a level above the leaves, so they have no page
    // to check.
    if (rows >= 2000) {
        // An index page above the leaves names the last leaf as its tail.
        const int tail = format == jet::Format::Jet3 ? 0x10 : 0x14;
        bool named = false;
        // Starts at 1 because page 0 is the file's header.
        for (int n = 1; n < all.size() / pageSize; ++n) {
            const QByteArray page = all.mid(qsizetype(n) * pageSize, pageSize);
            // Kind 3 is an index page above the leaves. Its tail field is a page number with 0 for
            // none, and two low bytes are enough to tell in a file this small.
            if (page[0] == 0x03 && (uchar(page[tail]) || uchar(page[tail + 1])))
                named = true;
        }
        QVERIFY(named);
    }
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestJetWriter)
#include "tst_jetwriter.moc"
