#pragma once

#include <QList>
#include <QPixmap>

namespace urbix {

// The images of the main toolbar, 16 x 16 pixels, drawn in code. The order is fixed; the
// toolbar picks its images by these 1-based places.
enum ToolbarImage {
    ImageZoomIn = 1,    // magnifier with a plus
    ImageZoomOut = 2,   // magnifier with a minus
    ImagePan = 3,       // open hand
    ImageGlobe = 4,     // full extent
    ImageWindow = 5,    // window with a list
    ImagePrinter = 6,   // belongs to no button
    ImageBinoculars = 7 // find
};

inline constexpr int kToolbarImageCount = 7;
inline constexpr int kToolbarImageSize = 16;

// All seven images, in the order above (index 0 holds image 1).
QList<QPixmap> drawToolbarImages();

} // namespace urbix
