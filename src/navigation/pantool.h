#pragma once

#include "navigation/maptool.h"

namespace urbix {

// Pan: the map follows the mouse under the panning pointer until the button is released; the
// default pointer follows, while the tool stays pressed.
class PanTool : public MapTool
{
public:
    using MapTool::MapTool;

    QString key() const override;
    int pointer() const override;
    void mouseDown(int button, int shift, float x, float y) override;
};

} // namespace urbix
