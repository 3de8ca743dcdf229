// urbix-demo-plan: writes the demo plan of an invented Greek coastal town.
//   urbix-demo-plan --out DIR [--blocks N] [--seed S] [--jet 3|4]
#include "ui/quietqt.h"
#include "documents.h"
#include "planlayers.h"
#include "plandatabase.h"
#include "town.h"
#include "vectortext.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gdal_priv.h>

#include <cstdio>
#include <thread>

// Checks the arguments, builds the town once and has the database and the shapefiles written from
// it side by side, then writes the documents. Returns 2 for wrong argument values, 1 when a step
// fails and 0 on success.
int main(int argc, char **argv)
{
    // Only font outlines are needed: no display, ever (the build runs this).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before app, so the folder is removed only after the application object is gone.
    QTemporaryDir runtimeDir;   // Qt wants a private runtime folder; a build has none
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    // Standard error carries this command's own messages only.
    urbix::quietQtNotices();
    // The constructor picks the platform plugin, so the environment variables above must be set by
    // now.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("urbix-demo-plan"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the demo plan: 13 shapefiles, urbixdb.mdb "
                                                    "and the land-use documents."));
    parser.addHelpOption();
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Folder to write the plan into."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption blocksOpt(QStringLiteral("blocks"), QStringLiteral("Number of city blocks (about)."),
                                       QStringLiteral("N"), QStringLiteral("3000"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Seed of the town."),
                                     QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption jetOpt(QStringLiteral("jet"), QStringLiteral("Jet version of the database: 3 or 4."),
                                    QStringLiteral("3|4"), QStringLiteral("3"));
    const QCommandLineOption quietOpt(QStringLiteral("quiet"), QStringLiteral("Print nothing but errors."));
    parser.addOptions({outOpt, blocksOpt, seedOpt, jetOpt, quietOpt});
    // Handles --help and unknown options by ending the program itself, so these never reach the
    // check below.
    parser.process(app);

    bool okBlocks = false, okSeed = false, okJet = false;
    const int blocks = parser.value(blocksOpt).toInt(&okBlocks);
    const qulonglong seed = parser.value(seedOpt).toULongLong(&okSeed);
    const int jet = parser.value(jetOpt).toInt(&okJet);
    // The ok flags catch text that is not a number; the ranges catch the rest, such as --blocks 0
    // or --jet 5.
    if (!parser.isSet(outOpt) || !okBlocks || blocks < 1 || blocks > 5000000 || !okSeed || !okJet
        || (jet != 3 && jet != 4)) {
        std::fprintf(stderr, "usage: urbix-demo-plan --out DIR [--blocks 1..5000000] [--seed S] [--jet 3|4]\n");
        return 2;
    }
    const QString out = parser.value(outOpt);
    // mkpath also succeeds when the folder already exists, so a plan can be written again into the
    // same place.
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "urbix-demo-plan: cannot create %s\n", qPrintable(out));
        return 1;
    }
    const bool quiet = parser.isSet(quietOpt);

    demo::VectorText text;
    if (!text.isValid()) {
        std::fprintf(stderr, "urbix-demo-plan: %s\n", qPrintable(text.errorString()));
        return 1;
    }
    // GDAL finds its drivers only once they are registered; this is done before the second thread
    // starts.
    GDALAllRegister();

    QElapsedTimer timer;
    timer.start();
    // Constant from here on, so both writers can read it at the same time without a lock.
    const demo::Town town = demo::buildTown({blocks, seed});
    const qint64 tTown = timer.elapsed();

    // The database and the shapefiles are written at the same time.
    QString dbError;
    bool dbOk = false;
    qint64 tDb = 0;
    // The thread fills dbOk, dbError and tDb by reference; they may be read only after join().
    // Each writer has its own error string, so the two never write to the same one.
    std::thread dbThread([&] {
        dbOk = demo::writePlanDatabase(town, QDir(out).filePath(QStringLiteral("urbixdb.mdb")), jet, &dbError);
        tDb = timer.elapsed();
    });
    QString error;
    demo::LayerCounts counts;
    const bool layersOk = demo::writePlanLayers(town, out, seed, text, &counts, &error);
    const qint64 tLayers = timer.elapsed();
    // Joined before either result is looked at: returning early with the thread still joinable
    // would terminate the program.
    dbThread.join();
    if (!layersOk || !dbOk) {
        // If both writers failed, only the shapefile error is printed.
        std::fprintf(stderr, "urbix-demo-plan: %s\n", qPrintable(layersOk ? dbError : error));
        return 1;
    }
    if (!demo::writeLandUseDocuments(out, &error)) {
        std::fprintf(stderr, "urbix-demo-plan: %s\n", qPrintable(error));
        return 1;
    }
    if (!quiet) {
        // The count is of the blocks really built, which may differ from --blocks, as that number
        // is approximate.
        std::printf("demo plan in %s: %zu blocks in 28 regions\n", qPrintable(QDir(out).absolutePath()),
                    town.blocks.size());
        for (const auto &[name, n] : counts)
            std::printf("  %-8s %zu features\n", qPrintable(name), n);
        // Both writers are timed from the same start, so the town's time is subtracted from each:
        // with 200, 900 and 700 ms on the clock, the shapefiles took 700 ms and the database 500
        // ms. The total also includes the documents.
        std::printf("  town %lld ms, then shapefiles %lld ms and database %lld ms side by side, total %lld ms\n",
                    tTown, tLayers - tTown, tDb - tTown, timer.elapsed());
    }
    return 0;
}
