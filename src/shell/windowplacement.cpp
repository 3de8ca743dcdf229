#include "shell/windowplacement.h"

#include <algorithm>

namespace urbix {

QRect normalWindowGeometry(const QRect &freeArea, const QSize &client, int titleBar)
{
    titleBar = std::max(0, titleBar);
    const int width = std::min(client.width(), freeArea.width());
    const int height = std::max(1, std::min(client.height(), freeArea.height() - titleBar));
    // The frame as a whole (title bar and client) is centred.
    const int left = freeArea.left() + (freeArea.width() - width) / 2;
    const int frameTop = freeArea.top() + (freeArea.height() - height - titleBar) / 2;
    const int top = std::max(frameTop, freeArea.top()) + titleBar;
    return QRect(left, top, width, height);
}

} // namespace urbix
