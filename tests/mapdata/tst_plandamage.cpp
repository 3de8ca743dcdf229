// What the user is told about a plan folder that is not whole: damaged layers (a file there that
// cannot be read, or reads short), a folder without any layer, and why the update date was not
// read. None of it stops the load.
#include "layerfixture.h"

#include "map/maplayer.h"
#include "map/mapwidget.h"
#include "mapdata/datadate.h"
#include "mapdata/layerdamage.h"
#include "mapdata/layerstack.h"
#include "mapdata/planningdb.h"
#include "ui/messages.h"

#include "jetwriter.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace urbix;
using Reason = PlanningFailure::Reason;

namespace {

// Both heads are the fixed openings of messages that the tests build whole and compare exactly, so
// a change of a single character in the wording makes those comparisons fail.
const QString kDateHead = QStringLiteral("Η ημερομηνία ενημέρωσης δεν διαβάστηκε από το αρχείο urbixdb.mdb: ");
const QString kDamagedHead = QStringLiteral("Ορισμένα επίπεδα του χάρτη είναι κατεστραμμένα και δεν εμφανίζονται ολόκληρα:");

// Makes a Jet 4 database with one table of one DateTime column. The defaults give the plan
// database that the date is read from; each fault of databaseFaults() that needs a well-formed
// file changes one argument: another table, another column, no row, or a row holding NULL.
bool writeDatabase(const QString &folder, const std::string &table = "datadate",
                   const std::string &column = "Date", int rows = 1, bool null = false)
{
    jet::Database db(jet::Format::Jet4);
    if (!db.addTable(table, {{column, jet::Type::DateTime}}))
        return false;
    for (int i = 0; i < rows; ++i) {
        // Jet counts days from 30 December 1899, so 45366 is 15 March 2024, the date that
        // oneLayerPresent() expects in the date box. An empty Value stores NULL.
        if (!db.addRow(table, {null ? jet::Value{} : jet::Value{jet::DateTime{45366}}}))
            return false;
    }
    return db.save(QDir(folder).filePath("urbixdb.mdb").toStdString());
}

// WriteOnly truncates a file that is already there, so writing a shorter array really shortens it.
// An empty array succeeds too (0 bytes written, size 0) and leaves an empty file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// The form in which the messages name the plan folder: absolute, cleaned and with the platform's
// separators. The temporary folder's raw path may differ from it, on Windows for one.
QString folderText(const QString &folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

// Runs one complete load in its constructor, so a test prepares or damages its folder first and
// then only inspects the map, the date box and the recorded messages. The targets point at the
// members, which are constructed before the constructor body runs.
struct Loaded
{
    mapkit::MapWidget map;
    QLineEdit date;
    ScriptedMessages messages;

    explicit Loaded(const QString &folder)
    {
        map.resize(400, 300);
        LayerStackTargets t;
        t.map = &map;
        t.dataFolder = folder;
        t.messages = &messages;
        t.dateBox = &date;
        loadLayerStack(t);
    }
};

} // namespace

class TestPlanDamage : public QObject
{
    Q_OBJECT

private slots:
    void noLayerFound();
    void emptyFolderCauseFirst();
    void oneLayerPresent();
    void damagedBlocks_data();
    void damagedBlocks();
    void everyIndexFileGone();
    void databaseFaults_data();
    void databaseFaults();
};

void TestPlanDamage::noLayerFound()
{
    QTemporaryDir dir;
    // With a readable date in place, the missing layers are the only thing left to report, so
    // exactly one message is expected.
    QVERIFY(writeDatabase(dir.path()));
    Loaded l(dir.path());
    QCOMPARE(l.map.layers().count(), 0);
    QCOMPARE(l.messages.texts(), QStringList{noLayerFoundMessage(dir.path())});
    const QString text = l.messages.texts().first();
    // The comparison above follows noLayerFoundMessage() wherever it goes; this one pins the
    // wording itself, with the list of files the user is asked for.
    QCOMPARE(text,
             QStringLiteral("Στον φάκελο %1 δεν βρέθηκε κανένα επίπεδο του χάρτη.\n\n"
                            "Ο φάκελος του σχεδίου πρέπει να έχει τα αρχεία akto.shp, land.shp, "
                            "sea.shp, kx.shp, ot.shp, oikodom.shp, odoi.shp, train.shp, detail.shp, "
                            "rigma.shp, notes.shp, ottxt.shp και per.shp, το καθένα με τα .shx και "
                            ".dbf του, και τη βάση δεδομένων urbixdb.mdb.")
                 .arg(folderText(dir.path())));
    QCOMPARE(l.messages.shown().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(l.messages.shown().first().title, QStringLiteral("urbix"));
}

// A folder with nothing of a plan: first that there is no plan there, then what follows from
// it (no update date), not the other way round.
void TestPlanDamage::emptyFolderCauseFirst()
{
    QTemporaryDir dir;
    Loaded l(dir.path());
    QCOMPARE(l.map.layers().count(), 0);
    const QStringList texts = l.messages.texts();
    // Neither layers nor a database: one message for each, and the order is what matters here.
    // Only the start of the second is checked, as its reason is compared in full by the "no file"
    // row of databaseFaults().
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(0), noLayerFoundMessage(dir.path()));
    QVERIFY2(texts.at(1).startsWith(QStringLiteral("Η ημερομηνία ενημέρωσης δεν διαβάστηκε")),
             qPrintable(texts.at(1)));
}

void TestPlanDamage::oneLayerPresent()
{
    // A plan may leave layers out: one layer whole is no fault, the missing twelve say nothing.
    QTemporaryDir dir;
    QVERIFY(writeDatabase(dir.path()));
    QVERIFY(fixture::writeBlocks(dir.path()));
    Loaded l(dir.path());
    QCOMPARE(l.map.layers().count(), 1);
    QVERIFY(l.messages.shown().isEmpty());
    // The expected text is built with the default locale's short format, so the test doesn't
    // depend on the machine's regional settings.
    QCOMPARE(l.date.text(), QStringLiteral("Ενημέρωση:") + QDate(2024, 3, 15).toString(QLocale().dateFormat(QLocale::ShortFormat)));
}

void TestPlanDamage::damagedBlocks_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("records");   // ot's records in the map, at least; -1: not in the map
    // The fixture's ot.shp: a 100-byte header and four boxes of 136 bytes each.
    QTest::newRow("random bytes") << "random" << "Οικοδομικά τετράγωνα — ot (ot.shp): δεν διαβάστηκε· το αρχείο είναι κατεστραμμένο ή δεν είναι shapefile" << -1;
    // Half of the 644 bytes is 322. The first box ends at 236 and the second would end at 372, so
    // one is whole. The map is still expected to hold four records: the message counts whole
    // records, not those in the layer.
    QTest::newRow("cut in half") << "half" << "Οικοδομικά τετράγωνα — ot (ot.shp): διαβάστηκαν ολόκληρες 1 από τις 4 εγγραφές" << 4;
    // The last box runs from 508 to 644; ten bytes less leaves three whole ones.
    QTest::newRow("last shape cut") << "lastcut" << "Οικοδομικά τετράγωνα — ot (ot.shp): διαβάστηκαν ολόκληρες 3 από τις 4 εγγραφές" << 4;
    QTest::newRow(".dbf with fewer rows") << "dbfrows" << "Οικοδομικά τετράγωνα — ot (ot.shp): διαβάστηκαν ολόκληρες 2 από τις 4 εγγραφές" << 2;
    QTest::newRow(".dbf cut short") << "dbfcut" << "Οικοδομικά τετράγωνα — ot (ot.shp): διαβάστηκαν ολόκληρες 2 από τις 4 εγγραφές" << 2;
    QTest::newRow("no .shx") << "noshx" << "Οικοδομικά τετράγωνα — ot (ot.shp): δεν διαβάστηκε· λείπει το αρχείο ot.shx" << -1;
    QTest::newRow("no .dbf") << "nodbf" << "Οικοδομικά τετράγωνα — ot (ot.shp): λείπει το αρχείο ot.dbf· τα σχήματα διαβάστηκαν χωρίς τα στοιχεία τους" << 4;
    // The message names the file as it stands on disk, and the missing index takes that base name
    // with a lower-case extension.
    QTest::newRow("upper case, no .SHX") << "upper" << "Οικοδομικά τετράγωνα — ot (OT.SHP): δεν διαβάστηκε· λείπει το αρχείο OT.shx" << -1;
}

