/*
 * Writes a one-page PDF extract for a single block, looked up by its otcn_id. The overload that
 * takes only a data folder builds a map view and passes it to the one that takes a view. That one
 * finds the block, frames a square around it, composes the page's texts and prints. The block is
 * marked in two ways: by a hook that runs after the block layer is drawn, and by a painter
 * callback that works in paper sizes over the map. Both writers return an empty string on success
 * and otherwise a message for the user.
 */
#include "printing/blockextract.h"

#include "map/featurestore.h"
#include "map/layers.h"
#include "map/maplayer.h"
#include "map/mapview.h"
#include "mapdata/layerstack.h"
#include "mapdata/layertable.h"
#include "mapdata/regions.h"
#include "navigation/blockhighlight.h"
#include "navigation/currentblock.h"
#include "navigation/findtool.h"
#include "printing/mapprintout.h"
#include "printing/printcolours.h"
#include "ui/messages.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace urbix {

namespace {

// Sizes on paper, millimetres.
constexpr double kOutlineMm = 0.9;     // the found block's outline
constexpr double kHatchMm = 0.2;       // the hatch lines inside it, in black and white
constexpr double kHatchStepMm = 1.6;   // their distance

// The rings of the records of blocks, from map units into frame, where shown lies.
QPainterPath blockPath(const mapkit::Recordset &blocks, const QRectF &frame, const mapkit::Rectangle &shown)
{
    QPainterPath path;
    // With the odd-even rule a ring lying inside another is a hole whichever way it runs, so the
    // hatch stays out of courtyards.
    path.setFillRule(Qt::OddEvenFill);
    const mapkit::FeatureStore *store = blocks.store().get();
    // An extent without width or height would divide by zero below. The empty path returned
    // instead makes the overlay draw nothing.
    if (!store || shown.width() <= 0 || shown.height() <= 0)
        return path;
    const double sx = frame.width() / shown.width(), sy = frame.height() / shown.height();
    for (const uint32_t record : blocks.records()) {
        if (record >= store->count())
            continue;
        // Both index arrays hold start offsets, with the next entry as the end: with partVertices
        // 0, 5, 9, part 1 is vertices 5 to 8. Reading record + 1 is valid only because record was
        // checked against count().
        for (uint32_t part = store->featureParts[record]; part < store->featureParts[record + 1]; ++part) {
            const uint32_t first = store->partVertices[part], last = store->partVertices[part + 1];
            for (uint32_t v = first; v < last; ++v) {
                // Map y grows upwards and painter y downwards, so y is measured from the top of
                // the extent. With sx = 5, frame left 0 and shown left 1000, a vertex at x 1020
                // lands at 100.
                const QPointF p(frame.left() + (store->x(v) - shown.left()) * sx,
                                frame.top() + (shown.top() - store->y(v)) * sy);
                if (v == first)
                    path.moveTo(p);
                else
                    path.lineTo(p);
            }
            if (last > first)
                path.closeSubpath();
        }
    }
    return path;
}

// Empty when the value is no number or its code matches no region; extractSubject() then leaves
// the region out.
QString regionName(const mapkit::Value &perMap)
{
    bool ok = false;
    const double code = perMap.toDouble(&ok);
    if (!ok)
        return {};
    const int index = planningRegionIndex(int(code));
    return index >= 0 ? planningRegions()[size_t(index)].displayName() : QString();
}

} // namespace

// Describes the first record only, from up to three parts. A blank block number still prints, as a
// dash, while an unknown region or an otcn_id that is no number is dropped with its separator.
QString extractSubject(const mapkit::Recordset &blocks)
{
    mapkit::Recordset first = blocks;
    first.moveFirst();
    if (first.eof())
        return {};
    QStringList parts;
    const QString otno = first.field(QStringLiteral("otno")).toString().trimmed();
    parts << QStringLiteral("Ο.Τ. ") + (otno.isEmpty() ? QStringLiteral("-") : otno);
    const QString region = regionName(first.field(QStringLiteral("per_map")));
    if (!region.isEmpty())
        parts << region;
    if (const auto id = blockIdText(first.field(QStringLiteral("otcn_id"))))
        parts << QStringLiteral("κωδ. ") + *id;
    return parts.join(QStringLiteral(" · "));
}

