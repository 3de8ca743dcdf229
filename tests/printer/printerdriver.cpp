// printer_driver MODE FOLDER MANIFEST
//
// Prints through the viewer's own paths, on the plan in FOLDER, to the system's default printer,
// answering the message boxes as a user would. MODE:
//   noprinter  the map, Yes to both questions; passes when the program says no printer is set up
//   map        the map in colour (No, Yes), then in black and white (Yes, Yes)
//   all        map, then the extract of a found block in black and white, then the terms page of a
//              block with a land-use document and that document
// For every job sent it appends a line to MANIFEST: kind, orientation, a text the page must show.
// Exit status 0 when every print went out without a message, 1 otherwise.
#include "app/fonts.h"
#include "mapdata/planningdb.h"
#include "map/mapwidget.h"
#include "printing/blockextract.h"
#include "printing/printseam.h"
#include "report/landusewindow.h"
#include "report/reportwindows.h"
#include "shell/maintoolbar.h"
#include "shell/mainwindow.h"
#include "ui/locale.h"
#include "ui/messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextStream>

namespace {

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

class Manifest
{
public:
    explicit Manifest(const QString &file) : mFile(file) { mFile.open(QIODevice::Append | QIODevice::Text); }
    void add(const QString &kind, const QString &orientation, const QString &text)
    {
        QTextStream(&mFile) << kind << '\t' << orientation << '\t' << text << '\n';
    }

private:
    QFile mFile;
};

// Asks the questions of one printout with the answers given; true when no other box came up.
bool printMap(urbix::MainWindow &window, urbix::ScriptedMessages &messages, bool blackAndWhite)
{
    messages.clear();
    messages.script(blackAndWhite ? QMessageBox::Yes : QMessageBox::No);
    messages.script(QMessageBox::Yes);
    window.menuAction(QStringLiteral("PrintMap"))->trigger();
    for (int i = 2; i < messages.texts().size(); ++i)
        err() << "printer_driver: the map printout said: " << messages.texts().at(i) << '\n';
    return messages.texts().size() == 2;
}

// A block whose land-use document is in folder: the otcn_id, or empty.
QString blockWithLandUse(const QString &folder)
{
    const QStringList documents = QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    for (const QString &doc : documents) {
        const QString name = QFileInfo(doc).completeBaseName();
        const auto row = urbix::queryFirstRow(
            folder, QStringLiteral("select otcn_id from ottotal where lu_file = '%1'").arg(name));
        if (row.isValid())
            return QString::number(qint64(row.value().valueAt(0).toNumber()));
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("urbix"));
    urbix::installGreekFonts();
    urbix::installProgramLocale();
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        err() << "usage: printer_driver noprinter|map|all FOLDER MANIFEST\n";
        return 2;
    }
    const QString mode = args.at(1), folder = args.at(2);
    Manifest manifest(args.at(3));
    err() << "printer_driver: default printer \"" << QPrinterInfo::defaultPrinterName() << "\", "
          << QPrinterInfo::availablePrinters().size() << " queue(s)\n";

    urbix::ScriptedMessages messages;
    auto *window = new urbix::MainWindow(folder, messages,
                                         std::make_unique<urbix::ReportWindows>(folder, messages));
    window->load();
    window->showAtStart();
    QApplication::processEvents();
    if (!messages.texts().isEmpty()) {
        err() << "printer_driver: loading the plan said: " << messages.texts().join(" / ") << '\n';
        return 1;
    }

    if (mode == QLatin1String("noprinter")) {
        printMap(*window, messages, false);
        const bool told = messages.texts().size() == 3 && messages.texts().last() == urbix::noPrinterMessage();
        err() << "printer_driver: without a queue the program said: " << messages.texts().value(2) << '\n';
        return told ? 0 : 1;
    }

    bool ok = true;
    // The line under the map begins with the document name and the date as the window shows it.
    const QString line = QStringLiteral("Απόσπασμα ") + window->toolBar()->dateBox()->text();
    if (printMap(*window, messages, false))
        manifest.add(QStringLiteral("map-colour"), QStringLiteral("landscape"), line);
    else
        ok = false;
    if (printMap(*window, messages, true))
        manifest.add(QStringLiteral("map-bw"), QStringLiteral("landscape"), line);
    else
        ok = false;

    if (mode == QLatin1String("all")) {
        const QString block = blockWithLandUse(folder);
        // The extract: the block found, the map zoomed to it, printed in black and white.
        const mapkit::Recordset found = urbix::blocksWithId(window->mapWidget()->layers(), block);
        window->selectedBlocks().replace(found);
        window->mapWidget()->view().setExtent(urbix::extractExtent(found));
        window->mapWidget()->refresh();
        if (found.records().empty() || !printMap(*window, messages, true))
            ok = false;
        else
            manifest.add(QStringLiteral("map-extract-bw"), QStringLiteral("landscape"), urbix::extractSubject(found));

        urbix::ReportWindows *reports = window->reports();
        if (block.isEmpty() || !reports || !reports->showBlockTerms(block)) {
            err() << "printer_driver: no block with a land-use document in " << folder << '\n';
            return 1;
        }
        messages.clear();
        messages.script(QMessageBox::Yes);   // the land-use document too
        reports->printReport();
        const QStringList said = messages.texts();
        if (said.size() != 1) {
            err() << "printer_driver: the terms printout said: " << said.join(" / ") << '\n';
            ok = false;
        } else {
            manifest.add(QStringLiteral("terms"), QStringLiteral("portrait"),
                         QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ"));
            // The document's longest word of its first lines: pdftotext must find it.
            QString word;
            const QStringList words =
                reports->landUse()->document()->toPlainText().left(400).split(QRegularExpression("\\W+", QRegularExpression::UseUnicodePropertiesOption), Qt::SkipEmptyParts);
            for (const QString &w : words) {
                if (w.size() > word.size())
                    word = w;
            }
            manifest.add(QStringLiteral("landuse"), QStringLiteral("portrait"), word);
        }
    }
    delete window;
    return ok ? 0 : 1;
}
