// The Debian package as CPack makes it from this build: its files, its dependencies, its desktop
// entry and icons, and the programs unpacked from it, which start on the demo plan beside them.
#include "map/mapwidget.h"
#include "mapdata/layerstack.h"
#include "ui/messages.h"

#include "programrun.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

using Run = testsupport::ProgramRun;

Run run(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    return testsupport::runProgram(program, args, {}, timeoutMs);
}

} // namespace

class TestDeb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contents();
    void dependencies();
    void desktopEntryAndIcons();
    void unpackedPlanLoads();
    void unpackedProgramsRun();
    void unpackedViewerStartsAndEnds();

private:
    QString unpacked(const QString &path) const { return mRoot.filePath(path); }

    QTemporaryDir mWork;
    QDir mRoot;        // the package unpacked with dpkg -x
    QString mDeb;
    QStringList mListing;
};

void TestDeb::initTestCase()
{
    if (QStandardPaths::findExecutable("dpkg-shlibdeps").isEmpty())
        QSKIP("dpkg-shlibdeps (package dpkg-dev) is needed to build the package");
    QVERIFY(mWork.isValid());
    const Run cpack = run("cpack", {"-G", "DEB", "--config", URBIX_BUILD_DIR "/CPackConfig.cmake",
                                    "-B", mWork.filePath("out")}, 200000);
    QVERIFY2(cpack.status == 0, qPrintable(cpack.out + cpack.err));
    const QStringList debs = QDir(mWork.filePath("out")).entryList({"urbix_*.deb"}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    mDeb = QDir(mWork.filePath("out")).filePath(debs.first());
    QVERIFY(debs.first().startsWith("urbix_" URBIX_VERSION "_"));

    const Run listing = run("dpkg-deb", {"-c", mDeb});
    QCOMPARE(listing.status, 0);
    // "drwxr-xr-x root/root 0 2026-01-01 00:00 ./opt/urbix/ [-> target]": the path from "./".
    for (const QString &line : listing.out.split('\n', Qt::SkipEmptyParts))
        mListing << line.mid(line.indexOf(" ./") + 2);

    const QString root = mWork.filePath("root");
    QCOMPARE(run("dpkg", {"-x", mDeb, root}).status, 0);
    mRoot.setPath(root);
}

void TestDeb::contents()
{
    // The programs and the plan in one folder; the commands linked into /usr/bin.
    QStringList wanted = {"/opt/urbix/urbixdb.mdb", "/usr/share/applications/urbix.desktop",
                          "/usr/bin/urbix -> ../../opt/urbix/urbix",
                          // The map service: its page with Leaflet, the balancer's set-up, its units.
                          "/opt/urbix/www/index.html", "/opt/urbix/www/leaflet/leaflet.js",
                          "/opt/urbix/serve/haproxy.cfg", "/opt/urbix/serve/urbix-serve-pool",
                          // GDAL, loaded by the programs from their folder when a layer needs it.
                          "/opt/urbix/urbix-gdal.so",
                          "/lib/systemd/system/urbix-serve.service", "/lib/systemd/system/urbix-serve@.service"};
    for (const QString &program : QStringLiteral(URBIX_INSTALLED_PROGRAMS).split(','))
        wanted << "/opt/urbix/" + program;
    for (const char *layer : {"akto", "land", "sea", "kx", "ot", "oikodom", "odoi", "train", "detail",
                              "rigma", "notes", "ottxt", "per"})
        for (const char *ext : {"shp", "shx", "dbf"})
            wanted << QStringLiteral("/opt/urbix/%1.%2").arg(layer, ext);
    for (const QString &w : wanted)
        QVERIFY2(mListing.contains(w), qPrintable(w));
    QVERIFY(!mListing.filter(QRegularExpression("^/opt/urbix/lu_.*\\.rtf$")).isEmpty());
    // Nothing of the build's own: no test or benchmark programs.
    QVERIFY(mListing.filter(QRegularExpression("tst_|bench|_test|mapdata_|shell_")).isEmpty());
}

void TestDeb::dependencies()
{
    const Run depends = run("dpkg-deb", {"-f", mDeb, "Depends"});
    QCOMPARE(depends.status, 0);
    // Read from the binaries, with the versions the system's libraries declare.
    for (const char *lib : {"libqt6widgets6 (>=", "libqt6gui6 (>=", "libgdal", "libmdb3 (>=", "libc6 (>="})
        QVERIFY2(depends.out.contains(lib), qPrintable(depends.out));
}

void TestDeb::desktopEntryAndIcons()
{
    QSettings entry(unpacked("usr/share/applications/urbix.desktop"), QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    QCOMPARE(entry.value("Type").toString(), QStringLiteral("Application"));
    QCOMPARE(entry.value("Name").toString(), QStringLiteral("Σχέδιο Πόλης Καλαμίνθης"));
    QCOMPARE(entry.value("Exec").toString(), QStringLiteral("urbix"));
    QCOMPARE(entry.value("Icon").toString(), QStringLiteral("urbix"));
    QVERIFY(QFileInfo(unpacked("usr/bin/urbix")).isSymLink());
    QCOMPARE(QFileInfo(unpacked("usr/bin/urbix")).canonicalFilePath(),
             QFileInfo(unpacked("opt/urbix/urbix")).canonicalFilePath());

    for (const QString &size : QStringLiteral(URBIX_ICON_SIZES).split(',')) {
        const QString path = unpacked(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/urbix.png").arg(size));
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(size.toInt(), size.toInt()));
        // The logo: the red found block and the sea's cyan, drawn at this size.
        bool red = false;
        bool sea = false;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                red = red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
                sea = sea || (c.red() < 160 && c.green() > 220 && c.blue() > 220);
            }
        QVERIFY2(red && sea, qPrintable(path));
    }
}

void TestDeb::unpackedPlanLoads()
{
    // The viewer's own load step on the plan as the package lays it out beside the executable.
    mapkit::MapWidget map;
    map.resize(400, 300);
    QLineEdit date;
    urbix::ScriptedMessages messages;
    urbix::LayerStackTargets t;
    t.map = &map;
    t.dataFolder = unpacked("opt/urbix");
    t.messages = &messages;
    t.dateBox = &date;
    urbix::loadLayerStack(t);
    QCOMPARE(map.layers().count(), 13);
    QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join('\n')));
    QVERIFY(date.text().startsWith(QStringLiteral("Ενημέρωση:")));
    QVERIFY(map.layers().item("ot")->recordCount() > 1000);
}

