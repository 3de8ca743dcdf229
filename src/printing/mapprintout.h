#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;

namespace mapkit {
class MapWidget;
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

private:
    void plainDrawing();

    MapPrintContext mContext;
};

} // namespace urbix
