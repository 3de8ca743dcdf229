/*
 * Runs the map's print command as a fixed sequence: a recolouring if the user wants one, a print
 * if the user confirms it, then the plain drawing. The two answers are independent, so the map may
 * be recoloured and not printed, or printed in its present colours. The context supplies the map,
 * the messages, the menu entries and the date.
 */
#include "printing/mapprintout.h"

#include "map/mapwidget.h"
#include "printing/printcolours.h"
#include "printing/printseam.h"
#include "thematic/zonemaps.h"
#include "ui/messages.h"

#include <QAction>

namespace urbix {

QString mapDocumentName()
{
    return QStringLiteral("Απόσπασμα");
}

QString blackAndWhiteQuestion()
{
    return QStringLiteral("Θέλετε ασπρόμαυρη εκτύπωση?");
}

QString printConfirmation()
{
    // A Latin capital O opens the sentence, and both questions end in the Latin question mark.
    return QStringLiteral("O Χάρτης θα εκτυπωθεί σε μορφή Landscape στον εκτυπωτή σας. "
                          "Να γίνει η εκτύπωση?");
}

QString scaleCaption()
{
    return QStringLiteral("Κλίμακα");
}

QString northLetter()
{
    return QStringLiteral("Β");
}

MapPrintout::MapPrintout(MapPrintContext context, QObject *parent)
    : QObject(parent), mContext(std::move(context))
{
}

void MapPrintout::printMap()
{
    // Without a map or messages nothing is asked or changed. plainDrawing() uses the map with no
    // check of its own and relies on this one.
    mapkit::MapWidget *map = mContext.map;
    if (!map || !mContext.messages)
        return;
    Messages &messages = *mContext.messages;

    if (messages.ask(blackAndWhiteQuestion(), QMessageBox::Yes)) {
        setBlackAndWhiteColours(map->layers());
        // The black-and-white view is on screen while the next question is open.
        map->refresh();
    }

    if (messages.ask(printConfirmation(), QMessageBox::Yes)) {
        mapkit::PageText text;
        // updateDate may be unset; the note on the page is then empty.
        text.note = mContext.updateDate ? mContext.updateDate() : QString();
        text.scaleCaption = scaleCaption();
        text.northLetter = northLetter();
        map->setPageText(text);
        const QString docName = mapDocumentName();
        // The seam is asked for a file name once for each print, because PdfFolderSeam counts
        // every request as a new job.
        const mapkit::Status status =
            map->printMap(docName, printSeam().nextOutputFile(docName), true);
        if (!status.isOk()) {
            messages.inform(status.code() == mapkit::MapWidget::PrintNoPrinter
                                ? noPrinterMessage()
                                : printerFailedMessage());
        }
    }

    plainDrawing();
}

void MapPrintout::plainDrawing()
{
    // setChecked() moves the check marks without emitting triggered(), so handlers bound to that
    // signal do not run.
    if (mContext.menuAction) {
        if (QAction *plain = mContext.menuAction(QString::fromLatin1(kPlainEntry)))
            plain->setChecked(true);
        for (const ZoneEntry &entry : zoneEntries()) {
            if (QAction *zone = mContext.menuAction(QString::fromLatin1(entry.name)))
                zone->setChecked(false);
        }
    }
    setPlainColours(mContext.map->layers());
    mContext.map->refresh();
}

} // namespace urbix