void TestDeb::unpackedProgramsRun()
{
    const QString folder = unpacked("opt/urbix");
    const Run version = run(unpacked("opt/urbix/urbix"), {"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QStringLiteral("urbix " URBIX_VERSION "\n"));
    const Run db = run(unpacked("usr/bin/urbix-db"), {folder, "select * from datadate"});
    QVERIFY2(db.status == 0, qPrintable(db.err));
    QVERIFY(db.out.startsWith("Date\t"));
    // Started through its link, a command finds the GDAL module in its own folder.
    const Run gdal = run(unpacked("usr/bin/urbix-shpdump"), {"--gdal", unpacked("opt/urbix/kx.shp")});
    QVERIFY2(gdal.status == 0, qPrintable(gdal.err));
    QVERIFY2(gdal.err.contains("GDAL"), qPrintable(gdal.err));
}

void TestDeb::unpackedViewerStartsAndEnds()
{
    // Started as the desktop entry starts it, through the link: its entry screen waits for the
    // user; asked to stop as a session ends, it ends cleanly.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(unpacked("usr/bin/urbix"), {});
    QVERIFY(p.waitForStarted());
    QVERIFY2(!p.waitForFinished(1500), qPrintable(QString::fromUtf8(p.readAllStandardError())));
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!QString::fromUtf8(p.readAllStandardError()).contains("urbix:"));
}

QTEST_MAIN(TestDeb)
#include "tst_deb.moc"
