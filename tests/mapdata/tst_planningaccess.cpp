// Every keyed read of files that the desktop database wrote itself (deleted columns, moved rows,
// real indexes), and of files of our own writer with the same features in Jet 3 and Jet 4, compared
// field by field with mdb-export: every table, every row, with each of its Integer, Long and Text
// columns as the key. A key column whose name or whose table's catalog entry is damaged gives a
// failure, never a row.
#include "mapdata/jetindex.h"
#include "mapdata/planningdb.h"

#include "jetwriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace urbix;

namespace {

using I = std::int32_t;
using S = std::string;

constexpr char kFieldSeparator = '\x1f';
constexpr char kRowSeparator = '\x1e';
const QString kNull = QStringLiteral("\x1d");

struct Exported {
    QStringList header;
    QList<QStringList> rows;   // kNull for NULL
};

QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

QStringList tablesOf(const QString &file)
{
    QStringList out;
    for (const QByteArray &line : run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}).split('\n')) {
        if (!line.trimmed().isEmpty())
            out << QString::fromUtf8(line.trimmed());
    }
    return out;
}

Exported exportOf(const QString &file, const QString &table)
{
    const QByteArray text = run(QStringLiteral("mdb-export"),
                                {QStringLiteral("-Q"), QStringLiteral("-d"), QString(QChar(kFieldSeparator)),
                                 QStringLiteral("-R"), QString(QChar(kRowSeparator)), QStringLiteral("-0"), kNull,
                                 QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table});
    Exported e;
    const QList<QByteArray> lines = text.split(kRowSeparator);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QStringList fields = QString::fromUtf8(lines[i]).split(QChar(kFieldSeparator));
        if (e.header.isEmpty())
            e.header = fields;
        else
            e.rows << fields;
    }
    return e;
}

// Whether a field read by the program is the one mdb-export printed.
bool sameField(const PlanningValue &ours, const QString &theirs)
{
    if (theirs == kNull)
        return ours.isNull();
    if (ours.isNull())
        return false;
    const QString type = ours.columnType();
    if (type == QLatin1String("double") || type == QLatin1String("single")) {
        bool ok = false;
        const double v = theirs.toDouble(&ok);
        return ok && (type == QLatin1String("single") ? float(v) == float(ours.toNumber()) : v == ours.toNumber());
    }
    if (type == QLatin1String("datetime"))
        return ours.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) == theirs;
    return ours.toText(QLocale::c()) == theirs;
}

QString rowText(const PlanningRow &row)
{
    QStringList parts;
    for (int i = 0; i < row.fieldCount(); ++i)
        parts << row.fieldNames().at(i) + QLatin1Char('=') + row.valueAt(i).toText(QLocale::c());
    return parts.join(QLatin1String(", "));
}

bool sameRow(const PlanningRow &ours, const Exported &e, const QStringList &theirs)
{
    if (ours.fieldNames() != e.header)
        return false;
    for (int i = 0; i < theirs.size(); ++i) {
        if (!sameField(ours.valueAt(i), theirs.at(i)))
            return false;
    }
    return true;
}

QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The Jet types of a table's columns, by name, as the library reads its definition.
QMap<QString, int> columnTypes(const QString &file, const QString &table)
{
    QMap<QString, int> types;
    MdbHandle *mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    if (!mdb)
        return types;
    QByteArray name = table.toUtf8();
    mdb_read_catalog(mdb, MDB_TABLE);
    if (MdbTableDef *t = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE)) {
        mdb_read_columns(t);
        for (guint i = 0; i < t->num_cols; ++i) {
            const auto *c = static_cast<const MdbColumn *>(g_ptr_array_index(t->columns, i));
            types.insert(QString::fromUtf8(c->name), c->col_type);
        }
        mdb_free_tabledef(t);
    }
    mdb_close(mdb);
    return types;
}

// Whether the index of the file answers statement (rather than the scan).
bool answeredByIndex(const QString &file, const QString &table, const QString &statement)
{
    MdbHandle *mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    if (!mdb)
        return false;
    QByteArray name = table.toUtf8();
    mdb_read_catalog(mdb, MDB_TABLE);
    bool found = false;
    if (MdbTableDef *t = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE)) {
        mdb_read_columns(t);
        mdb_read_indices(t);
        found = fetchThroughIndex(t, statement).has_value();
        mdb_free_tabledef(t);
    }
    mdb_close(mdb);
    return found;
}

