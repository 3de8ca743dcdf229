// Reading block rows through queryFirstRow: from files of an independent writer (Jackcess) and from
// the same rows written by our own Jet writer as Jet 3 (Greek code page) and Jet 4.
#include "mapdata/planningdb.h"

#include "demo/ottotalschema.h"
#include "jetwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace urbix;

namespace {

// One non-null field of a fixture row: its value for the writer and its text under C and Greek.
struct Expected {
    // Matched against the schema's column names by exact comparison, both when writing the rows
    // and when checking them.
    const char *field;
    jet::Value value;
    const char *cText = nullptr;    // nullptr: the value is a text shown unchanged
    // Needed together with cText for each number. A number whose two texts are the same, such as
    // 812, still gives both.
    const char *greekText = nullptr;
};

// The unit has 86 characters, so 58 copies give 4988 and 59 give 5074, enough to cut exactly 5000.
// At that length the memo cannot fit in one page of either format (2048 bytes in Jet 3, 4096 in
// Jet 4), unlike the short memos of the other fields.
QString memo812()
{
    const QString unit = QStringLiteral("Επιτρέπονται κατοικίες, ξενώνες, γραφεία, καταστήματα και εστιατόρια «έως 500 τ.μ.» € ");
    return unit.repeated(59).left(5000);
}

const std::vector<jet::Column> &ottotalColumns()
{
    // Built on first use and kept for the whole run, so the returned reference stays valid. The
    // writer and the checks share this one list and therefore agree on names, types and order.
    static const std::vector<jet::Column> columns = demo::ottotalColumns();
    return columns;
}

using S = std::string;
using I = std::int32_t;

// The fixture rows as their README describes them; every field not listed is null.
const std::map<int, std::vector<Expected>> &fixtureRows()
{
    // The map is ordered by id, so our own files hold the rows as 57, 100, 200, 812, 9001 whatever
    // the order here. Row 57 has nothing but its id and tests a row of nulls, row 812 is the
    // fullest, and row 9001 holds number edge cases. Its face0 is a stored 0, which must come back
    // as a number and not as null.
    static const std::map<int, std::vector<Expected>> rows{
        {812, {{"otcn_id", I(812), "812", "812"}, {"otno", S("145")},
               {"face0", 10.0, "10", "10"}, {"face1", 8.5, "8.5", "8,5"}, {"face2", 6.0, "6", "6"},
               {"area0", 250.0, "250", "250"}, {"area1", 200.0, "200", "200"}, {"area2", 150.0, "150", "150"},
               {"artio_note1", S("Για γήπεδα άρτια πριν από τις 12.9.1979")},
               {"artio_note2", S("Για γήπεδα άρτια πριν από τις 31.12.1923")},
               {"region_name", S("ΠΕΡΙΟΧΗ 1 - ΚΕΝΤΡΟ")}, {"region_decree", S("Β.Δ. 12.3.1958 (ΦΕΚ 45/Δ/1958)")},
               {"region_notes", S("Σύντομη σημείωση περιοχής (Memo μέσα στη γραμμή).")},
               {"far1", 0.8, "0.8", "0,8"}, {"far_note1", S("Για όλα τα γήπεδα")},
               {"cover_factor", 60.0, "60", "60"}, {"cover_pe", S("Π.Ε. 40%")},
               {"height1", 11.0, "11", "11"}, {"height_note1", S("με στέγη")},
               {"region_height", 11.0, "11", "11"}, {"far2", 1.2, "1.2", "1,2"},
               {"far_note2", S("Για γωνιακά γήπεδα")}, {"far3", 0.6, "0.6", "0,6"},
               {"far_note3", S("Για γήπεδα κάτω των 200 τ.μ.")}, {"cover_exception", 70.0, "70", "70"},
               {"height2", 7.5, "7.5", "7,5"}, {"height_note2", S("Για κτίρια με πυλωτή")},
               {"density_code", I(2), "2", "2"}, {"lu", S("Γενική κατοικία")}, {"lu_decree", S("ΦΕΚ 166/Δ/1987")},
               {"lu_notes", memo812().toStdString()}, {"lu_file", S("lu812")}}},
        {57, {{"otcn_id", I(57), "57", "57"}}},
        {100, {{"otcn_id", I(100), "100", "100"}, {"otno", S("12α")}, {"face0", 12.5, "12.5", "12,5"},
               {"area0", 300.0, "300", "300"}, {"far1", 0.4, "0.4", "0,4"}, {"cover_factor", 70.0, "70", "70"},
               {"height1", 7.5, "7.5", "7,5"}, {"region_height", 11.0, "11", "11"},
               {"density_code", I(1), "1", "1"}, {"lu", S("Αμιγής κατοικία")},
               {"lu_notes", S("Μικρό κείμενο Memo που χωρά στη γραμμή.")}}},
        // artio_note1 holds a zero-length text, which the library reports exactly like null.
        {200, {{"otcn_id", I(200), "200", "200"}, {"otno", S("200")},
               {"region_name", S("Mixed Latin και Ελληνικά: ά έ ή ί ό ύ ώ ϊ ϋ ΐ ΰ ς")},
               {"density_code", I(3), "3", "3"}, {"lu_file", S("lu200")}}},
        {9001, {{"otcn_id", I(9001), "9001", "9001"}, {"otno", S("number formatting")},
                {"face0", 0.0, "0", "0"}, {"face1", 0.1 + 0.2, "0.3", "0,3"},
                {"area0", 1.2345678901234568e17, "123456789012346000", "123456789012346000"},
                {"far1", 0.00001, "0.00001", "0,00001"}, {"cover_factor", 1e16, "10000000000000000", "10000000000000000"},
                {"height1", -7.25, "-7.25", "-7,25"}}},
    };
    return rows;
}

// Writes the fixture rows as our own file; the zero-length text of row 200 is written too.
bool writeOttotal(jet::Format format, const QString &path)
{
    jet::Database db(format);
    const auto &columns = ottotalColumns();
    if (!db.addTable("ottotal", columns))
        return false;
    for (const auto &[id, fields] : fixtureRows()) {
        // One slot per column in schema order. Slots that no fixture field fills keep the default
        // value and are written as null.
        std::vector<jet::Value> values(columns.size());
        for (const Expected &e : fields) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (columns[i].name == e.field)
                    values[i] = e.value;
            }
        }
        // The index relies on the column order of the schema, so a column added before this one
        // shifts it. The field is absent from the row's expected list, which makes the reading
        // test demand null for it.
        if (id == 200)
            values[12] = S();   // artio_note1
        std::string error;
        // The writer's message is logged here because the caller sees only false.
        if (!db.addRow("ottotal", values, &error)) {
            qWarning("%s", error.c_str());
            return false;
        }
    }
    return db.save(QFile::encodeName(path).toStdString());
}

} // namespace

