#pragma once

namespace urbix {

// Installs the program's Greek translation of the texts of Qt's own that a user meets (the
// context menus of the text boxes). Call once, after the application object exists.
// Returns false when the translation could not be loaded (the program then shows Qt's English).
bool installGreekTranslation();

} // namespace urbix