// A table with what years of editing leave in a file: columns deleted between the live ones (a
// fixed one and Text ones), rows moved to an overflow page, and a primary-key index over several
// leaves with its last leaf as the tail.
bool writeEdited(jet::Format format, const QString &path, int rows)
{
    jet::Database db(format);
    const std::vector<jet::Column> columns{
        {"gone0", jet::Type::Text, 20, true},
        {"id", jet::Type::Long},
        {"gone1", jet::Type::Long, 255, true},
        {"code", jet::Type::Integer},
        {"gone2", jet::Type::Text, 30, true},
        {"name", jet::Type::Text, 40},
        {"note", jet::Type::Memo},
        {"area", jet::Type::Double},
        {"far", jet::Type::Single},
        {"decided", jet::Type::DateTime},
        {"built", jet::Type::Boolean},
        {"gone3", jet::Type::Memo, 255, true},
    };
    if (!db.addTable("Blocks", columns) || !db.setPrimaryKey("Blocks", "id"))
        return false;
    for (int i = 0; i < rows; ++i) {
        const std::vector<jet::Value> values{
            I(3 * i + 1),
            i % 9 == 4 ? jet::Value() : jet::Value(I(i % 50 - 25)),
            S("Οικοδομικό τετράγωνο ") + std::to_string(i),
            i % 5 == 0 ? jet::Value() : jet::Value(S("Σημείωση ") + std::to_string(i) + S(i % 7 == 0 ? 300 : 1, 'x')),
            double(i) * 12.25 - 100,
            float(i % 16) / 8.0f,
            jet::DateTime{36000.0 + i + (i % 4) * 0.25},
            i % 3 == 0,
        };
        if (!db.addRow("Blocks", values))
            return false;
    }
    for (int i = 2; i < rows; i += 7) {
        if (!db.moveRow("Blocks", std::size_t(i)))
            return false;
    }
    return db.save(path.toStdString());
}

} // namespace

class TestPlanningAccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void keyedReadsEqualExport_data();
    void keyedReadsEqualExport();
    void indexAnswersTheKey_data();
    void indexAnswersTheKey();
    void damagedKeyGivesNoRow_data();
    void damagedKeyGivesNoRow();

private:
    QString folderOf(const QString &source) const { return mDir.filePath(source); }
    QString fileOf(const QString &source) const { return folderOf(source) + QStringLiteral("/urbixdb.mdb"); }

    QTemporaryDir mDir;
};

void TestPlanningAccess::initTestCase()
{
    QVERIFY(mDir.isValid());
    for (const char *name : {"delColTestV2000", "indexTestV2000", "overflowTestV2000"}) {
        QVERIFY(QDir().mkpath(folderOf(QString::fromLatin1(name))));
        QVERIFY(QFile::copy(QStringLiteral(URBIX_TEST_SOURCE_DIR "/data/access/%1.mdb").arg(QLatin1String(name)),
                            fileOf(QString::fromLatin1(name))));
    }
    struct Edited {
        const char *name;
        jet::Format format;
        int rows;
    };
    // 700 rows: an index of two levels; 80,000 in Jet 3: three, the tail's parent not the root.
    for (const Edited &e : {Edited{"edited-jet3", jet::Format::Jet3, 700}, Edited{"edited-jet4", jet::Format::Jet4, 700},
                            Edited{"edited-jet3-deep", jet::Format::Jet3, 80000}}) {
        QVERIFY(QDir().mkpath(folderOf(QString::fromLatin1(e.name))));
        QVERIFY(writeEdited(e.format, fileOf(QString::fromLatin1(e.name)), e.rows));
    }
}