// The same rows are read from three files, so a difference between the independent writer and our
// own, or between the two Jet formats, shows up as a failure of one source only. The folders are
// filled once before the tests and left unchanged by them.
class TestPlanningDb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsBlockRows_data();
    void readsBlockRows();
    void memoLongerThanDefaultBindSize_data();
    void memoLongerThanDefaultBindSize();
    void jet3DecodedAsGreekWhateverTheHeader();

private:
    QTemporaryDir mDir;
    QMap<QString, QString> mFolders;   // source -> data folder holding urbixdb.mdb
};

void TestPlanningDb::initTestCase()
{
    QVERIFY(mDir.isValid());
    const QString fixture = QStringLiteral(URBIX_TEST_SOURCE_DIR "/data/mdb/urbixdb.mdb");
    // The reader is given a folder and finds urbixdb.mdb in it, so the three files share that name
    // and need a folder each.
    for (const QString source : {QStringLiteral("jackcess"), QStringLiteral("jet3"), QStringLiteral("jet4")}) {
        const QString folder = mDir.filePath(source);
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/urbixdb.mdb");
        if (source == QLatin1String("jackcess"))
            QVERIFY(QFile::copy(fixture, target));
        else
            QVERIFY(writeOttotal(source == QLatin1String("jet3") ? jet::Format::Jet3 : jet::Format::Jet4, target));
        mFolders[source] = folder;
    }
}

void TestPlanningDb::readsBlockRows_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("greek");
    // Three sources, five rows and two locales give 30 cases, with tags such as jet3/812/el.
    for (const char *source : {"jackcess", "jet3", "jet4"}) {
        for (const auto &entry : fixtureRows()) {
            QTest::addRow("%s/%d/C", source, entry.first) << QString::fromLatin1(source) << entry.first << false;
            QTest::addRow("%s/%d/el", source, entry.first) << QString::fromLatin1(source) << entry.first << true;
        }
    }
}