// Each case starts from a whole plan with a good database and damages only the files of ot, so
// whatever is reported comes from that damage.
void TestPlanDamage::damagedBlocks()
{
    QFETCH(QString, damage);
    QFETCH(QString, line);
    QFETCH(int, records);
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path()));
    QVERIFY(writeDatabase(dir.path()));
    const QDir d(dir.path());
    const QByteArray shp = readBytes(d.filePath("ot.shp"));
    const QByteArray dbf = readBytes(d.filePath("ot.dbf"));
    // The cuts below and the expected counts rest on this size of 644 bytes.
    QCOMPARE(shp.size(), 100 + 4 * 136);
    // A .dbf header keeps its own length in bytes 8 and 9 and the row length in bytes 10 and 11,
    // low byte first. The quint8 casts keep a byte above 127 from turning negative: 0x61 0x01
    // gives 353, and 0xE1 0x00 gives 225.
    const int dbfHeader = quint8(dbf[8]) | quint8(dbf[9]) << 8;
    const int dbfRow = quint8(dbf[10]) | quint8(dbf[11]) << 8;
    if (damage == "random") {
        QVERIFY(writeBytes(d.filePath("ot.shp"), randomBytes(shp.size(), 7)));
    } else if (damage == "half") {
        QVERIFY(writeBytes(d.filePath("ot.shp"), shp.left(shp.size() / 2)));
    } else if (damage == "lastcut") {
        QVERIFY(writeBytes(d.filePath("ot.shp"), shp.left(shp.size() - 10)));
    } else if (damage == "dbfrows") {
        // A consistent .dbf of two rows: GDAL gives the other shapes no attributes, silently.
        QByteArray shorter = dbf.left(dbfHeader + 2 * dbfRow) + QByteArray(1, '\x1a');
        // Byte 4 is the low byte of the header's row count, which now agrees with the two rows
        // kept; the 0x1A appended above is the end-of-file mark.
        shorter[4] = 2;
        QVERIFY(writeBytes(d.filePath("ot.dbf"), shorter));
    } else if (damage == "dbfcut") {
        // Here the header keeps its old row count while only two rows follow, so the file
        // contradicts itself, unlike in the case above. The user is told the same.
        QVERIFY(writeBytes(d.filePath("ot.dbf"), dbf.left(dbfHeader + 2 * dbfRow)));
    } else if (damage == "noshx") {
        QVERIFY(QFile::remove(d.filePath("ot.shx")));
    } else if (damage == "nodbf") {
        QVERIFY(QFile::remove(d.filePath("ot.dbf")));
    } else if (damage == "upper") {
        QVERIFY(QFile::rename(d.filePath("ot.shp"), d.filePath("OT.SHP")));
        QVERIFY(QFile::remove(d.filePath("ot.shx")));
    }
    Loaded l(dir.path());

    // The rest of the plan is there; the user is told once, after the load.
    QCOMPARE(l.map.layers().count(), records < 0 ? 12 : 13);
    // Comparing the whole list also proves that nothing else was said, about the date for
    // instance.
    QCOMPARE(l.messages.texts(),
             QStringList{kDamagedHead + '\n' + line + "\n\nΦάκελος του σχεδίου: " + folderText(dir.path())});
    const mapkit::MapLayer *ot = l.map.layers().item("ot");
    if (records < 0)
        QVERIFY(!ot);
    else
        QVERIFY(ot && ot->recordCount() >= records);   // GDAL may stop at the .dbf's end
}