void TestPlanningAccess::keyedReadsEqualExport_data()
{
    QTest::addColumn<QString>("source");
    for (const char *name : {"delColTestV2000", "indexTestV2000", "overflowTestV2000", "edited-jet3", "edited-jet4"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// For every table, every Integer, Long or Text column and every row with a value in it: the row
// read for "column = value" is a row of mdb-export holding that value, field by field (the only
// one where the value is unique). With no condition, the first row is mdb-export's first.
void TestPlanningAccess::keyedReadsEqualExport()
{
    QFETCH(QString, source);
    const QString file = fileOf(source);
    const QStringList tables = tablesOf(file);
    QVERIFY(!tables.isEmpty());
    int reads = 0;
    for (const QString &table : tables) {
        const Exported e = exportOf(file, table);
        QVERIFY2(!e.header.isEmpty(), qPrintable(table));
        const QMap<QString, int> types = columnTypes(file, table);

        const PlanningRowResult first = queryFirstRow(folderOf(source), QStringLiteral("select * from [%1]").arg(table));
        QVERIFY2(first.isValid(), qPrintable(first.errorString()));
        QVERIFY2(sameRow(first.value(), e, e.rows.value(0)), qPrintable(rowText(first.value())));

        for (int c = 0; c < e.header.size(); ++c) {
            const int type = types.value(e.header[c]);
            if (type != MDB_INT && type != MDB_LONGINT && type != MDB_TEXT)
                continue;
            for (const QStringList &row : e.rows) {
                if (row[c] == kNull || row[c].isEmpty())
                    continue;
                const QString literal = type == MDB_TEXT ? quoted(row[c]) : row[c];
                const QString statement = QStringLiteral("select * from [%1] where [%2] = %3").arg(table, e.header[c], literal);
                const PlanningRowResult r = queryFirstRow(folderOf(source), statement);
                QVERIFY2(r.isValid(), qPrintable(statement + QLatin1String(": ") + r.errorString()));
                bool matched = false;
                for (const QStringList &candidate : e.rows) {
                    if (candidate[c].compare(row[c], type == MDB_TEXT ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
                        matched = matched || sameRow(r.value(), e, candidate);
                }
                QVERIFY2(matched, qPrintable(statement + QLatin1String(" gave ") + rowText(r.value())));
                ++reads;
            }
        }
    }
    QVERIFY(reads > 0);
}

void TestPlanningAccess::indexAnswersTheKey_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("step");   // every step-th row, and the last 100
    QTest::newRow("Access: gaps before the key") << "indexTestV2000" << "Table1" << "id" << 1;
    QTest::newRow("Access: deleted columns, first index") << "delColTestV2000" << "Table1" << "id" << 1;
    QTest::newRow("Access: deleted columns, second index") << "delColTestV2000" << "Table1" << "id2" << 1;
    QTest::newRow("Access: Table2") << "indexTestV2000" << "Table2" << "id" << 1;
    QTest::newRow("Access: Table3") << "indexTestV2000" << "Table3" << "id" << 1;
    QTest::newRow("Jet 3: moved rows and a tail") << "edited-jet3" << "Blocks" << "id" << 1;
    QTest::newRow("Jet 4: moved rows and a tail") << "edited-jet4" << "Blocks" << "id" << 1;
    QTest::newRow("Jet 3: a tail under two levels") << "edited-jet3-deep" << "Blocks" << "id" << 97;
}

// The primary-key index answers every key of the table, moved rows and the tail's keys among them,
// and a key the table lacks is not answered.
void TestPlanningAccess::indexAnswersTheKey()
{
    QFETCH(QString, source);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, step);
    const Exported e = exportOf(fileOf(source), table);
    const int c = int(e.header.indexOf(column));
    QVERIFY(c >= 0 && !e.rows.isEmpty());
    qint64 highest = 0;
    for (int i = 0; i < e.rows.size(); ++i) {
        const QStringList &row = e.rows[i];
        highest = std::max(highest, row[c].toLongLong());
        if (i % step != 0 && i + 100 < e.rows.size())
            continue;
        const QString statement = QStringLiteral("select * from [%1] where %2 = %3").arg(table, column, row[c]);
        QVERIFY2(answeredByIndex(fileOf(source), table, statement), qPrintable(statement));
    }
    QVERIFY(!answeredByIndex(fileOf(source), table, QStringLiteral("select * from %1 where %2 = %3").arg(table, column).arg(highest + 1)));
}

void TestPlanningAccess::damagedKeyGivesNoRow_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("damage");
    for (const int format : {3, 4}) {
        for (const char *damage : {"key column name", "catalog id"})
            QTest::addRow("jet%d/%s", format, damage) << format << QString::fromLatin1(damage);
    }
}

// One byte in the name of the key column, or the catalog row of the table naming the definition of
// another table: the read fails as a damaged file (through the reader process, as the windows read),
// never with the first row of the table or of another.
void TestPlanningAccess::damagedKeyGivesNoRow()
{
    QFETCH(int, format);
    QFETCH(QString, damage);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("urbixdb.mdb"));
    {
        jet::Database db(format == 3 ? jet::Format::Jet3 : jet::Format::Jet4);
        QVERIFY(db.addTable("ottotal", {{"otcn_id", jet::Type::Long}, {"otno", jet::Type::Text, 10}}));
        QVERIFY(db.setPrimaryKey("ottotal", "otcn_id"));
        QVERIFY(db.addTable("PERIOXES", {{"PER_ID", jet::Type::Long}, {"PER_NAME", jet::Type::Text, 40}}));
        for (int id = 1; id <= 300; ++id) {
            QVERIFY(db.addRow("ottotal", {I(id), S(std::to_string(id + 1000))}));
            QVERIFY(db.addRow("PERIOXES", {I(id), S("Περιοχή")}));
        }
        QVERIFY(db.save(path.toStdString()));
    }
    QVERIFY(queryFirstRow(dir.path(), blockTermsStatement(QStringLiteral("124"))).isValid());

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray all = f.readAll();
    const int pageSize = format == 3 ? 2048 : 4096;
    const auto encoded = [&](const char *name) {
        QByteArray out;
        for (const char *p = name; *p; ++p) {
            out += *p;
            if (format == 4)
                out += '\0';
        }
        return out;
    };
    if (damage == QLatin1String("key column name")) {
        const qsizetype at = all.indexOf(encoded("otcn_id"));
        QVERIFY(at > 0);
        all[at + (format == 4 ? 10 : 5)] = 'j';   // otcn_jd
    } else {
        // The catalog row of ottotal gets the definition page of PERIOXES as its Id (the first
        // fixed column, after the row's column count).
        const qsizetype name = all.indexOf(encoded("ottotal"), 2 * pageSize);
        const qsizetype other = all.indexOf(encoded("PERIOXES"), 2 * pageSize);
        QVERIFY(name > 0 && other > 0 && name / pageSize == 2 + (name - 2 * pageSize) / pageSize);
        const auto rowStart = [&](qsizetype at) {
            const qsizetype page = at / pageSize * pageSize;
            const int rco = format == 3 ? 8 : 12;
            const int count = int(uchar(all[page + rco]) | uchar(all[page + rco + 1]) << 8);
            qsizetype best = -1;
            for (int r = 0; r < count; ++r) {
                const qsizetype start = page + (int(uchar(all[page + rco + 2 + 2 * r]) | uchar(all[page + rco + 3 + 2 * r]) << 8) & 0x1FFF);
                if (start <= at && start > best)
                    best = start;
            }
            return best;
        };
        const qsizetype mine = rowStart(name), theirs = rowStart(other);
        QVERIFY(mine > 0 && theirs > 0 && mine != theirs);
        const int skip = format == 3 ? 1 : 2;
        all.replace(mine + skip, 4, all.mid(theirs + skip, 4));
    }
    QVERIFY(f.seek(0) && f.write(all) == all.size());
    f.close();

    const PlanningRowResult r = queryFirstRow(dir.path(), blockTermsStatement(QStringLiteral("124")));
    QVERIFY2(!r.isValid(), r.isValid() ? qPrintable(rowText(r.value())) : "");
    QCOMPARE(r.failure().reason(), PlanningFailure::Reason::FileDamaged);
    QVERIFY2(r.errorString().contains(QLatin1String("otcn_id")), qPrintable(r.errorString()));
}

QTEST_GUILESS_MAIN(TestPlanningAccess)
#include "tst_planningaccess.moc"