// Every field of the row: null where the row has none, otherwise its column's kind and text form.
void TestPlanningDb::readsBlockRows()
{
    QFETCH(QString, source);
    QFETCH(int, id);
    QFETCH(bool, greek);
    const QLocale locale = greek ? QLocale(QLocale::Greek, QLocale::Greece) : QLocale::c();

    const PlanningRowResult result = queryFirstRow(mFolders[source], blockTermsStatement(QString::number(id)));
    QVERIFY2(result.isValid(), qPrintable(result.errorString()));
    const PlanningRow &row = result.value();
    // The loop below finds columns that are missing, while this count finds columns that should
    // not be there.
    QCOMPARE(row.fieldCount(), int(ottotalColumns().size()));

    const std::vector<Expected> &expected = fixtureRows().at(id);
    // The loop runs over the schema and not over the expected fields, so a field the fixture does
    // not list is checked too and must be null.
    for (const jet::Column &column : ottotalColumns()) {
        const QString name = QString::fromStdString(column.name);
        QVERIFY2(row.contains(name), qPrintable(name));
        const auto it = std::find_if(expected.begin(), expected.end(),
                                     [&](const Expected &e) { return column.name == e.field; });
        const PlanningValue value = row.value(name);
        if (it == expected.end()) {
            QVERIFY2(value.isNull(), qPrintable(name + QStringLiteral(" = ") + value.toText(locale)));
            continue;
        }
        QVERIFY2(!value.isNull(), qPrintable(name));
        // Text and Memo columns both read as Text, and the remaining columns of this table must
        // read as Number.
        const bool isText = column.type == jet::Type::Text || column.type == jet::Type::Memo;
        QCOMPARE(value.kind(), isText ? PlanningValue::Kind::Text : PlanningValue::Kind::Number);
        // A text is compared with the value that was written, so it has no separate C and Greek
        // forms. With face1 of row 812 as the example, a number is wanted as 8.5 or as 8,5.
        const QString want = isText ? QString::fromStdString(std::get<std::string>(it->value))
                                    : QString::fromUtf8(greek ? it->greekText : it->cText);
        QCOMPARE(value.toText(locale), want);
        if (!isText) {
            bool ok = false;
            const double n = value.toNumber(&ok);
            QVERIFY(ok);
            // Long and integer columns are held as 32-bit integers, which a double represents
            // exactly, so both kinds can be compared as doubles.
            const double given = std::holds_alternative<double>(it->value) ? std::get<double>(it->value)
                                                                           : double(std::get<I>(it->value));
            QCOMPARE(n, given);   // the raw value, not a rounded text
        }
    }
}

void TestPlanningDb::memoLongerThanDefaultBindSize_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QString lines;
    // Whole lines are added until the text reaches 30,000 characters, so it may end slightly above
    // that. The running number makes the lines differ, and a lost, repeated or swapped stretch
    // cannot go unnoticed.
    for (int i = 0; lines.size() < 30000; ++i)
        lines += QStringLiteral("Γραμμή %1 του κειμένου χρήσεων γης.\n").arg(i);
    // Jet 3 stores these texts in a one-byte code page and Jet 4 stores Unicode, so the size on
    // disk differs from the size in UTF-8 in its own way for each format.
    for (jet::Format f : {jet::Format::Jet3, jet::Format::Jet4}) {
        const char *name = f == jet::Format::Jet3 ? "jet3" : "jet4";
        // The library binds 16,384 bytes of UTF-8 by default, the terminating zero included.
        QTest::addRow("%s/16,383 ASCII", name) << int(f) << QString(16383, QLatin1Char('a'));
        // With the terminating zero, 16,383 letters fill the default buffer exactly, and this one
        // is a single byte too long.
        QTest::addRow("%s/16,384 ASCII", name) << int(f) << QString(16384, QLatin1Char('a'));
        // Each letter takes two bytes in UTF-8, so 8,192 of them make 16,384 bytes and the zero no
        // longer fits, although the character count is only half the limit.
        QTest::addRow("%s/8,192 Greek", name) << int(f) << QString(8192, QChar(u'λ'));
        // One byte each in Windows-1253, three in UTF-8.
        QTest::addRow("%s/6,000 euro signs", name) << int(f) << QString(6000, QChar(u'€'));
        // Far beyond the default size, and with line breaks that must survive the read.
        QTest::addRow("%s/30,000 characters in lines", name) << int(f) << lines;
    }
}

