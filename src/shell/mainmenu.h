#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMenuBar;

namespace urbix {

// Fills the main window's menu bar: the submenus "mapleg" and "thematic", then the commands
// "PrintMap" and "Exit". Every entry is a checkable-or-plain QAction whose objectName is the
// entry's name; the two submenus are answered by their menuAction(). Returns them by name.
QHash<QString, QAction *> buildMainMenu(QMenuBar *bar);

} // namespace urbix
