#include "mapdata/layerstack.h"

#include "map/layers.h"
#include "map/maplayer.h"
#include "map/mapwidget.h"
#include "map/renderers.h"
#include "mapdata/datadate.h"
#include "mapdata/datafiles.h"
#include "mapdata/layerdamage.h"
#include "mapdata/layertable.h"
#include "mapdata/planningdb.h"
#include "mapdata/regions.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalBlocker>

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace urbix {

KeptLayer::KeptLayer(KeptLayer &&other) noexcept
    : mLayer(std::exchange(other.mLayer, nullptr))
    , mOwned(std::move(other.mOwned))
{
}

KeptLayer &KeptLayer::operator=(KeptLayer &&other) noexcept
{
    if (this != &other) {
        mLayer = std::exchange(other.mLayer, nullptr);
        mOwned = std::move(other.mOwned);
    }
    return *this;
}

KeptLayer KeptLayer::inMap(mapkit::MapLayer *layer)
{
    KeptLayer k;
    k.mLayer = layer;
    return k;
}

KeptLayer KeptLayer::owned(std::unique_ptr<mapkit::MapLayer> layer)
{
    KeptLayer k;
    k.mLayer = layer.get();
    k.mOwned = std::move(layer);
    return k;
}

QString layerRefusedMessage(const QString &layerName)
{
    return QStringLiteral("Error adding MapLayer ") + layerName;
}

void attachBlockNumberLabels(mapkit::MapLayer &layer)
{
    auto labels = std::make_unique<mapkit::LabelRenderer>();
    labels->setField(QStringLiteral("otno"));
    labels->setDrawBackground(false);
    mapkit::Font font;
    font.name = QStringLiteral("Arial");
    font.size = 8;
    labels->textSymbol(0).font = font;
    layer.setRenderer(std::move(labels));
}

namespace {

// The map names a layer after its file. A file found under another case (OT.SHP) would give
// another name, so such a layer is given the name its row expects.
void nameLayer(mapkit::MapLayer &layer, const LayerRow &row)
{
    const QString name = QString::fromLatin1(row.name);
    if (!row.nameFromFile || layer.name() != name)
        layer.setName(name);
}

} // namespace

namespace {

// A shapefile this big takes far longer to read than a thread takes to start.
constexpr qint64 kBigFileBytes = qint64(4) << 20;

// Reads the file of each row into its layer. The big files are read side by side on threads of
// their own while the small ones are read here, in turn; on a small plan no thread is started.
// A file that a layer of readFrom holds is shared with it instead. Returns whether each file was
// read.
std::vector<char> readLayerFiles(const std::vector<std::unique_ptr<mapkit::MapLayer>> &made,
                                 const QStringList &paths, const mapkit::Layers *readFrom)
{
    std::vector<char> valid(made.size(), 0);
    std::vector<char> onThread(made.size(), 0);
    std::vector<char> shared(made.size(), 0);
    std::vector<std::thread> readers;
    if (readFrom) {
        for (size_t i = 0; i < made.size(); ++i) {
            for (int j = 0; j < readFrom->count() && !shared[i]; ++j) {
                const mapkit::MapLayer *other = readFrom->item(j);
                if (other->file() == paths[int(i)]) {
                    valid[i] = made[i]->shareFile(*other);
                    shared[i] = 1;
                }
            }
        }
    }
    for (size_t i = 0; i < made.size(); ++i) {
        if (shared[i] || QFileInfo(paths[int(i)]).size() < kBigFileBytes)
            continue;
        try {
            readers.emplace_back([&made, &valid, &paths, i] {
                valid[i] = made[i]->setFile(paths[int(i)]);
            });
            onThread[i] = 1;
        } catch (const std::system_error &) {
            // No thread to be had: read below, in turn.
        }
    }
    for (size_t i = 0; i < made.size(); ++i) {
        if (!onThread[i] && !shared[i])
            valid[i] = made[i]->setFile(paths[int(i)]);
    }
    for (std::thread &t : readers)
        t.join();
    return valid;
}

} // namespace

KeptLayer buildLayers(mapkit::Layers &layers, const QString &dataFolder, Messages &messages,
                      const LayerAdder &add, const mapkit::Layers *readFrom)
{
    const auto table = layerTable();
    std::vector<std::unique_ptr<mapkit::MapLayer>> made;
    QStringList paths;
    for (const LayerRow &row : table) {
        made.push_back(std::make_unique<mapkit::MapLayer>());
        paths << dataFilePath(dataFolder, QString::fromLatin1(row.file));
    }
    const std::vector<char> valid = readLayerFiles(made, paths, readFrom);

    // A file that is there but reads badly is told of once, after the last row; so is a folder
    // without any of the files. A missing file alone is no fault: a plan may leave a layer out.
    QList<LayerDamage> damaged;
    bool anyFound = false;
    for (size_t i = 0; i < made.size(); ++i) {
        const LayerDamage d = layerDamage(table[i], dataFolder, paths[int(i)], *made[i], valid[i]);
        anyFound = anyFound || QFileInfo(paths[int(i)]).isFile();
        if (d.kind != LayerDamage::Kind::None)
            damaged << d;
    }

    // Row by row, in the table's order: what the map holds and what the user is told come out
    // as if each file had been read just before its row.
    KeptLayer regions;
    for (int i = 0; i < int(table.size()); ++i) {
        const LayerRow &row = table[size_t(i)];
        std::unique_ptr<mapkit::MapLayer> layer = std::move(made[size_t(i)]);
        mapkit::MapLayer *raw = layer.get();
        bool added = false;
        if (valid[size_t(i)]) {
            if (i != kBlockNumberRow)
                layer->symbol().color = row.color;
            if (row.lineWidth > 0)
                layer->symbol().size = row.lineWidth;
            nameLayer(*layer, row);
            if (row.setVisible)
                layer->setVisible(row.visible);

            const QString name = layer->name();
            added = add ? add(layer) : layers.add(layer);
            if (!added)
                messages.inform(layerRefusedMessage(name));
        }
        if (added && i == kBlockNumberRow) {
            attachBlockNumberLabels(*raw);
            raw->symbol().color = kBlockNumberColor;
        }
        if (i == kRegionsRow)
            regions = added ? KeptLayer::inMap(raw) : KeptLayer::owned(std::move(layer));
    }
    if (!anyFound)
        messages.inform(noLayerFoundMessage(dataFolder));
    else if (!damaged.isEmpty())
        messages.inform(damagedLayersMessage(damaged, dataFolder));
    return regions;
}

QString updateDateFailedMessage(const PlanningFailure &failure, const QString &dataFolder)
{
    return QStringLiteral("Η ημερομηνία ενημέρωσης δεν διαβάστηκε από το αρχείο ")
        + QString::fromLatin1(kPlanningDatabaseName) + QStringLiteral(": ")
        + updateDateFailureReason(failure, dataFolder) + QLatin1Char('.');
}

void fillRegionLists(QComboBox *names, QListWidget *codes)
{
    const auto regions = planningRegions();
    if (names) {
        // A combo box chooses its first entry when it gets one; the chooser must not, and the
        // filling is no choice of the user's, so nothing hears of it.
        const QSignalBlocker quiet(names);
        const bool noneChosen = names->currentIndex() < 0;
        const QString text = names->currentText();
        for (const PlanningRegion &r : regions)
            names->addItem(r.displayName());
        if (noneChosen) {
            names->setCurrentIndex(-1);
            if (names->isEditable())
                names->setEditText(text);
        }
    }
    if (codes) {
        for (const PlanningRegion &r : regions)
            codes->addItem(r.codeText());
    }
}

namespace {

// Holds the messages of a step to show them after another's.
class HeldMessages : public Messages
{
public:
    QMessageBox::StandardButton show(const MessageRequest &request) override
    {
        mHeld.append(request);
        return request.defaultButton;
    }
    void showIn(Messages &messages) const
    {
        for (const MessageRequest &r : mHeld)
            messages.show(r);
    }

private:
    QList<MessageRequest> mHeld;
};

bool anyLayerFile(const QString &dataFolder)
{
    for (const LayerRow &row : layerTable()) {
        if (QFileInfo(dataFilePath(dataFolder, QString::fromLatin1(row.file))).isFile())
            return true;
    }
    return false;
}

} // namespace

KeptLayer loadLayerStack(const LayerStackTargets &t)
{
    Q_ASSERT(t.map && t.messages);
    // The date is read first. In a folder without any of the plan's files the user hears the
    // cause (no plan there) before what follows from it (no date).
    const bool noPlan = !anyLayerFile(t.dataFolder);
    HeldMessages dateMessages;
    showUpdateDate(t.dateBox, t.dataFolder, noPlan ? dateMessages : *t.messages);

    KeptLayer regions = buildLayers(t.map->layers(), t.dataFolder, *t.messages, t.add);
    dateMessages.showIn(*t.messages);
    if (t.bindMapTip)
        t.bindMapTip(regions);

    fillRegionLists(t.regionNames, t.regionCodes);

    // A window not yet shown is drawn when it first paints; drawing now, at a size it will not
    // have, would only slow the start.
    const mapkit::Rectangle full = t.map->fullExtent();
    if (t.map->isVisible())
        t.map->setExtent(full);
    else
        t.map->view().setExtent(full);
    return regions;
}

} // namespace urbix
