#pragma once

#include "navigation/toolkeys.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QAction;
class QActionGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace urbix {

// The toolbar "Toolbar1" of the main window: seven buttons (ZoomIn, ZoomOut, Pan, Find,
// FullExtent, a separator, View) and, to their right at fixed places, the block-search
// controls and the update date. The four tools are checkable actions of one exclusive group
// (none is pressed at first); FullExtent and View are plain actions.
class MainToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit MainToolBar(QWidget *parent = nullptr);

    // Height in pixels (420 twips).
    static int barHeight();

    // The button's action by its key, or nullptr for an unknown key.
    QAction *action(const QString &key) const { return mActions.value(key); }
    // The actions in the order of their buttons (the separator excluded).
    const QList<QAction *> &actions() const { return mActionList; }
    QActionGroup *toolGroup() const { return mToolGroup; }
    QToolButton *button(const QString &key) const { return mButtons.value(key); }

    // "ImageList1": the seven images in their fixed order.
    const QList<QPixmap> &imageList() const { return mImages; }

    // Combo1. Its selected entry is the chosen region; typing over the text field unselects it.
    QComboBox *regionCombo() const { return mCombo; }
    QLineEdit *blockCaption() const { return mBlockCaption; }  // Text1
    QLineEdit *blockNumber() const { return mBlockNumber; }    // otsearch
    QPushButton *searchButton() const { return mSearch; }      // searchot
    QLineEdit *dateBox() const { return mDate; }               // txt_datadate

signals:
    // A button was clicked; key tells which.
    void buttonClicked(const QString &key);

private:
    void addButton(const QString &key, int image, bool tool, int left);
    void placeControls();

    QList<QPixmap> mImages;
    QHash<QString, QAction *> mActions;
    QHash<QString, QToolButton *> mButtons;
    QList<QAction *> mActionList;
    QActionGroup *mToolGroup;
    QComboBox *mCombo;
    QLineEdit *mBlockCaption;
    QLineEdit *mBlockNumber;
    QPushButton *mSearch;
    QLineEdit *mDate;
};

} // namespace urbix
