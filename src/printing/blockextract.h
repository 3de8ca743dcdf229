#pragma once
// The plan extract of a found block: the printed map page naming the block, with the page's
// header and footer, the block outlined heavily over the map. Used by the map printout of the
// main window and, without any window, by urbix-render and other callers that hold a layer stack.
#include "map/geometry.h"
#include "map/printpage.h"
#include "map/recordset.h"
#include "printing/pagefurniture.h"

#include <QPageSize>
#include <QString>

namespace mapkit {
class Layers;
class MapView;
} // namespace mapkit

namespace urbix {

// What the page's line says of the first block of blocks (a record set over layer ot):
// "Ο.Τ. <otno> · <region name> · κωδ. <otcn_id>". Empty without a block.
QString extractSubject(const mapkit::Recordset &blocks);

// The page texts of a printed map: the line's texts, the header and footer of furniture, and,
// when blocks holds a block, its name on the line and a heavy black outline around it (with a
// hatch inside in black and white).
mapkit::PageText extractPageText(const PageFurniture &furniture, const mapkit::Recordset *blocks,
                                 bool blackAndWhite);

// The blocks of layer ot of layers whose otcn_id reads as id (leading zeros ignored).
mapkit::Recordset blocksWithId(const mapkit::Layers &layers, const QString &id);

// The map area the Find tool's zoom shows for the first block of blocks, centred on the block:
// a square of about twelve times its area. A null rectangle when the block has no geometry; the
// block's box, widened a little, when its area gives no zoom.
mapkit::Rectangle extractExtent(const mapkit::Recordset &blocks);

struct ExtractOptions
{
    QPageSize paper = QPageSize(QPageSize::A4);   // landscape
    bool blackAndWhite = false;
    QDate issued = QDate::currentDate();
};

// Writes the extract of block blockId (an otcn_id) of the layer stack in view, the plan of
// dataFolder, to the PDF file pdfFile: the view zoomed to the block, the block found and named.
// The view's extent, colours and after-layer-draw hook are changed. Returns an error text in
// Greek, or empty.
QString writeBlockExtract(mapkit::MapView &view, const QString &dataFolder, const QString &blockId,
                          const QString &pdfFile, const ExtractOptions &options = {});

// The same on the plan of dataFolder, whose layer stack it loads itself.
QString writeBlockExtract(const QString &dataFolder, const QString &blockId, const QString &pdfFile,
                          const ExtractOptions &options = {});

} // namespace urbix
