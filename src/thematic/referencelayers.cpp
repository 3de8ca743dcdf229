/*
 * Switches groups of reference layers from one constant table, which also supplies the start marks
 * and the menu connections. A toggle looks its entry up, flips the mark, applies the new state to
 * the listed layers and redraws once. Block numbers take a separate path when switched on, because
 * their labels are rebuilt first.
 */
#include "thematic/referencelayers.h"

#include "map/layers.h"
#include "map/maplayer.h"
#include "map/renderers.h"
#include "mapdata/layertable.h"
#include "thematic/menumarks.h"

namespace urbix {

namespace {

// Captions exactly as the menu shows them; the layers as the plan's stack names them.
const ReferenceEntry kEntries[] = {
    {"viewot", "Οικοδομικά τετράγωνα", {"ot", "kx", "details"}, true},
    {"viewoikodom", "Πρασιές", {"oikodom", nullptr, nullptr}, false},
    {"viewotno", "Αριθμοί Οικοδομικών τετραγώνων", {"ottxt", nullptr, nullptr}, false},
    {"viewodoi", "Ονοματολογία οδών - Χαρακτηριστικών Σημείων", {"odoi", "notes", nullptr}, false},
    {"rigma", "Ορια ρήγματος Αγ. Φιλύρας", {"rigmal", nullptr, nullptr}, false},
    {"trainmenu", "Σιδηροδρομική Γραμμή", {"train", nullptr, nullptr}, false},
};

// Must equal the name in the table; otherwise switching the entry on would show the layer without
// building its labels.
constexpr char kBlockNumbersEntry[] = "viewotno";

} // namespace

// The table is static, so the span and the pointers from referenceEntry() stay valid while the
// program runs.
std::span<const ReferenceEntry> referenceEntries()
{
    return kEntries;
}

const ReferenceEntry *referenceEntry(const QString &name)
{
    for (const ReferenceEntry &e : kEntries) {
        if (name == QLatin1String(e.name))
            return &e;
    }
    return nullptr;
}

void ReferenceLayers::toggle(const QString &entryName)
{
    const ReferenceEntry *entry = referenceEntry(entryName);
    if (!entry)
        return;
    // Kept from before the flip, since reading the mark again afterwards would give the opposite
    // answer.
    const bool wasOn = mMarks.isChecked(entryName);
    mMarks.setChecked(entryName, !wasOn);
    if (!wasOn && entryName == QLatin1String(kBlockNumbersEntry)) {
        blockNumbersOn();
    } else {
        for (const char *name : entry->layers) {
            // Unused places are null. "viewot" fills all three and has no null, so there the
            // array's length ends the loop.
            if (!name)
                break;
            if (mapkit::MapLayer *layer = mMap.layers->item(QLatin1String(name)))
                layer->setVisible(!wasOn);
        }
    }
    mMap.refresh();
}

void ReferenceLayers::blockNumbersOn()
{
    mapkit::MapLayer *layer = mMap.layers->item(layername::Ottxt);
    if (!layer)
        return;
    layer->setRenderer(std::make_unique<mapkit::LabelRenderer>());
    layer->symbol().color = kBlockNumberColor;
    // Ownership of the new renderer was given away above, so it is fetched back through the layer;
    // the cast checks its type before the label settings are made.
    if (auto *labels = dynamic_cast<mapkit::LabelRenderer *>(layer->renderer())) {
        labels->setDrawBackground(false);
        labels->setField(QStringLiteral("otno"));
        mapkit::Font font;
        font.name = QLatin1String(kBlockNumberFont);
        labels->textSymbol(0).font = font;
    }
    // This path bypasses the loop in toggle(), so it has to show the layer itself.
    layer->setVisible(true);
}

} // namespace urbix