void TestPlanningDb::memoLongerThanDefaultBindSize()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QTemporaryDir dir;
    jet::Database db{jet::Format(format)};
    // The second memo column follows the long one, so the check on region_notes shows whether
    // reading a long value disturbs the next field.
    QVERIFY(db.addTable("ottotal", {{"otcn_id", jet::Type::Long}, {"lu_notes", jet::Type::Memo},
                                    {"region_notes", jet::Type::Memo}}));
    // A row with short memos comes first, so the wanted row is not the first in the table and the
    // condition on the id has to select it.
    QVERIFY(db.addRow("ottotal", {I(1), S("short"), S("short")}));
    QVERIFY(db.addRow("ottotal", {I(2), text.toStdString(), S("σύντομο")}));
    QVERIFY(db.save(QFile::encodeName(dir.filePath(QStringLiteral("urbixdb.mdb"))).toStdString()));

    const PlanningRowResult result = queryFirstRow(dir.path(), blockTermsStatement(QStringLiteral("2")));
    QVERIFY2(result.isValid(), qPrintable(result.errorString()));
    // Lengths are compared first, so a cut memo is reported as two numbers before the full texts
    // are compared.
    QCOMPARE(result.value().value(QStringLiteral("lu_notes")).toText().size(), text.size());
    QCOMPARE(result.value().value(QStringLiteral("lu_notes")).toText(), text);
    QCOMPARE(result.value().value(QStringLiteral("region_notes")).toText(), QStringLiteral("σύντομο"));
    QCOMPARE(result.value().value(QStringLiteral("otcn_id")).toText(), QStringLiteral("2"));
}

// Access 97 files often declare code page 1252 for Greek text; the reader must not believe it.
void TestPlanningDb::jet3DecodedAsGreekWhateverTheHeader()
{
    const QString folder = mDir.filePath(QStringLiteral("cp1252"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/urbixdb.mdb");
    // The code page is changed in a copy, because the jet3 file is also the source for the row
    // tests.
    QVERIFY(QFile::copy(mFolders[QStringLiteral("jet3")] + QStringLiteral("/urbixdb.mdb"), path));

    // The header from 0x18 is scrambled with RC4 (key C7 DA 39 6B); the code page sits at 0x3C.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A Jet 3 page has 2048 bytes, so this is the whole header page. The data pages stay as they
    // were written.
    QByteArray page = file.read(2048);
    // RC4 combines the bytes with a key stream by exclusive or, so the same call both decodes and
    // encodes. The state table is rebuilt in each call, which restarts the stream; carrying it
    // over would make the second call produce garbage.
    auto scramble = [&page] {
        const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
        unsigned char s[256];
        for (int i = 0; i < 256; ++i)
            s[i] = static_cast<unsigned char>(i);
        // Key setup: the four key bytes are used in turn to shuffle the table of 256 values.
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + s[i] + key[i % 4]) & 0xFF;
            std::swap(s[i], s[j]);
        }
        // Covers the 126 bytes from 0x18 to 0x95, which include the code page at 0x3C. Each step
        // yields one stream byte for one header byte.
        for (int n = 0, i = 0, j = 0; n < 126; ++n) {
            i = (i + 1) & 0xFF;
            j = (j + s[i]) & 0xFF;
            std::swap(s[i], s[j]);
            page[0x18 + n] = char(static_cast<unsigned char>(page[0x18 + n]) ^ s[(s[i] + s[j]) & 0xFF]);
        }
    };
    scramble();
    // The number is stored low byte first, E5 04 for 1253. Finding it here also proves that the
    // key and the offset are right before anything is overwritten.
    QCOMPARE(int(static_cast<unsigned char>(page[0x3C])) | int(static_cast<unsigned char>(page[0x3D])) << 8, 1253);
    page[0x3C] = char(0xE4);   // 1252
    // The high byte is 04 for both code pages, so only the low byte really changes.
    page[0x3D] = char(0x04);
    scramble();
    // Reading moved the position to 2048. Without going back, the header would be written over the
    // second page.
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(page), qint64(page.size()));
    // Closing writes out what is still buffered, so the query below sees the changed header.
    file.close();

    const PlanningRowResult result = queryFirstRow(folder, blockTermsStatement(QStringLiteral("200")));
    QVERIFY2(result.isValid(), qPrintable(result.errorString()));
    // The bytes themselves are still Greek: α is E1 in Windows-1253, and a reader that followed
    // the header would return á for it.
    QCOMPARE(result.value().value(QStringLiteral("region_name")).toText(),
             QStringLiteral("Mixed Latin και Ελληνικά: ά έ ή ί ό ύ ώ ϊ ϋ ΐ ΰ ς"));
}

QTEST_GUILESS_MAIN(TestPlanningDb)
#include "tst_planningdb.moc"
