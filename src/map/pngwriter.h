#pragma once

#include "map/status.h"

#include <QImage>
#include <QString>

namespace mapkit {

// Writes an opaque picture as a 24-bit PNG, quickly: rows unfiltered, compressed by zlib in
// horizontal bands on up to `threads` threads (each band flushed to a byte boundary, so that the
// bands join into the one stream any PNG reader expects). A picture with see-through pixels is
// written by Qt's own writer, with its alpha channel. The file's resolution is the image's.
Status writePng(const QImage &image, const QString &path, int threads = 1);

} // namespace mapkit
