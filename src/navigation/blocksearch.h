#pragma once

#include <QString>

namespace mapkit {
class MapWidget;
}

namespace urbix {

class Messages;
class SelectedBlocks;

// The search expression for the block numbered text in the region coded code:
// otno = '<text>' AND per_map = '<code>', both as text literals with their single quotes
// doubled, so that the typed text is always compared whole.
QString blockSearchExpression(const QString &text, const QString &code);

// The message shown when a block search finds nothing.
QString blockNotFoundMessage();
// The messages of a search that the plan cannot answer: no block layer "ot", or one without
// the field (otno or per_map) that the search compares.
QString blockLayerMissingMessage();
QString blockFieldMissingMessage(const QString &field);

// The block search: the block with the typed number in the chosen region becomes the found
// block, shown in red at the next redraw; the view does not move.
class BlockSearch
{
public:
    BlockSearch(mapkit::MapWidget &map, SelectedBlocks &selection, Messages &messages)
        : mMap(map), mSelection(selection), mMessages(messages) {}

    // text: the block-number box as typed (not trimmed); code: the chosen region's code, empty
    // when none is chosen. An empty text does nothing at all. Otherwise the found blocks are
    // replaced by the result (an empty one too), the user is told when nothing was found (or
    // what the plan lacks for the search), and the map is redrawn. Returns the number of blocks found.
    int search(const QString &text, const QString &code);

private:
    mapkit::MapWidget &mMap;
    SelectedBlocks &mSelection;
    Messages &mMessages;
};

} // namespace urbix