// All .shp files are present but none can be read: the map stays empty, yet the user gets the list
// of damaged layers and not the message that no layer was found.
void TestPlanDamage::everyIndexFileGone()
{
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path()));
    QVERIFY(writeDatabase(dir.path()));
    for (const QString &shp : fixture::planFiles())
        QVERIFY(QFile::remove(QDir(dir.path()).filePath(QFileInfo(shp).completeBaseName() + ".shx")));
    Loaded l(dir.path());
    QCOMPARE(l.map.layers().count(), 0);
    QCOMPARE(l.messages.shown().size(), 1);
    const QStringList lines = l.messages.texts().first().split('\n');
    // The head, one line for each of the thirteen layers, then a blank line and the folder. The
    // lines sampled below, first, ninth and last of the layers, check the order and the displayed
    // names.
    QCOMPARE(lines.size(), 1 + 13 + 2);
    QCOMPARE(lines.first(), kDamagedHead);
    QCOMPARE(lines.at(1), QStringLiteral("Ακτή — akto (akto.shp): δεν διαβάστηκε· λείπει το αρχείο akto.shx"));
    QCOMPARE(lines.at(9), QStringLiteral("Λεπτομέρειες οικοδομικών τετραγώνων — details (detail.shp): δεν διαβάστηκε· λείπει το αρχείο detail.shx"));
    QCOMPARE(lines.at(13), QStringLiteral("Περιοχές του σχεδίου — per (per.shp): δεν διαβάστηκε· λείπει το αρχείο per.shx"));
}

