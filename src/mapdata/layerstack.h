#pragma once

#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace mapkit {
class Layers;
class MapLayer;
class MapWidget;
} // namespace mapkit

namespace urbix {

class Messages;
class PlanningFailure;

// The layer object made for the regions row (per.shp), kept for the map tips whether or not the
// map took it. When the map took it, the map owns it and this is only a pointer to it (valid as
// long as the map's layers); otherwise this owns it. Null only before the row was built.
class KeptLayer
{
public:
    KeptLayer() = default;
    KeptLayer(KeptLayer &&other) noexcept;
    KeptLayer &operator=(KeptLayer &&other) noexcept;   // leaves other null

    // Keeps a layer the map holds.
    static KeptLayer inMap(mapkit::MapLayer *layer);
    // Keeps a layer the map did not take.
    static KeptLayer owned(std::unique_ptr<mapkit::MapLayer> layer);

    mapkit::MapLayer *get() const { return mLayer; }
    bool isInMap() const { return mLayer && !mOwned; }
    explicit operator bool() const { return mLayer != nullptr; }

private:
    mapkit::MapLayer *mLayer = nullptr;
    std::unique_ptr<mapkit::MapLayer> mOwned;
};

// Adds a layer to the map; true when it was added (it then took the layer). A refused layer is
// left with the caller.
using LayerAdder = std::function<bool(std::unique_ptr<mapkit::MapLayer> &layer)>;

// The text of the message for a layer that the map refused.
QString layerRefusedMessage(const QString &layerName);

// Builds the thirteen layers of the plan from their shapefiles in dataFolder, in the order of
// layerTable(): file (found without regard to case, in dataFolder only), colour, the line width
// of the fault-zone limits, name, visibility, then the add. A file that is missing skips its row
// without a message; so does one that cannot be read, but that one is told of (see below). A
// layer that add refuses gives "Error adding MapLayer " and its name through messages, and the
// next row follows. The block numbers get their labels and then their colour once added. add
// defaults to layers.add().
// After the last row, one message: which layers are damaged (a file there that could not be read,
// or read short) and what was read of them; or, when none of the files is in the folder, which
// folder was read and what it should hold (layerdamage.h).
// Returns the layer object of the regions row (see KeptLayer).
// readFrom, when given, holds layers another buildLayers read of the same folder: a file one of
// them holds is shared with it (MapLayer::shareFile), not read again, so that several maps of one
// plan (a service's) hold its features once.
KeptLayer buildLayers(mapkit::Layers &layers, const QString &dataFolder, Messages &messages,
                      const LayerAdder &add = {}, const mapkit::Layers *readFrom = nullptr);

// Makes text field otno the labels of layer: "Arial" 8 pt, no background box; the colour of the
// text is not set.
void attachBlockNumberLabels(mapkit::MapLayer &layer);

// The update date into box: "Ενημέρωση:" and the date of the planning database of dataFolder.
// When it cannot be read (no database, no row, no date), the box keeps its text and the user is
// told once, in a message naming the database file and why. Returns whether the date was read.
bool showUpdateDate(QLineEdit *box, const QString &dataFolder, Messages &messages);

// The message shown when the update date could not be read for failure: the file and the reason
// (updateDateFailureReason()).
QString updateDateFailedMessage(const PlanningFailure &failure, const QString &dataFolder);

// Appends the 28 region names to names and their codes to codes, in the same order. A chooser
// with no entry chosen keeps its text and stays so.
void fillRegionLists(QComboBox *names, QListWidget *codes);

// What the main window's load step works on.
struct LayerStackTargets
{
    mapkit::MapWidget *map = nullptr;
    QString dataFolder;
    Messages *messages = nullptr;
    QLineEdit *dateBox = nullptr;        // txt_datadate
    QComboBox *regionNames = nullptr;    // Combo1
    QListWidget *regionCodes = nullptr;  // List1
    // Called right after the layers are built with the regions layer object, which is then the
    // caller's to keep: the map tips bind to it here.
    std::function<void(KeptLayer &regions)> bindMapTip;
    LayerAdder add;                      // empty: the map's own add
};

// The load step in its fixed order: the update date, the layers, the map-tip binding, the region
// lists, then the whole plan shown. Returns the regions layer object unless bindMapTip took it.
KeptLayer loadLayerStack(const LayerStackTargets &targets);

} // namespace urbix
