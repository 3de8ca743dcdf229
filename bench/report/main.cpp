// urbix-bench-report [--data FOLDER] [--runs R] [--block ID]...
//
// Times the report of the View button as the viewer runs it: the block's row read, both forms
// filled, the land-use document loaded and the dialog shown and painted (off screen), and, apart,
// the database read alone. Median of R runs per block, warm. Defaults: the plan beside the
// executable (the demo plan), the first, a middle and the last block of its ottotal, 15 runs.
#include "app/fonts.h"
#include "mapdata/planningdb.h"
#include "report/reportwindows.h"
#include "report/termsdialog.h"
#include "ui/locale.h"
#include "ui/messages.h"
#include "timing.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The median time of runs of work, in milliseconds; *ok turns false when a run fails.
double medianMs(int runs, const std::function<bool()> &work, bool *ok)
{
    return benchtiming::medianMs(runs, [&] {
        if (!work())
            *ok = false;
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    urbix::installGreekFonts();
    urbix::installProgramLocale();

    QCommandLineParser parser;
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("plan folder"),
                                  QStringLiteral("folder"), QCoreApplication::applicationDirPath());
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("runs per block"),
                                        QStringLiteral("n"), QStringLiteral("15"));
    const QCommandLineOption blockOption(QStringLiteral("block"), QStringLiteral("an otcn_id"),
                                         QStringLiteral("id"));
    parser.addOptions({data, runsOption, blockOption});
    parser.addHelpOption();
    parser.process(app);
    const QString folder = parser.value(data);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    QStringList blocks = parser.values(blockOption);
    if (blocks.isEmpty()) {
        // The demo plan's first, middle and last blocks.
        blocks = {QStringLiteral("1"), QStringLiteral("1500"), QStringLiteral("2950")};
    }

    urbix::ScriptedMessages messages;
    urbix::ReportWindows reports(folder, messages);
    QTextStream out(stdout);
    out << "plan: " << folder << ", median of " << runs << " runs, milliseconds\n";
    out << "block\tdatabase read\tView to dialog shown\n";
    bool ok = true;
    for (const QString &block : blocks) {
        const double read = medianMs(runs, [&] {
            return urbix::queryFirstRow(folder, urbix::blockTermsStatement(block)).isValid();
        }, &ok);
        const double shown = medianMs(runs, [&] {
            const bool reported = reports.showBlockTerms(block);
            QCoreApplication::processEvents();   // the dialog painted
            return reported;
        }, &ok);
        out << block << '\t' << QString::number(read, 'f', 2) << '\t' << QString::number(shown, 'f', 2)
            << '\n';
    }
    if (!messages.shown().isEmpty())
        out << "messages: " << messages.texts().join(QStringLiteral(" | ")) << '\n';
    return ok ? 0 : 1;
}
