/*
 * Builds the main window's menu bar from constant tables and reads back what its captions show.
 * Each caption passes through one helper that puts a "&" before the underlined letter, and the two
 * caption readers interpret that mark, so callers need not parse text() themselves. During
 * building, one hash collects the actions of both submenus and the bar's commands by name. The
 * hash only borrows them: the actions belong to the bar and its menus and go when those are
 * deleted.
 */
#include "shell/mainmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace urbix {

namespace {

struct Entry
{
    // Plain ASCII, as it is read with QLatin1String. It is also the hash key, so a name used
    // twice, even across the two menus, would leave only the later action to be found.
    const char *name;
    const char *caption;  // UTF-8
    bool checked;
    int key;              // the place in the caption of the letter underlined for the keyboard
};

// Captions are kept exactly as the users know them, accents and missing accents included; the
// underlined letters differ within each menu.
const Entry kMapLayers[] = {
    {"viewot", "Οικοδομικά τετράγωνα", true, 0},
    {"viewoikodom", "Πρασιές", false, 0},
    {"viewotno", "Αριθμοί Οικοδομικών τετραγώνων", false, 0},
    {"viewodoi", "Ονοματολογία οδών - Χαρακτηριστικών Σημείων", false, 1},
    {"rigma", "Ορια ρήγματος Αγ. Φιλύρας", false, 1},
    {"trainmenu", "Σιδηροδρομική Γραμμή", false, 0},
};

const Entry kThematic[] = {
    {"thematicnone", "Χωρίς Θεματικη χαρτογράφηση", true, 0},
    {"perview", "Περιοχές Ενταξης", false, 0},
    {"farview", "Ζωνες Συντελεστή Δόμησης", false, 6},
    {"artiovew", "Ζώνες Αρτιότητας", false, 6},
    {"icosview", "Ζώνες Μεγιστου Επιτρεπόμενου Υψους", false, 6},
    {"kalview", "Ζώνες Κάλυψης", false, 6},
    {"pyknoview", "Πυκνοδομημένο-Αραιοδομημένο", false, 1},
    {"luview", "Χρήσεις Γης", false, 8},
};

// The caption with the mark of its underlined letter at key.
QString withMnemonic(const char *caption, int key)
{
    // Decoding comes first because key counts characters of the QString, not UTF-8 bytes, and a
    // Greek letter takes two bytes. "Εξοδος" with key 1 becomes "Ε&ξοδος".
    QString text = QString::fromUtf8(caption);
    text.insert(key, QLatin1Char('&'));
    return text;
}

QAction *addSubmenu(QMenuBar *bar, const char *name, const char *caption, int key,
                    const Entry *entries, int count, QHash<QString, QAction *> &byName)
{
    // QMenuBar::addMenu() takes no ownership of a menu, so having bar as parent is what gets this
    // one deleted.
    auto *menu = new QMenu(withMnemonic(caption, key), bar);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    bar->addMenu(menu);
    byName.insert(QLatin1String(name), menu->menuAction());
    for (int i = 0; i < count; ++i) {
        QAction *action = menu->addAction(withMnemonic(entries[i].caption, entries[i].key));
        action->setObjectName(QLatin1String(entries[i].name));
        action->setCheckable(true);
        action->setChecked(entries[i].checked);
        byName.insert(action->objectName(), action);
    }
    return menu->menuAction();
}

QAction *addCommand(QMenuBar *bar, const char *name, const char *caption, int key,
                    QHash<QString, QAction *> &byName)
{
    QAction *action = bar->addAction(withMnemonic(caption, key));
    action->setObjectName(QLatin1String(name));
    byName.insert(action->objectName(), action);
    return action;
}

} // namespace

QHash<QString, QAction *> buildMainMenu(QMenuBar *bar)
{
    QHash<QString, QAction *> byName;
    addSubmenu(bar, "mapleg", "Χαρτογραφικά Στοιχεία", 0, kMapLayers, int(std::size(kMapLayers)),
               byName);
    addSubmenu(bar, "thematic", "Θεματική Παρουσίαση", 0, kThematic, int(std::size(kThematic)),
               byName);
    addCommand(bar, "PrintMap", "Εκτύπωση Χάρτη", 0, byName);
    addCommand(bar, "Exit", "Εξοδος", 1, byName);
    return byName;
}

QString menuCaption(const QAction *action)
{
    if (!action)
        return {};
    const QString text = action->text();
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&&" is a shown ampersand; a lone "&" marks the next letter.
        if (text.at(i) == QLatin1Char('&') && ++i >= text.size())
            break;
        // After a "&" the index has already moved on, so "Ε&ξοδος" gives "Εξοδος" and "A&&B" gives
        // "A&B".
        shown.append(text.at(i));
    }
    return shown;
}

QChar menuMnemonic(const QAction *action)
{
    if (!action)
        return {};
    const QString text = action->text();
    // Stopping one short of the end leaves out a "&" in last place, which has no letter to mark.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1);
        // Steps over the pair's second "&"; otherwise "A&&B" would answer B.
        ++i;
    }
    return {};
}

void openMenuBar(QMenuBar *bar)
{
    if (!bar)
        return;
    for (QAction *action : bar->actions()) {
        // Hidden or disabled entries and separators are passed over; when nothing else is left,
        // the focus stays where it was.
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            bar->setFocus(Qt::ShortcutFocusReason);
            bar->setActiveAction(action);
            return;
        }
    }
}

} // namespace urbix
