// A plan folder whose layer files are not what they seem: a pipe, a link to a device or a record
// claiming billions of points under a layer's names. The layer stack loads the rest of the plan,
// names what it could not read, and comes back (a watchdog ends the test should it block on a
// pipe or read a device without end).
#include "layerfixture.h"

#include "map/maplayer.h"
#include "map/mapwidget.h"
#include "mapdata/layerstack.h"
#include "ui/messages.h"
#include "watchdog.h"

#include "jetwriter.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace urbix;

namespace {

const QString kDamagedHead = QStringLiteral("Ορισμένα επίπεδα του χάρτη είναι κατεστραμμένα και δεν εμφανίζονται ολόκληρα:");


bool writeDatabase(const QString &folder)
{
    jet::Database db(jet::Format::Jet4);
    return db.addTable("datadate", {{"Date", jet::Type::DateTime}}) && db.addRow("datadate", {jet::Value{jet::DateTime{45366}}})
           && db.save(QDir(folder).filePath("urbixdb.mdb").toStdString());
}

QString folderText(const QString &folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

} // namespace

class TestSpecialFiles : public QObject
{
    Q_OBJECT

private slots:
    void layerFiles_data();
    void layerFiles();
};

void TestSpecialFiles::layerFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");     // empty: the plan loads without a word
    QTest::addColumn<int>("records");      // ot's records in the map; -1: not in the map
    const QString noDbf = QStringLiteral("Οικοδομικά τετράγωνα — ot (ot.shp): λείπει το αρχείο ot.dbf· τα σχήματα διαβάστηκαν χωρίς τα στοιχεία τους");
    const QString noShx = QStringLiteral("Οικοδομικά τετράγωνα — ot (ot.shp): δεν διαβάστηκε· λείπει το αρχείο ot.shx");
    const QString broken = QStringLiteral("Οικοδομικά τετράγωνα — ot (ot.shp): δεν διαβάστηκε· το αρχείο είναι κατεστραμμένο ή δεν είναι shapefile");
    const QString threeOfFour = QStringLiteral("Οικοδομικά τετράγωνα — ot (ot.shp): διαβάστηκαν ολόκληρες 3 από τις 4 εγγραφές");
    QTest::newRow("pipe as the .dbf") << "fifo" << "ot.dbf" << noDbf << 4;
    QTest::newRow("pipe as the .DBF") << "fifo" << "ot.DBF" << noDbf << 4;
    QTest::newRow("pipe as the .dbf, other case") << "fifo" << "OT.DBF" << noDbf << 4;
    QTest::newRow("link to /dev/zero as the .dbf") << "zero" << "ot.dbf" << noDbf << 4;
    QTest::newRow("pipe as the .shx") << "fifo" << "ot.shx" << noShx << -1;
    QTest::newRow("link to /dev/zero as the .shx") << "zero" << "ot.shx" << noShx << -1;
    QTest::newRow("pipe as the .cpg") << "fifo" << "ot.cpg" << QString() << 4;
    QTest::newRow("pipe as the .prj") << "fifo" << "ot.prj" << QString() << 4;
    QTest::newRow("pipe as the .shp") << "fifo" << "ot.shp" << broken << -1;
    QTest::newRow("link to /dev/zero as the .shp") << "zero" << "ot.shp" << broken << -1;
    QTest::newRow("a record claiming 0x7FFFFFFF points") << "points" << "ot.shp" << threeOfFour << 4;
    QTest::newRow("a record claiming 0x7FFFFFFF parts") << "parts" << "ot.shp" << threeOfFour << 4;
}

void TestSpecialFiles::layerFiles()
{
    QFETCH(QString, damage);
    QFETCH(QString, file);
    QFETCH(QString, line);
    QFETCH(int, records);
    QTemporaryDir dir;
    QVERIFY(fixture::writePlan(dir.path()));
    QVERIFY(writeDatabase(dir.path()));
    const QDir d(dir.path());
    const QString path = d.filePath(file);
    if (damage == "points" || damage == "parts") {
        // The fixture's ot.shp: a 100-byte header and four boxes of 136 bytes each; the second's
        // counts are at 36 and 40 bytes into its content.
        QFile shp(path);
        QVERIFY(shp.open(QIODevice::ReadWrite));
        QCOMPARE(shp.size(), 100 + 4 * 136);
        QVERIFY(shp.seek(100 + 136 + 8 + (damage == "parts" ? 36 : 40)));
        char count[4];
        qToLittleEndian<qint32>(0x7fffffff, count);
        QCOMPARE(shp.write(count, 4), 4);
    } else {
        // Every spelling of the file gives way to the special one.
        for (const QString &name : d.entryList(QDir::Files)) {
            if (name.compare(file, Qt::CaseInsensitive) == 0)
                QVERIFY(QFile::remove(d.filePath(name)));
        }
        if (damage == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    }

    mapkit::MapWidget map;
    map.resize(400, 300);
    QLineEdit date;
    ScriptedMessages messages;
    {
        const testsupport::Watchdog watchdog(std::chrono::seconds(60), "the layer stack did not come back");
        LayerStackTargets t;
        t.map = &map;
        t.dataFolder = dir.path();
        t.messages = &messages;
        t.dateBox = &date;
        loadLayerStack(t);
    }
    QCOMPARE(map.layers().count(), records < 0 ? 12 : 13);
    if (line.isEmpty())
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('\n')));
    else
        QCOMPARE(messages.texts(), QStringList{kDamagedHead + '\n' + line + "\n\nΦάκελος του σχεδίου: " + folderText(dir.path())});
    const mapkit::MapLayer *ot = map.layers().item("ot");
    QCOMPARE(ot ? ot->recordCount() : -1, records);
}

QTEST_MAIN(TestSpecialFiles)
#include "tst_specialfiles.moc"
