#pragma once

#include <QString>
#include <QtGlobal>

#include <span>

namespace urbix {

// The names under which the plan's layers are registered in the map. Every part of the program
// reaches a layer by one of these.
namespace layername {
inline const QString Akto = QStringLiteral("akto");
inline const QString Land = QStringLiteral("land");
inline const QString Sea = QStringLiteral("sea");
inline const QString Kx = QStringLiteral("kx");
inline const QString Ot = QStringLiteral("ot");
inline const QString Oikodom = QStringLiteral("oikodom");
inline const QString Odoi = QStringLiteral("odoi");
inline const QString Train = QStringLiteral("train");
inline const QString Details = QStringLiteral("details");
inline const QString Rigmal = QStringLiteral("rigmal");
inline const QString Notes = QStringLiteral("notes");
inline const QString Ottxt = QStringLiteral("ottxt");
inline const QString Per = QStringLiteral("per");
} // namespace layername

// One row of the layer stack.
struct LayerRow
{
    const char *file;       // shapefile name in the data folder
    const char *name;       // the layer's name in the map
    bool nameFromFile;      // true: the map names the layer after its file; not set by the stack
    quint32 color;          // 0x00BBGGRR (the top byte may carry 0x02 and is ignored)
    bool visible;           // shown at start
    bool setVisible;        // visibility set explicitly by the stack (also for a shown layer)
    int lineWidth;          // line width of the symbol in pixels; 0 keeps the map's default
};

// The thirteen rows in the order in which they are built and added to the map: the first is
// drawn at the bottom (akto), the last on top (per).
std::span<const LayerRow> layerTable();

// Row of the block numbers, which get labels once added, and their colour, set after the labels.
inline constexpr int kBlockNumberRow = 11;          // ottxt, from 0
inline constexpr quint32 kBlockNumberColor = 0x00FFFF00;
// Row whose layer object is kept for the map tips, added or not.
inline constexpr int kRegionsRow = 12;              // per, from 0

} // namespace urbix