mapkit::PageText extractPageText(const PageFurniture &furniture, const mapkit::Recordset *blocks,
                                 bool blackAndWhite)
{
    mapkit::PageText text;
    text.note = furniture.dataDate;
    text.scaleCaption = scaleCaption();
    text.northLetter = northLetter();
    // The furniture is captured by value because the callback runs later, during printing, when
    // the temporary that writeBlockExtract() passes in is already gone.
    text.furniture = [furniture](QPainter &painter, const QRectF &page, double dpi) {
        return drawPageFurniture(painter, page, dpi, furniture, 1, 1);
    };
    // Without blocks the page keeps its note, scale caption, north letter and furniture, but gets
    // no subject and no overlay.
    if (!blocks || blocks->records().empty())
        return text;
    text.subject = extractSubject(*blocks);
    const mapkit::Recordset found = *blocks;
    text.overMap = [found, blackAndWhite](QPainter &painter, const QRectF &frame,
                                          const mapkit::Rectangle &shown, double dpi) {
        const QPainterPath path = blockPath(found, frame, shown);
        if (path.isEmpty())
            return;
        // Dots per millimetre: at 300 dpi this is about 11.8, so the 0.9 mm outline is about 10.6
        // dots wide. Sizes on paper thus hold at any resolution.
        const double mm = dpi / 25.4;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (blackAndWhite) {
            // Diagonal lines across the block's box, kept inside the block.
            painter.save();
            painter.setClipPath(path, Qt::IntersectClip);
            painter.setPen(QPen(Qt::black, kHatchMm * mm, Qt::SolidLine, Qt::FlatCap));
            const QRectF box = path.boundingRect();
            const double step = kHatchStepMm * mm;
            // Each line rises at 45 degrees from the bottom edge to the top. Starting one box
            // height left of the box covers its upper left corner too: a box 40 wide and 30 high
            // with step 10 takes d from -30 to 30, seven lines.
            for (double d = -box.height(); d < box.width(); d += step)
                painter.drawLine(QPointF(box.left() + d, box.bottom()),
                                 QPointF(box.left() + d + box.height(), box.top()));
            // Drops the clip before the outline is drawn; otherwise the outer half of the
            // outline's width would be cut away.
            painter.restore();
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, kOutlineMm * mm, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.restore();
    };
    return text;
}

// Returns every record with the identifier, in record order. An id that is not a whole number
// gives an empty set, as does a layer without the otcn_id column.
mapkit::Recordset blocksWithId(const mapkit::Layers &layers, const QString &id)
{
    const mapkit::MapLayer *blocks = layers.item(layername::Ot);
    if (!blocks || !blocks->valid())
        return {};
    bool ok = false;
    const qint64 number = id.trimmed().toLongLong(&ok);
    if (!ok)
        return mapkit::Recordset(blocks->store(), {});
    // Writing the parsed number back normalises the id, so "0812" is sought as "812", the form
    // blockIdText() gives.
    const QString wanted = QString::number(number);
    // Straight down the column: the record set's field() would look the field up each time.
    const std::shared_ptr<const mapkit::FeatureStore> &store = blocks->store();
    const int column = store->columnIndex(QStringLiteral("otcn_id"));
    std::vector<uint32_t> found;
    if (column >= 0) {
        const mapkit::Column &c = store->columns[size_t(column)];
        for (size_t r = 0; r < store->count(); ++r) {
            if (c.type != mapkit::Column::Type::String) {
                // Nulls are ruled out before the number is compared, so a null record cannot match
                // by what its number slot holds.
                if (!c.nulls[r] && c.numbers[r] == double(number))
                    found.push_back(uint32_t(r));
            } else if (blockIdText(c.value(r)) == wanted) {
                found.push_back(uint32_t(r));
            }
        }
    }
    return mapkit::Recordset(store, std::move(found));
}

mapkit::Rectangle extractExtent(const mapkit::Recordset &blocks)
{
    const mapkit::FeatureStore *store = blocks.store().get();
    if (!store || blocks.records().empty())
        return {};
    const mapkit::FeatureStore::Box &box = store->boxes[blocks.records().front()];
    // A box whose minimum exceeds its maximum holds no shape; the caller recognises the default
    // rectangle with isNull().
    if (box.minX > box.maxX)
        return {};
    const mapkit::Point centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    mapkit::Recordset first = blocks;
    first.moveFirst();
    bool ok = false;
    const double area = first.field(QStringLiteral("area")).toDouble(&ok);
    double side = std::max(box.maxX - box.minX, box.maxY - box.minY) * 3;
    // The Find tool's side is used, but never less than 1.1 times the block's longer side, so that
    // a long thin block still fits. A block 200 by 10 with area 2000 gives 154 from zoomSide(),
    // which is raised to 220. Without a usable area the side is three times the longer side.
    if (const auto zoom = ok ? FindTool::zoomSide(area) : std::nullopt)
        side = std::max(*zoom, std::max(box.maxX - box.minX, box.maxY - box.minY) * 1.1);
    // Written as a negation so that a NaN side is caught along with zero, as for a shape shrunk to
    // a point.
    if (!(side > 0))
        side = 1;
    return FindTool::zoomSquare(centre, side);
}

QString writeBlockExtract(mapkit::MapView &view, const QString &dataFolder, const QString &blockId,
                          const QString &pdfFile, const ExtractOptions &options)
{
    const mapkit::Recordset found = blocksWithId(view.layers(), blockId);
    if (found.records().empty())
        return QStringLiteral("Δεν βρέθηκε Οικοδομικό Τετράγωνο με κωδικό %1.").arg(blockId);
    const mapkit::Rectangle extent = extractExtent(found);
    if (extent.isNull())
        return QStringLiteral("Το Οικοδομικό Τετράγωνο με κωδικό %1 δεν έχει σχήμα στον χάρτη.").arg(blockId);

    if (options.blackAndWhite)
        setBlackAndWhiteColours(view.layers());
    view.setExtent(extent);
    // The found block over the block layer, as the Find tool marks it on screen; in black and
    // white the outline and hatch over the map say it. What the view already drew after its
    // layers (a zone map's legend) is drawn still, after the mark.
    const mapkit::Symbol mark = options.blackAndWhite ? BlockHighlight::blackAndWhiteSymbol()
                                                      : BlockHighlight::symbol();
    const mapkit::MapView::LayerHook before = view.afterLayerDraw();
    // The hook holds view and found by reference, so it must not stay on the view after this
    // function returns. It also calls the earlier hook for every layer, which keeps that hook's
    // own drawing on the page.
    view.setAfterLayerDraw([&view, &found, mark, before](int index) {
        const mapkit::MapLayer *layer = view.layers().item(index);
        if (layer && layer->name() == layername::Ot)
            view.drawShape(found, mark);
        if (before)
            before(index);
    });
    const mapkit::PageText text =
        extractPageText(pageFurniture(dataFolder, options.issued), &found, options.blackAndWhite);
    const mapkit::Status status =
        mapkit::printPage(view, mapDocumentName(), pdfFile, true, text, nullptr, options.paper);
    // Put back before the status is looked at, so a failed print restores the earlier hook too.
    view.setAfterLayerDraw(before);
    if (!status.isOk())
        return QStringLiteral("Το αρχείο %1 δεν μπορεί να γραφτεί.").arg(pdfFile);
    return {};
}

QString writeBlockExtract(const QString &dataFolder, const QString &blockId, const QString &pdfFile,
                          const ExtractOptions &options)
{
    mapkit::MapView view;
    view.setSize(QSize(1000, 700));
    KeptMessages messages;
    KeptLayer regions = buildLayers(view.layers(), dataFolder, messages);
    // Checked here so that a folder without the block layer gets its own message; further on it
    // would read as a block that was not found.
    if (!view.layers().item(layername::Ot))
        return QStringLiteral("Ο φάκελος %1 δεν έχει χάρτη Οικοδομικών Τετραγώνων (ot.shp).").arg(dataFolder);
    return writeBlockExtract(view, dataFolder, blockId, pdfFile, options);
}

} // namespace urbix
