#pragma once

#include "thematic/maptarget.h"

#include <QString>

#include <span>

namespace urbix {

class MenuMarks;

// One entry of the menu "mapleg": a switch of a group of layers.
struct ReferenceEntry
{
    const char *name;
    const char *caption;          // UTF-8, as the menu shows it
    const char *layers[3];        // layer names in the order they are switched; null-terminated
    bool onAtStart;
};

// The six entries in menu order (viewot, viewoikodom, viewotno, viewodoi, rigma, trainmenu).
std::span<const ReferenceEntry> referenceEntries();
// The entry of that menu name, or null.
const ReferenceEntry *referenceEntry(const QString &name);

// The font name of the block numbers as the switch builds them.
inline constexpr char kBlockNumberFont[] = "Arial Greek";

// The click handlers of the menu "mapleg". Each entry is an on/off switch whose check mark is
// its state: a click reads the mark once, flips it, shows or hides the entry's layers
// together and redraws. A layer missing from the map is skipped without a word. No switch
// touches other marks, the zone map, other layers' colours, the extent or the pointer.
class ReferenceLayers
{
public:
    ReferenceLayers(MapTarget map, MenuMarks &marks) : mMap(std::move(map)), mMarks(marks) {}

    // The switch of that menu name; unknown names do nothing.
    // "viewotno" builds new block-number labels each time it is switched on ("Arial Greek" at
    // the new font's default size, field otno, no background box, the layer's colour
    // 0x00FFFF00); switched off, the labels stay on the hidden layer.
    void toggle(const QString &entry);

private:
    void blockNumbersOn();

    MapTarget mMap;
    MenuMarks &mMarks;
};

} // namespace urbix
