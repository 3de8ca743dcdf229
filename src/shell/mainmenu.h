#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMenuBar;

namespace urbix {

// Fills the main window's menu bar: the submenus "mapleg" and "thematic", then the commands
// "PrintMap" and "Exit". Every entry is a QAction whose objectName is the entry's name; the two
// submenus are answered by their menuAction(). Returns them all by name.
// The entries of both submenus are checkable, "viewot" and "thematicnone" checked at first.
// Qt flips a checkable entry's mark itself on a click, before triggered(bool) is emitted, and
// groups none of them: a handler that wants other behaviour sets the marks it needs.
QHash<QString, QAction *> buildMainMenu(QMenuBar *bar);

} // namespace urbix
