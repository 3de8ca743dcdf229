#pragma once

namespace urbix {

// Maps the font names of the systems the plan was made on ("Arial", "Arial Greek",
// "MS Sans Serif") to installed families with Greek letters: Arial and Arial Greek to Arial's
// metric twin, MS Sans Serif to a sans with Greek. Needs only the GUI application object, so
// that a command without windows draws the labels in the viewer's fonts.
void installFontSubstitutions();

} // namespace urbix
