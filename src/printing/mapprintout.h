#pragma once

#include <QObject>
#include <QString>

#include "map/printpage.h"

#include <functional>

class QAction;
class QPrinter;
class QWidget;

namespace mapkit {
class MapWidget;
class Recordset;
} // namespace mapkit

namespace urbix {

class Messages;

// What the map printout works on.
struct MapPrintContext
{
    mapkit::MapWidget *map = nullptr;
    Messages *messages = nullptr;
    // A menu entry by its name (thematicnone, perview, ...); nullptr where there is none.
    std::function<QAction *(const QString &name)> menuAction;
    // The update date as the main window shows it, for the printed page.
    std::function<QString()> updateDate;
    // The found blocks (SelectedBlocks), named and outlined on the page; nullptr when none.
    std::function<const mapkit::Recordset *()> selectedBlocks;
    // Switches the on-screen mark of the found blocks to black and white and back.
    std::function<void(bool blackAndWhite)> markInBlackAndWhite;
    // The window the preview and the file dialog belong to.
    QWidget *window = nullptr;
};

// The document name of the printed map.
QString mapDocumentName();
// The questions of the printout.
QString blackAndWhiteQuestion();
QString printConfirmation();
// The texts of the printed page besides the document name.
QString scaleCaption();
QString northLetter();

// The menu command "Εκτύπωση Χάρτη": asks for black and white and recolours the map for it,
// asks to print and prints the view in landscape through the program's print seam, and then,
// whatever the answers and whatever the printer did, returns the map to its plain drawing (the
// check mark on "thematicnone" alone, no zone map, the start colours) with one redraw. A print
// that fails is reported in a message first.
class MapPrintout : public QObject
{
    Q_OBJECT

public:
    explicit MapPrintout(MapPrintContext context, QObject *parent = nullptr);

    void printMap();

    // Ctrl+P: a preview of the map's page as it would print, in colour, from which the user may
    // choose a printer and paper and print. The map is not recoloured.
    void previewMap();
    // Ctrl+Shift+S: the map's page saved as a PDF file (A4 landscape, in colour), asked for in a
    // file dialog. A file that cannot be written is told.
    void saveMapPdf();

private:
    void plainDrawing();
    // The page's texts for a printout now.
    mapkit::PageText pageText(bool blackAndWhite) const;

    MapPrintContext mContext;
};

} // namespace urbix
