#pragma once

#include "map/renderers.h"
#include "map/strings.h"
#include "thematic/maptarget.h"

#include <QString>

#include <memory>
#include <span>

namespace mapkit {
class Layers;
class MapLayer;
} // namespace mapkit

namespace urbix {

class MenuMarks;
class Messages;

// One zone entry of the menu "thematic": its name, its caption and the field of layer "ot"
// whose values it colours the blocks by.
struct ZoneEntry
{
    const char *name;
    const char *caption;   // UTF-8, as the menu shows it
    const char *field;
    const char *unit;      // UTF-8, of the field's numbers in the legend; empty for none
};

// The entry that returns the blocks to their plain drawing; it stands above the zone entries.
inline constexpr char kPlainEntry[] = "thematicnone";

// The seven zone entries in menu order (perview, farview, artiovew, icosview, kalview,
// pyknoview, luview).
std::span<const ZoneEntry> zoneEntries();
// The entry of that menu name, or null.
const ZoneEntry *zoneEntry(const QString &name);
// The entry whose field is field (without regard to case), or null.
const ZoneEntry *zoneEntryOfField(const QString &field);

// Colours of the plain drawing and of a zone map (0x00BBGGRR, the top byte ignored).
inline constexpr quint32 kPlainBlockColor = 0x02C6FFFF;   // ot: 255, 255, 198
inline constexpr quint32 kPlainKxColor = 0x00808080;      // kx: grey
inline constexpr quint32 kZoneKxColor = 0x02AACACC;       // kx under a zone map: the land's colour

// The value renderer of a zone map, which also knows the caption of its entry (for the legend).
// The classes keep the value renderer's own palette fills.
class ZoneRenderer : public mapkit::ValueRenderer
{
public:
    explicit ZoneRenderer(const QString &caption) : mCaption(caption) {}
    QString caption() const { return mCaption; }

    // The class entered as "0" for the empty text, -1 when no record had an empty value; a
    // class of a real 0 is another one.
    int emptyClass() const { return mEmptyClass; }
    void setEmptyClass(int index) { mEmptyClass = index; }

private:
    QString mCaption;
    int mEmptyClass = -1;
};

// The zone map on show: the renderer of layer "ot" when it is one that the zone maps built and
// the layer is shown; null otherwise (plain drawing, the renderer removed by anyone, the
// blocks switched off, no "ot").
const ZoneRenderer *shownZoneMap(const mapkit::Layers &layers);

// Every record's value of field, in text form, into a collection of distinct texts in the
// collection's order. Stops reading once it holds more than ValueRenderer::MaxValueCount texts.
mapkit::Strings collectZoneValues(const mapkit::MapLayer &blocks, const QString &field);

// A renderer on field with one class per text of values, in their order; an empty text is
// entered as "0" (and is the renderer's emptyClass()). Null when values holds more than ValueRenderer::MaxValueCount texts.
std::unique_ptr<ZoneRenderer> makeZoneRenderer(const QString &field, const QString &caption,
                                               const mapkit::Strings &values);

// The messages of a zone map that cannot be made.
QString zoneLayerMissingMessage(const QString &layerName);
QString zoneFieldMissingMessage(const QString &field);
QString zoneTooManyValuesMessage(const QString &field);

// The click handlers of the menu "thematic". The check marks are the state: a handler reads and
// sets them, and keeps nothing of its own. Every choice reads the block records afresh.
class ZoneMaps
{
public:
    ZoneMaps(MapTarget map, MenuMarks &marks, Messages &messages);

    // A zone entry by its menu name: its mark alone among the eight, a new renderer on its
    // field, a redraw, the default pointer. Unknown names do nothing.
    // When no zone map can be made ("ot" or "kx" not in the map, the field missing, more than
    // 32,767 distinct values), the plain drawing is put in place and redrawn, the pointer is
    // the default one, and the user is told why.
    void chooseZone(const QString &entry);

    // "thematicnone": its mark alone, the renderer of "ot" removed, the plain colours of "ot"
    // and "kx", a redraw. The pointer is not touched.
    void choosePlain();

    // The busy pointer, then a renderer built afresh from every record of "ot" on the entry's
    // field, attached to "ot", and "kx" in the zone-map colour. Neither redraws nor restores
    // the pointer. Returns the refusal message, empty when the renderer is attached; a refusal
    // leaves the renderer and colours of "ot" and "kx" as they were.
    QString buildZoneRenderer(const ZoneEntry &entry);

private:
    void setMarks(const QString &checkedEntry);
    void plainDrawing();

    MapTarget mMap;
    MenuMarks &mMarks;
    Messages &mMessages;
};

} // namespace urbix
