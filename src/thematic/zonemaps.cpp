/*
 * Colours the blocks of layer "ot" by the distinct values of one field, picked from a fixed table
 * of menu entries. A choice runs through chooseZone(): the marks move first, then the values are
 * collected, turned into a renderer and attached to the layer. A refusal travels back as a message
 * text, and an empty text means success. shownZoneMap() reads the layer itself, so it also notices
 * a renderer removed outside ZoneMaps.
 */
#include "thematic/zonemaps.h"

#include "map/layers.h"
#include "map/maplayer.h"
#include "map/units.h"
#include "mapdata/layertable.h"
#include "thematic/menumarks.h"
#include "ui/messages.h"

namespace urbix {

namespace {

// Captions exactly as the menu shows them, accents and missing accents included.
// Units: plot adequacy is a minimum plot area, height in metres, coverage a share of the plot.
const ZoneEntry kZoneEntries[] = {
    {"perview", "Περιοχές Ενταξης", "per_map", ""},
    {"farview", "Ζωνες Συντελεστή Δόμησης", "far_map", ""},
    {"artiovew", "Ζώνες Αρτιότητας", "artio_map", "m²"},
    {"icosview", "Ζώνες Μεγιστου Επιτρεπόμενου Υψους", "ipsos_map", "m"},
    {"kalview", "Ζώνες Κάλυψης", "cover_map", "%"},
    {"pyknoview", "Πυκνοδομημένο-Αραιοδομημένο", "pykno_map", ""},
    {"luview", "Χρήσεις Γης", "lu_map", ""},
};

const QString kRefusal = QStringLiteral("Ο θεματικός χάρτης δεν μπορεί να σχηματιστεί: ");

} // namespace

std::span<const ZoneEntry> zoneEntries()
{
    return kZoneEntries;
}

// The match is case-sensitive, unlike zoneEntryOfField(). The result points into the static table,
// so it stays valid and nobody frees it.
const ZoneEntry *zoneEntry(const QString &name)
{
    for (const ZoneEntry &e : kZoneEntries) {
        if (name == QLatin1String(e.name))
            return &e;
    }
    return nullptr;
}

const ZoneEntry *zoneEntryOfField(const QString &field)
{
    for (const ZoneEntry &e : kZoneEntries) {
        if (field.compare(QLatin1String(e.field), Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

const ZoneRenderer *shownZoneMap(const mapkit::Layers &layers)
{
    const mapkit::MapLayer *blocks = layers.item(layername::Ot);
    if (!blocks || !blocks->visible())
        return nullptr;
    // The cast also gives null for a layer without a renderer and for a renderer of another type.
    return dynamic_cast<const ZoneRenderer *>(blocks->renderer());
}

mapkit::Strings collectZoneValues(const mapkit::MapLayer &blocks, const QString &field)
{
    mapkit::Strings values;
    for (mapkit::Recordset records = blocks.records(); !records.eof(); records.moveNext()) {
        values.add(records.field(field).toString());
        // Checked after the add, so the collection ends at most one text over the limit: with
        // 32,767 allowed, reading stops at 32,768. That one extra text is what makes
        // makeZoneRenderer() refuse. Repeated values do not count.
        if (values.count() > mapkit::ValueRenderer::MaxValueCount)
            break;
    }
    return values;
}

std::unique_ptr<ZoneRenderer> makeZoneRenderer(const QString &field, const QString &caption,
                                               const mapkit::Strings &values)
{
    auto renderer = std::make_unique<ZoneRenderer>(caption);
    renderer->setField(field);
    if (!renderer->setValueCount(values.count()))
        return nullptr;
    static const QString zero = QStringLiteral("0");
    for (int i = 0; i < values.count(); ++i) {
        const QString &text = values.items().at(i);
        // Texts "", "0" and "500" give three classes valued "0", "0" and "500", with emptyClass()
        // 0. The index is what tells the empty class from the real zero.
        renderer->setValue(i, text.isEmpty() ? zero : text);
        if (text.isEmpty())
            renderer->setEmptyClass(i);
    }
    return renderer;
}

QString zoneLayerMissingMessage(const QString &layerName)
{
    return kRefusal + QStringLiteral("το επίπεδο %1 δεν υπάρχει στον χάρτη.").arg(layerName);
}

QString zoneFieldMissingMessage(const QString &field)
{
    return kRefusal + QStringLiteral("τα οικοδομικά τετράγωνα δεν έχουν το πεδίο %1.").arg(field);
}

QString zoneTooManyValuesMessage(const QString &field)
{
    return kRefusal
        + QStringLiteral("το πεδίο %1 έχει περισσότερες από 32.767 διαφορετικές τιμές.").arg(field);
}

ZoneMaps::ZoneMaps(MapTarget map, MenuMarks &marks, Messages &messages)
    : mMap(std::move(map)), mMarks(marks), mMessages(messages)
{
}

// Sets every mark, not just the changed one. A name outside the table would leave all of them
// unchecked, so chooseZone() looks the name up first.
void ZoneMaps::setMarks(const QString &checkedEntry)
{
    const bool plain = checkedEntry == QLatin1String(kPlainEntry);
    mMarks.setChecked(QLatin1String(kPlainEntry), plain);
    for (const ZoneEntry &e : kZoneEntries)
        mMarks.setChecked(QLatin1String(e.name), checkedEntry == QLatin1String(e.name));
}

QString ZoneMaps::buildZoneRenderer(const ZoneEntry &entry)
{
    mMap.setMousePointer(mapkit::PointerBusy);
    mapkit::MapLayer *blocks = mMap.layers->item(layername::Ot);
    mapkit::MapLayer *kx = mMap.layers->item(layername::Kx);
    const QString field = QLatin1String(entry.field);
    // Both layers are checked before anything changes, because "kx" is recoloured only after "ot"
    // has its new renderer.
    if (!blocks)
        return zoneLayerMissingMessage(layername::Ot);
    if (!kx)
        return zoneLayerMissingMessage(layername::Kx);
    if (!blocks->fieldNames().contains(field, Qt::CaseInsensitive))
        return zoneFieldMissingMessage(field);

    // Read before the old renderer goes, so that a refusal leaves the map as it was.
    const mapkit::Strings values = collectZoneValues(*blocks, field);
    std::unique_ptr<ZoneRenderer> renderer =
        makeZoneRenderer(field, QString::fromUtf8(entry.caption), values);
    if (!renderer)
        return zoneTooManyValuesMessage(field);
    blocks->removeRenderer();
    blocks->setRenderer(std::move(renderer));
    kx->symbol().color = kZoneKxColor;
    return {};
}

void ZoneMaps::chooseZone(const QString &entryName)
{
    const ZoneEntry *entry = zoneEntry(entryName);
    if (!entry)
        return;
    setMarks(entryName);
    const QString refusal = buildZoneRenderer(*entry);
    if (refusal.isEmpty()) {
        mMap.refresh();
        mMap.setMousePointer(mapkit::PointerDefault);
        return;
    }
    // Also takes back the mark set above for the refused entry, and redraws.
    plainDrawing();
    // Before the message, since inform() waits until the user dismisses it.
    mMap.setMousePointer(mapkit::PointerDefault);
    mMessages.inform(refusal);
}

void ZoneMaps::choosePlain()
{
    plainDrawing();
}

void ZoneMaps::plainDrawing()
{
    setMarks(QLatin1String(kPlainEntry));
    if (mapkit::MapLayer *blocks = mMap.layers->item(layername::Ot)) {
        blocks->removeRenderer();
        blocks->symbol().color = kPlainBlockColor;
    }
    // Each layer is tested on its own: this also runs after a refusal caused by one of them
    // missing, and the other must still get its plain colour.
    if (mapkit::MapLayer *kx = mMap.layers->item(layername::Kx))
        kx->symbol().color = kPlainKxColor;
    mMap.refresh();
}

} // namespace urbix
