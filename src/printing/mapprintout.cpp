/*
 * Prints the map directly, in a preview or to a PDF file, with all three taking their page texts
 * from pageText(). Only printMap() recolours the map on screen, so it alone ends in
 * plainDrawing(), which undoes the colours, the mark and the menu ticks together. Failures come
 * back as a status and are told through the context's messages. The context's callbacks are
 * optional and are tested before each call.
 */
#include "printing/mapprintout.h"

#include "map/mapwidget.h"
#include "printing/blockextract.h"
#include "printing/printcolours.h"
#include "printing/printdialogs.h"
#include "printing/printseam.h"
#include "thematic/zonemaps.h"
#include "ui/messages.h"

#include <QAction>
#include <QDir>
#include <QPrinter>

namespace urbix {

// Serves both as the name of the print job and, with ".pdf" added, as the file name proposed by
// saveMapPdf().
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

// The context's pointers are borrowed, so the map, the messages and whatever the callbacks capture
// must outlive this object.
MapPrintout::MapPrintout(MapPrintContext context, QObject *parent)
    : QObject(parent), mContext(std::move(context))
{
}

void MapPrintout::printMap()
{
    mapkit::MapWidget *map = mContext.map;
    if (!map || !mContext.messages)
        return;
    Messages &messages = *mContext.messages;

    const bool blackAndWhite = messages.ask(blackAndWhiteQuestion(), QMessageBox::Yes);
    if (blackAndWhite) {
        // Removes the renderer of "ot" as well, so a zone map is gone from here on; plainDrawing()
        // later brings the menu ticks in line with that.
        setBlackAndWhiteColours(map->layers());
        if (mContext.markInBlackAndWhite)
            mContext.markInBlackAndWhite(true);
        // The black-and-white view is on screen while the next question is open.
        map->refresh();
    }

    if (messages.ask(printConfirmation(), QMessageBox::Yes)) {
        // The page text must be set before printing, since printMap() of the widget is not handed
        // any.
        map->setPageText(pageText(blackAndWhite));
        const QString docName = mapDocumentName();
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

mapkit::PageText MapPrintout::pageText(bool blackAndWhite) const
{
    // Without an update date the text is empty and the header leaves that line out. The date of
    // issue is the day of this call.
    const PageFurniture furniture =
        pageFurnitureWithDate(mContext.updateDate ? mContext.updateDate() : QString());
    return extractPageText(furniture, mContext.selectedBlocks ? mContext.selectedBlocks() : nullptr,
                           blackAndWhite);
}

void MapPrintout::previewMap()
{
    mapkit::MapWidget *map = mContext.map;
    if (!map)
        return;
    // Worked out once, so each repaint of the preview shows the same texts even if the selection
    // changes meanwhile.
    const mapkit::PageText text = pageText(false);
    std::unique_ptr<QPrinter> printer = previewPrinter(mapDocumentName(), true);
    printDialogs().preview(mContext.window, previewCaption(), *printer, [&](QPrinter &p) {
        // The paint function may run again, for instance after a change of paper, so the view's
        // size is taken from the widget on every pass.
        map->view().setSize(map->size());
        const mapkit::Status status = mapkit::printPage(map->view(), p, mapDocumentName(), text);
        if (!status.isOk() && mContext.messages)
            mContext.messages->inform(printerFailedMessage());
    });
}

void MapPrintout::saveMapPdf()
{
    mapkit::MapWidget *map = mContext.map;
    if (!map)
        return;
    const QString file = printDialogs().pdfFileName(
        mContext.window, savePdfCaption(),
        QDir::home().filePath(mapDocumentName() + QStringLiteral(".pdf")));
    // An empty name means the user cancelled, which ends the command without a message.
    if (file.isEmpty())
        return;
    map->view().setSize(map->size());
    const mapkit::Status status = mapkit::printPage(map->view(), mapDocumentName(), file, true,
                                                    pageText(false), nullptr, QPageSize(QPageSize::A4));
    if (!status.isOk() && mContext.messages)
        mContext.messages->inform(pdfFailedMessage(file));
}

// Needs a map: printMap(), its caller, has already returned when there is none. The redraw comes
// last because setPlainColours() does not redraw by itself.
void MapPrintout::plainDrawing()
{
    if (mContext.markInBlackAndWhite)
        mContext.markInBlackAndWhite(false);
    if (mContext.menuAction) {
        // setChecked() does not emit triggered(), so the ticks change without running commands
        // connected to that signal.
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
