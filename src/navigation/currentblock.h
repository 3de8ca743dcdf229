#pragma once

#include <QString>

namespace urbix {

// The otcn_id, as text, of the block whose building terms are reported: written by the View
// tool just before the report runs, read by the report. Empty until the first View.
QString currentBlockId();
void setCurrentBlockId(const QString &id);

} // namespace urbix
