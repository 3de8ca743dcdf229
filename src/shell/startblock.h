#pragma once

#include <QString>

namespace urbix {

class MainWindow;

// Opens the shown main window at the block whose otcn_id is blockId (plain decimal digits), as a
// help desk asks for it from the command line: the block becomes the found blocks and is drawn in
// red; the map zooms to it as a right click of Find zooms (a square about twelve times the
// block's area, here centred on the block's box); CurrentBlockId becomes its identifier and its
// terms are reported as View reports them. Without such a block (or without a block layer) the
// user gets the block search's message (blockNotFoundMessage()), the found blocks are emptied and the map stays.
// Returns whether the block was found.
bool openAtBlock(MainWindow &window, const QString &blockId);

} // namespace urbix
