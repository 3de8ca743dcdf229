#pragma once

#include <QString>

#include <optional>

namespace mapkit {
class Value;
}

namespace urbix {

// The otcn_id, as text, of the block whose building terms are reported: written by the View
// tool just before the report runs, read by the report. Empty until the first View.
QString currentBlockId();
void setCurrentBlockId(const QString &id);

// The text under which a block's otcn_id goes into the report's query: the plain decimal form of
// the number, with no exponent and no grouping ("812" for 812 or 812.0, "1000000" for 1e6).
// A text value counts when it holds a number. None for a null, a date, a text that is no number
// or a number that is not finite: such an identifier cannot name a block.
std::optional<QString> blockIdText(const mapkit::Value &otcnId);

} // namespace urbix
