// GDAL and the libraries it brings are loaded only for a layer that the program's own reader
// hands over: a plain plan is read without them, a damaged layer still reads through them, and a
// program without the module beside it says so for such a layer and reads plain ones as before.
#include "programrun.h"

#include "map/shapefilereader.h"

#include <QtTest>

#include <link.h>

using namespace mapkit;

namespace {

// Whether a library whose file name holds part is mapped into this process.
bool loaded(const char *part)
{
    struct Search
    {
        const char *part;
        bool found = false;
    } search{part};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->part))
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

class TestLazyLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void plainPlanReadsWithoutGdal();
    void handedOverLayerLoadsGdal();
    void withoutTheModule_data();
    void withoutTheModule();
    void planWithoutTheModule_data();
    void planWithoutTheModule();

private:
    QString alone(const QString &program);

    QTemporaryDir mDir;
    QString mShort;        // the demo plan's kx whose .shx header counts ten records fewer
    qint64 mRecords = 0;   // kx's records
};

void TestLazyLoading::initTestCase()
{
    QVERIFY(mDir.isValid());
    // The header's file length (16-bit words, big-endian, at byte 24) ten records short: GDAL
    // takes the count from it, the program's reader hands such a file over.
    const QString plan = QStringLiteral(URBIX_BIN_DIR);
    for (const char *ext : {"shp", "dbf", "cpg", "prj"})
        QFile::copy(plan + "/kx." + ext, mDir.filePath(QStringLiteral("short.") + ext));
    QByteArray shx = readAll(plan + "/kx.shx");
    QVERIFY(shx.size() > 100 + 8 * 10);
    mRecords = (shx.size() - 100) / 8;
    qToBigEndian<qint32>(qint32((shx.size() - 8 * 10) / 2), shx.data() + 24);
    mShort = mDir.filePath(QStringLiteral("short.shp"));
    QVERIFY(writeAll(mDir.filePath(QStringLiteral("short.shx")), shx));
}

void TestLazyLoading::plainPlanReadsWithoutGdal()
{
    QVERIFY(!loaded("libgdal"));
    const QStringList layers = QDir(QStringLiteral(URBIX_BIN_DIR)).entryList({QStringLiteral("*.shp")}, QDir::Files);
    QVERIFY(layers.size() >= 13);
    for (const QString &name : layers) {
        const ShapefileRead read = readShapefile(QStringLiteral(URBIX_BIN_DIR "/") + name);
        QVERIFY2(read.store, qPrintable(name + ": " + read.error));
        QVERIFY2(read.direct, qPrintable(name));
    }
    QVERIFY(!loaded("libgdal"));
    QVERIFY(!loaded("urbix-gdal"));
}

void TestLazyLoading::handedOverLayerLoadsGdal()
{
    const ShapefileRead read = readShapefile(mShort);
    QVERIFY2(read.store, qPrintable(read.error));
    QVERIFY(!read.direct);
    QCOMPARE(qint64(read.store->count()), mRecords - 10);
    QVERIFY(loaded("urbix-gdal"));
    QVERIFY(loaded("libgdal"));
    // What GDAL read is what the program reads of the whole file, but for the ten left out.
    const ShapefileRead whole = readShapefile(QStringLiteral(URBIX_BIN_DIR "/kx.shp"));
    QVERIFY(whole.store);
    QCOMPARE(read.store->columns.size(), whole.store->columns.size());
    for (size_t r = 0; r < read.store->count(); r += 97) {
        QCOMPARE(read.store->featureParts[r + 1] - read.store->featureParts[r],
                 whole.store->featureParts[r + 1] - whole.store->featureParts[r]);
        for (const Column &c : read.store->columns)
            QCOMPARE(c.text(r), whole.store->columns[size_t(whole.store->columnIndex(c.name))].text(r));
    }
}

void TestLazyLoading::withoutTheModule_data()
{
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("plain layer") << false << 0 << QString();
    QTest::newRow("layer only GDAL reads") << true << 1 << QStringLiteral("urbix-gdal");
}

// A copy of the build's program alone in a folder of its own: no module beside it.
QString TestLazyLoading::alone(const QString &program)
{
    const QString folder = mDir.filePath(QStringLiteral("alone"));
    const QString copy = folder + QLatin1Char('/') + program;
    if (!QFileInfo::exists(copy) && (!QDir().mkpath(folder) || !QFile::copy(QStringLiteral(URBIX_BIN_DIR "/") + program, copy)))
        return {};
    return copy;
}

void TestLazyLoading::withoutTheModule()
{
    QFETCH(bool, handedOver);
    QFETCH(int, status);
    QFETCH(QString, said);
    const QString program = alone(QStringLiteral("urbix-shpdump"));
    QVERIFY(!program.isEmpty());
    const testsupport::ProgramRun run =
        testsupport::runProgram(program, {handedOver ? mShort : QStringLiteral(URBIX_BIN_DIR "/kx.shp")});
    QCOMPARE(run.status, status);
    if (status == 0)
        QVERIFY(run.out.size() > 1000);
    else
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
}

void TestLazyLoading::planWithoutTheModule_data()
{
    QTest::addColumn<bool>("module");
    QTest::addColumn<QString>("said");
    QTest::newRow("with the module") << true << QStringLiteral("kx: %1 records");
    QTest::newRow("without it") << false
                                << QStringLiteral("kx (kx.shp): δεν διαβάστηκε· λείπει από το πρόγραμμα το urbix-gdal");
}

void TestLazyLoading::planWithoutTheModule()
{
    QFETCH(bool, module);
    QFETCH(QString, said);
    // The demo plan with kx's index ten records short: only GDAL reads it. Without the module,
    // the viewer's damage line says what is missing, not that the file is damaged.
    const QString plan = mDir.filePath(QStringLiteral("plan"));
    if (!QFileInfo::exists(plan)) {
        QVERIFY(QDir().mkpath(plan));
        const QDir demo(QStringLiteral(URBIX_BIN_DIR));
        for (const QString &name : demo.entryList({"*.shp", "*.shx", "*.dbf", "*.cpg", "*.prj", "*.mdb", "*.rtf"}, QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(name), plan + QLatin1Char('/') + name));
        QVERIFY(QFile::remove(plan + QStringLiteral("/kx.shx")));
        QVERIFY(QFile::copy(mDir.filePath(QStringLiteral("short.shx")), plan + QStringLiteral("/kx.shx")));
    }
    const QString program = module ? QStringLiteral(URBIX_BIN_DIR "/urbix-render") : alone(QStringLiteral("urbix-render"));
    QVERIFY(!program.isEmpty());
    const testsupport::ProgramRun run =
        testsupport::runProgram(program, {QStringLiteral("--out"), mDir.filePath(QStringLiteral("plan.png")), plan});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.contains(said.arg(mRecords - 10)), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestLazyLoading)
#include "tst_lazyloading.moc"
