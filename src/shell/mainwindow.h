#pragma once

#include "mapdata/layerstack.h"
#include "navigation/maptip.h"
#include "navigation/selectedblocks.h"
#include "report/reportwindows.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QListWidget;
class QTimer;

namespace mapkit {
class MapLayer;
class MapWidget;
} // namespace mapkit

namespace urbix {

class MainToolBar;
class MapTools;
class Messages;
class ThematicMenu;

// The main window "Form1": menu bar, toolbar "Toolbar1" and below it the map "Map1", which the
// layout step keeps filling the rest of the client area. The window is a switchboard: it builds
// its controls and hands their events to the objects that handle them.
//
// Always create it with new: it deletes itself when closed. Closing it by any way (Exit, the
// window manager, the session ending) unloads the terms dialog and the land-use window first,
// then the window itself, then the printable copy, so no window of the program is left.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // dataFolder: the folder every file is read from. messages: every message box goes there.
    // reports: the report windows loaded before this window; it owns them from now on
    // (nullptr where a test does without them).
    MainWindow(const QString &dataFolder, Messages &messages,
               std::unique_ptr<ReportWindows> reports = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    const QString &dataFolder() const { return mDataFolder; }
    Messages &messages() const { return mMessages; }
    ReportWindows *reports() const { return mReports; }

    // The load step, run once before the window is first shown.
    void load();
    // Shows the window maximised and gives it the focus. Its normal place, which a window
    // manager restores, is its design size centred on the screen (normalWindowGeometry()).
    void showAtStart();

    // Reports the building terms of the current block in the terms dialog.
    void showBlockTerms();

    // Exit: closes the program's windows without a question.
    void exitProgram();

    QWidget *map() const { return mMap; }
    mapkit::MapWidget *mapWidget() const { return mMapWidget; }
    // The map tools that the toolbar's clicks and the map's mouse presses go to.
    MapTools *mapTools() const { return mMapTools; }
    // The zone maps, the reference switches and the legend behind the two menus.
    ThematicMenu *thematic() const { return mThematic; }
    // The blocks found by the last Find click or block search.
    SelectedBlocks &selectedBlocks() { return mSelectedBlocks; }
    // The layer object of the regions row, kept for the map tips (in the map or not; null
    // before load()).
    mapkit::MapLayer *regionsLayer() const { return mRegionsLayer.get(); }
    MainToolBar *toolBar() const { return mToolBar; }
    // A toolbar action by its key (ZoomIn, ZoomOut, Pan, Find, FullExtent, View).
    QAction *toolAction(const QString &key) const;
    QActionGroup *toolGroup() const;
    // A menu entry by its name (mapleg, viewot, ..., PrintMap, Exit); nullptr if unknown.
    QAction *menuAction(const QString &name) const { return mMenuActions.value(name); }

    // The tip with the region's name under the resting mouse ("RegionTip"), bound by load().
    MapTip &regionTip() { return mRegionTip; }
    // The region chooser's pick of entry index: the map shows that region.
    void regionPicked(int index);
    // The search button: the typed block of the chosen region becomes the found block.
    void searchBlock();

    QListWidget *regionCodes() const { return mRegionCodes; }  // List1
    QTimer *tipTimer() const { return mTipTimer; }              // tmrToolTip
    QWidget *tipBox() const { return mTipBox; }                 // picToolTip
    QLabel *tipLabel() const { return mTipLabel; }              // lblToolTip

    // The client area below the menu bar; the map and the toolbar are its children.
    QWidget *clientArea() const { return centralWidget(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutClientArea();

    QString mDataFolder;
    Messages &mMessages;
    ReportWindows *mReports = nullptr;  // owned by a child object, see the constructor
    QHash<QString, QAction *> mMenuActions;
    MainToolBar *mToolBar = nullptr;
    QWidget *mMap = nullptr;
    mapkit::MapWidget *mMapWidget = nullptr;  // mMap as the map control
    MapTools *mMapTools = nullptr;
    ThematicMenu *mThematic = nullptr;
    SelectedBlocks mSelectedBlocks;
    KeptLayer mRegionsLayer;
    MapTip mRegionTip;
    QListWidget *mRegionCodes = nullptr;
    QTimer *mTipTimer = nullptr;
    QWidget *mTipBox = nullptr;
    QLabel *mTipLabel = nullptr;
    QSize mNormalSize;                  // the un-maximised size set by showAtStart()
    bool mAwaitingFirstExpose = false;
};

} // namespace urbix
