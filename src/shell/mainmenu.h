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
// Every menu and entry has one letter underlined (a "&" before it in text()): Alt and that
// letter open a menu of the bar, the letter alone chooses an entry of an open menu. The caption
// shown is the text as the users know it; read it with menuCaption().
QHash<QString, QAction *> buildMainMenu(QMenuBar *bar);

// The caption an entry shows: its text without the mark of the underlined letter.
QString menuCaption(const QAction *action);
// The underlined letter of an entry, as written in its caption; null when it has none.
QChar menuMnemonic(const QAction *action);

// F10: opens the first menu of bar, from where the arrow keys walk the menus.
void openMenuBar(QMenuBar *bar);

} // namespace urbix
