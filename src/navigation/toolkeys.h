#pragma once

#include <QString>

namespace urbix {

// The keys of the toolbar buttons that the map tools answer to.
namespace maptoolkey {
inline const QString ZoomIn = QStringLiteral("ZoomIn");
inline const QString ZoomOut = QStringLiteral("ZoomOut");
inline const QString Pan = QStringLiteral("Pan");
inline const QString Find = QStringLiteral("Find");
inline const QString FullExtent = QStringLiteral("FullExtent");
inline const QString View = QStringLiteral("View");
} // namespace maptoolkey

} // namespace urbix