void TestPlanDamage::databaseFaults_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("reason");
    // FOLDER stands for the temporary folder, whose path is known only once the test runs. No
    // branch of the test handles "none", so no database is written.
    QTest::newRow("no file") << "none" << "δεν υπάρχει στον φάκελο FOLDER";
    QTest::newRow("empty file") << "empty" << "το αρχείο είναι κενό";
    QTest::newRow("random bytes") << "random" << "το αρχείο δεν είναι βάση δεδομένων Access (Jet)";
    QTest::newRow("cut inside a page") << "cut" << "το αρχείο είναι κατεστραμμένο";
    QTest::newRow("a folder of that name") << "folder" << "το αρχείο δεν ανοίγει για ανάγνωση";
    QTest::newRow("no table datadate") << "notable" << "η βάση δεν έχει πίνακα datadate";
    QTest::newRow("no row") << "norow" << "ο πίνακας datadate δεν έχει καμία εγγραφή";
    QTest::newRow("no field Date") << "nofield" << "ο πίνακας datadate δεν έχει πεδίο Date";
    QTest::newRow("no date in it") << "null" << "ο πίνακας datadate δεν έχει ημερομηνία";
}

void TestPlanDamage::databaseFaults()
{
    QFETCH(QString, database);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path()));
    const QString path = QDir(dir.path()).filePath("urbixdb.mdb");
    if (database == "empty") {
        QVERIFY(writeBytes(path, {}));
    } else if (database == "random") {
        QVERIFY(writeBytes(path, randomBytes(8192, 11)));
    } else if (database == "cut") {
        QVERIFY(writeDatabase(dir.path()));
        const QByteArray whole = readBytes(path);
        // Jet 4 pages have 4096 bytes, so half of a file of whole pages is a multiple of 2048, and
        // 100 bytes more always end inside a page. Ten pages would be cut at 20580, 100 bytes into
        // the sixth.
        QVERIFY(writeBytes(path, whole.left(whole.size() / 2 + 100)));
    } else if (database == "folder") {
        // The name exists but is a directory, so the fault is in opening it and not in a missing
        // file.
        QVERIFY(QDir().mkpath(path));
    } else if (database == "notable") {
        QVERIFY(writeDatabase(dir.path(), "other"));
    } else if (database == "norow") {
        QVERIFY(writeDatabase(dir.path(), "datadate", "Date", 0));
    } else if (database == "nofield") {
        QVERIFY(writeDatabase(dir.path(), "datadate", "Datum"));
    } else if (database == "null") {
        QVERIFY(writeDatabase(dir.path(), "datadate", "Date", 1, true));
    }
    reason.replace("FOLDER", folderText(dir.path()));
    Loaded l(dir.path());

    // The plan loads all the same; the date box keeps its text.
    QCOMPARE(l.map.layers().count(), 13);
    // The box starts empty in Loaded, so empty text means that the failed read wrote nothing into
    // it.
    QCOMPARE(l.date.text(), QString());
    QCOMPARE(l.messages.texts(), QStringList{kDateHead + reason + '.'});
}

// The map and the line edit in Loaded are widgets, so this needs the main function that creates a
// full application object; QTEST_GUILESS_MAIN would not do.
QTEST_MAIN(TestPlanDamage)
#include "tst_plandamage.moc"
