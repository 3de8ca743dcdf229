#pragma once

#include <QRect>
#include <QSize>

namespace urbix {

// The normal (un-maximised) place of a window whose client area, menu bar included, is client
// pixels: centred on the screen's free area, shrunk to fit it, and never so high that the title
// bar (titleBar pixels above the client area, drawn by the window manager) leaves the screen.
// Returns the client rectangle, as QWidget::setGeometry() takes it.
QRect normalWindowGeometry(const QRect &freeArea, const QSize &client, int titleBar);

} // namespace urbix
