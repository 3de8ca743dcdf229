/*
 * Turns two constant tables and two single commands into the menu bar and returns an index of the
 * actions by name. buildMainMenu() passes one hash through the helpers, and each adds what it
 * creates. The order on the bar comes from the order of the calls, and the order inside a submenu
 * from its table.
 */
#include "shell/mainmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace urbix {

namespace {

// The name is the key by which the main window finds the action, so renaming one here makes a
// lookup under the old name answer nullptr.
struct Entry
{
    const char *name;
    const char *caption;  // UTF-8
    bool checked;
};

// Captions are kept exactly as the users know them, accents and missing accents included.
const Entry kMapLayers[] = {
    {"viewot", "Οικοδομικά τετράγωνα", true},
    {"viewoikodom", "Πρασιές", false},
    {"viewotno", "Αριθμοί Οικοδομικών τετραγώνων", false},
    {"viewodoi", "Ονοματολογία οδών - Χαρακτηριστικών Σημείων", false},
    {"rigma", "Ορια ρήγματος Αγ. Φιλύρας", false},
    {"trainmenu", "Σιδηροδρομική Γραμμή", false},
};

const Entry kThematic[] = {
    {"thematicnone", "Χωρίς Θεματικη χαρτογράφηση", true},
    {"perview", "Περιοχές Ενταξης", false},
    {"farview", "Ζωνες Συντελεστή Δόμησης", false},
    {"artiovew", "Ζώνες Αρτιότητας", false},
    {"icosview", "Ζώνες Μεγιστου Επιτρεπόμενου Υψους", false},
    {"kalview", "Ζώνες Κάλυψης", false},
    {"pyknoview", "Πυκνοδομημένο-Αραιοδομημένο", false},
    {"luview", "Χρήσεις Γης", false},
};

QAction *addSubmenu(QMenuBar *bar, const char *name, const char *caption,
                    const Entry *entries, int count, QHash<QString, QAction *> &byName)
{
    // QMenuBar::addMenu() does not take ownership of the menu, so the bar is made its parent here.
    auto *menu = new QMenu(QString::fromUtf8(caption), bar);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    bar->addMenu(menu);
    // The index holds the submenu's title action, not the QMenu.
    byName.insert(QLatin1String(name), menu->menuAction());
    for (int i = 0; i < count; ++i) {
        QAction *action = menu->addAction(QString::fromUtf8(entries[i].caption));
        action->setObjectName(QLatin1String(entries[i].name));
        action->setCheckable(true);
        action->setChecked(entries[i].checked);
        byName.insert(action->objectName(), action);
    }
    return menu->menuAction();
}

QAction *addCommand(QMenuBar *bar, const char *name, const char *caption,
                    QHash<QString, QAction *> &byName)
{
    // The action sits directly on the bar, so one click triggers it without opening a menu.
    QAction *action = bar->addAction(QString::fromUtf8(caption));
    action->setObjectName(QLatin1String(name));
    byName.insert(action->objectName(), action);
    return action;
}

} // namespace

QHash<QString, QAction *> buildMainMenu(QMenuBar *bar)
{
    QHash<QString, QAction *> byName;
    // std::size() takes the count from the table, so a new row needs no other change here. With 6
    // and 8 rows the index ends up with 2 + 6 + 8 + 2 = 18 actions, provided the names differ: a
    // repeated name would replace the earlier entry.
    addSubmenu(bar, "mapleg", "Χαρτογραφικά Στοιχεία", kMapLayers, int(std::size(kMapLayers)),
               byName);
    addSubmenu(bar, "thematic", "Θεματική Παρουσίαση", kThematic, int(std::size(kThematic)),
               byName);
    addCommand(bar, "PrintMap", "Εκτύπωση Χάρτη", byName);
    addCommand(bar, "Exit", "Εξοδος", byName);
    return byName;
}

} // namespace urbix
