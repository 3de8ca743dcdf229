// urbix-report FOLDER OTCN_ID [--pdf FILE] [--document-pdf FILE]
//
// The building-terms report of one block, as the viewer's View shows it, without a window on
// screen. Without --pdf it prints the labels of the printable terms page, one a line, in the
// order the report fills them:
//     name<TAB>caption
// with the caption exactly as the page shows it (blanks kept). With --pdf it writes the printed
// terms page to FILE, with --document-pdf the block's land-use document as it prints (status 1
// when the block has none). Numbers follow the user's locale, Greek where the system sets none.
// Exit status: 0 when the block's terms were shown, 1 with a one-line reason on stderr
// otherwise, 2 on wrong usage.
#include "ui/quietqt.h"
#include "app/fonts.h"
#include "mapdata/planningdb.h"
#include "report/termslayout.h"
#include "report/reportwindows.h"
#include "report/reportpdf.h"
#include "report/termsprint.h"
#include "report/termspreview.h"
#include "ui/locale.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QPrinter>
#include <QTextStream>

#include <cstdlib>

namespace {

// Messages of the report go to stderr, one line each: there is no one to click OK.
class StderrMessages : public urbix::Messages
{
public:
    QMessageBox::StandardButton show(const urbix::MessageRequest &request) override
    {
        QTextStream(stderr) << "urbix-report: " << request.text << '\n';
        return request.defaultButton;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // A window-free program: draw off screen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries this command's own messages only.
    urbix::quietQtNotices();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("urbix-report"));
    urbix::installGreekFonts();
    urbix::installProgramLocale();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the building terms of block OTCN_ID of the plan in FOLDER."));
    parser.addHelpOption();
    const QCommandLineOption pdf(QStringLiteral("pdf"),
                                 QStringLiteral("Write the printed terms page to <file>."),
                                 QStringLiteral("file"));
    parser.addOption(pdf);
    const QCommandLineOption documentPdf(QStringLiteral("document-pdf"),
                                         QStringLiteral("Write the block's land-use document, as it prints, to <file>."),
                                         QStringLiteral("file"));
    parser.addOption(documentPdf);
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("the plan's folder"));
    parser.addPositionalArgument(QStringLiteral("OTCN_ID"), QStringLiteral("the block's otcn_id"));
    QTextStream err(stderr);
    if (!parser.parse(app.arguments())) {
        err << "urbix-report: " << parser.errorText() << '\n';
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2 || (parser.isSet(pdf) && parser.value(pdf).isEmpty())
        || (parser.isSet(documentPdf) && parser.value(documentPdf).isEmpty())) {
        err << "usage: urbix-report FOLDER OTCN_ID [--pdf FILE] [--document-pdf FILE]\n";
        return 2;
    }

    StderrMessages messages;
    urbix::ReportWindows reports(args.at(0), messages);
    if (!reports.fillBlockTerms(args.at(1)))
        return 1;
    urbix::TermsPreview *page = reports.preview();

    if (parser.isSet(pdf) || parser.isSet(documentPdf)) {
        if (parser.isSet(pdf)) {
            if (const QString e = urbix::writeTermsPdf(reports, parser.value(pdf)); !e.isEmpty()) {
                err << "urbix-report: " << e << '\n';
                return 1;
            }
        }
        if (parser.isSet(documentPdf)) {
            if (const QString e = urbix::writeLandUsePdf(reports, parser.value(documentPdf)); !e.isEmpty()) {
                err << "urbix-report: " << e << '\n';
                return 1;
            }
        }
        return 0;
    }
    QTextStream out(stdout);
    for (const QString &name : urbix::termValueLabelNames())
        out << name << '\t' << page->valueLabel(name)->text() << '\n';
    return 0;
}
