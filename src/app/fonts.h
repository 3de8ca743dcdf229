#pragma once

namespace urbix {

// The windows name the fonts of the systems the plan was made on ("Arial", "Arial Greek",
// "MS Sans Serif"). This maps each to an installed family that has Greek letters: Arial and
// Arial Greek to Arial's metric twin, MS Sans Serif to a sans with Greek, and makes MS Sans Serif
// 8.25 point the default font of every control. Call once, after the application object exists
// and before any window is made.
void installGreekFonts();

} // namespace urbix
