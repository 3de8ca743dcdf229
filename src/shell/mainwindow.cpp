#include "shell/mainwindow.h"

#include "map/mapwidget.h"
#include "mapdata/planningreader.h"
#include "navigation/blocksearch.h"
#include "navigation/currentblock.h"
#include "navigation/maptools.h"
#include "navigation/regionzoom.h"
#include "printing/mapprintout.h"
#include "printing/pagefurniture.h"
#include "report/reportwindows.h"
#include "shell/mainmenu.h"
#include "shell/maintoolbar.h"
#include "shell/maplayout.h"
#include "shell/mapfactory.h"
#include "shell/windowplacement.h"
#include "thematic/thematicmenu.h"
#include "ui/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace urbix {

namespace {
constexpr int kClientWidthTwips = 11295;
constexpr int kClientHeightTwips = 8505;
constexpr int kTipHeightTwips = 285;

// Holds the report windows as a child object: children go after the window itself, so the
// printable copy is unloaded after the main window, as Exit unloads them.
class ReportWindowsOwner : public QObject
{
public:
    ReportWindowsOwner(std::unique_ptr<ReportWindows> reports, QObject *parent)
        : QObject(parent), mReports(std::move(reports)) {}

private:
    std::unique_ptr<ReportWindows> mReports;
};
} // namespace

MainWindow::MainWindow(const QString &dataFolder, Messages &messages,
                       std::unique_ptr<ReportWindows> reports, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , mDataFolder(dataFolder)
    , mMessages(messages)
    , mReports(reports.get())
{
    // The database reader process starts now and gets ready while the window is built; the update
    // date, read first by load(), then finds it up.
    startPlanningReader();
    if (reports)
        new ReportWindowsOwner(std::move(reports), this);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(planTitle());
    setAttribute(Qt::WA_DeleteOnClose);

    mMenuActions = buildMainMenu(menuBar());
    connect(mMenuActions.value(QStringLiteral("Exit")), &QAction::triggered, this,
            &MainWindow::exitProgram);
    // F10 reaches the menus from the keyboard, as Alt and an underlined letter do.
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("menuKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] { openMenuBar(menuBar()); });

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form1_client"));
    setCentralWidget(client);

    // Created back to front, so that each lies over the ones before it.
    mToolBar = new MainToolBar(client);
    mMapWidget = createMapWidget(client);
    mMap = mMapWidget;
    mTipBox = new QWidget(client);
    mTipBox->setObjectName(QStringLiteral("picToolTip"));
    mTipBox->setGeometry(0, 0, 0, twipsToPixels(kTipHeightTwips));
    mTipBox->hide();
    mTipLabel = new QLabel(mTipBox);
    mTipLabel->setObjectName(QStringLiteral("lblToolTip"));
    mTipTimer = new QTimer(this);
    mTipTimer->setObjectName(QStringLiteral("tmrToolTip"));
    mTipTimer->setInterval(0);  // never started until a map tip starts it
    mRegionCodes = new QListWidget(client);
    mRegionCodes->setObjectName(QStringLiteral("List1"));
    mRegionCodes->hide();

    // The toolbar's clicks and the map's mouse presses and drawing go to the map tools.
    MapToolContext tools;
    tools.isPressed = [this](const QString &key) {
        const QAction *action = toolAction(key);
        return action && action->isChecked();
    };
    tools.selection = &mSelectedBlocks;
    tools.setCurrentBlockId = &setCurrentBlockId;
    tools.showBlockTerms = [this] { showBlockTerms(); };
    mMapTools = new MapTools(mMapWidget, std::move(tools), this);
    connect(mToolBar, &MainToolBar::buttonClicked, mMapTools, &MapTools::buttonClicked);
    // The menus "mapleg" and "thematic"; made after the tools, so that the legend is drawn
    // over the highlight.
    mThematic = new ThematicMenu(mMapWidget, mMenuActions, mMessages, this);

    // A region picked from the list (by the mouse or the keyboard) zooms to it; what is typed
    // into the chooser's text field does nothing by itself. Enter in the number box searches
    // as the button does.
    connect(mToolBar->regionCombo(), &QComboBox::activated, this, &MainWindow::regionPicked);
    connect(mToolBar->searchButton(), &QPushButton::clicked, this, &MainWindow::searchBlock);
    connect(mToolBar->blockNumber(), &QLineEdit::returnPressed, this, &MainWindow::searchBlock);
    // The map tip follows the mouse over the map and the ticks of its timer.
    connect(mMapWidget, &mapkit::MapWidget::mouseMove, this,
            [this](int, int, float x, float y) { mRegionTip.mouseMove(x, y); });
    connect(mTipTimer, &QTimer::timeout, this, [this] { mRegionTip.timer(); });

    MapPrintContext printing;
    printing.map = mMapWidget;
    printing.messages = &mMessages;
    printing.menuAction = [this](const QString &name) { return menuAction(name); };
    printing.updateDate = [this] { return mToolBar->dateBox()->text(); };
    printing.selectedBlocks = [this] { return mSelectedBlocks.records(); };
    printing.markInBlackAndWhite = [this](bool on) { mMapTools->highlight().setBlackAndWhite(on); };
    printing.window = this;
    auto *printout = new MapPrintout(std::move(printing), this);
    connect(mMenuActions.value(QStringLiteral("PrintMap")), &QAction::triggered, printout,
            &MapPrintout::printMap);
    // Beside the menu's printout, keys alone: a preview of the map's page and a PDF of it.
    auto *preview = new QAction(this);
    preview->setObjectName(QStringLiteral("previewMap"));
    preview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(preview, &QAction::triggered, printout, &MapPrintout::previewMap);
    auto *savePdf = new QAction(this);
    savePdf->setObjectName(QStringLiteral("saveMapPdf"));
    savePdf->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(savePdf, &QAction::triggered, printout, &MapPrintout::saveMapPdf);
    addActions({preview, savePdf});

    client->installEventFilter(this);
    resize(twipsToPixels(kClientWidthTwips),
           twipsToPixels(kClientHeightTwips) + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow() = default;

void MainWindow::load()
{
    LayerStackTargets targets;
    targets.map = mMapWidget;
    targets.dataFolder = mDataFolder;
    targets.messages = &mMessages;
    targets.dateBox = mToolBar->dateBox();
    targets.regionNames = mToolBar->regionCombo();
    targets.regionCodes = mRegionCodes;
    // The map tips bind here, right after the layers; until they do, the window keeps the
    // regions layer object for them.
    targets.bindMapTip = [this](KeptLayer &regions) {
        mRegionsLayer = std::move(regions);
        mRegionTip.initialize(mMapWidget, mTipTimer, mTipBox, mTipLabel);
        // A regions file that could not be read leaves a layer that finds nothing: no tip.
        mRegionTip.setLayer(mRegionsLayer.get(), QStringLiteral("Region_nam"));
    };
    loadLayerStack(targets);
}

void MainWindow::showAtStart()
{
    // The window opens maximised; its normal place, which a window manager restores when the user
    // un-maximises it, is the design size centred on the screen with the title bar in view.
    QScreen *screen = this->screen();
    if (screen) {
        const QSize design(twipsToPixels(kClientWidthTwips),
                           twipsToPixels(kClientHeightTwips) + menuBar()->sizeHint().height());
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        setGeometry(normalWindowGeometry(screen->availableGeometry(), design, titleBar));
    }
    mNormalSize = size();
    showMaximized();
    // Without a window manager nothing maximises the window; a window manager maximises it
    // before it is first exposed. The first expose tells which (see eventFilter()).
    if (QWindow *handle = windowHandle()) {
        mAwaitingFirstExpose = true;
        handle->installEventFilter(this);
    }
    raise();
    activateWindow();
}

void MainWindow::regionPicked(int index)
{
    const QListWidgetItem *code = mRegionCodes->item(index);
    if (!code)
        return;
    zoomToRegion(*mMapWidget, mDataFolder, code->text(), mToolBar->regionCombo()->itemText(index),
                 mMessages);
}

void MainWindow::searchBlock()
{
    // The chosen region is the chooser's selected entry; none chosen (nothing picked, or text
    // typed over the pick), the code is empty.
    const QListWidgetItem *code = mRegionCodes->item(mToolBar->regionCombo()->currentIndex());
    BlockSearch(*mMapWidget, mSelectedBlocks, mMessages)
        .search(mToolBar->blockNumber()->text(), code ? code->text() : QString());
}

void MainWindow::showBlockTerms()
{
    if (mReports)
        mReports->showBlockTerms(currentBlockId());
}

void MainWindow::exitProgram()
{
    close();
}

QAction *MainWindow::toolAction(const QString &key) const
{
    return mToolBar->action(key);
}

QActionGroup *MainWindow::toolGroup() const
{
    return mToolBar->toolGroup();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The report windows go first, so that neither a visible terms dialog nor a hidden window
    // keeps the program alive once this window is gone.
    if (mReports) {
        mReports->unloadDialog();
        mReports->unloadLandUse();
    }
    event->accept();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        layoutClientArea();
    if (mAwaitingFirstExpose && watched == windowHandle() && event->type() == QEvent::Expose
        && windowHandle()->isExposed()) {
        mAwaitingFirstExpose = false;
        windowHandle()->removeEventFilter(this);
        // Still at its normal size while asked to be maximised: no window manager is there to
        // do it, so the window takes the screen's free area itself.
        if (isMaximized() && size() == mNormalSize && screen())
            setGeometry(screen()->availableGeometry());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::layoutClientArea()
{
    const QWidget *client = centralWidget();
    // The toolbar is aligned to the top edge and follows the width.
    mToolBar->setGeometry(0, 0, client->width(), MainToolBar::barHeight());

    const MapPlacement p = mapPlacement(float(pixelsToTwips(mToolBar->y())),
                                        float(pixelsToTwips(mToolBar->height())),
                                        float(pixelsToTwips(client->width())),
                                        float(pixelsToTwips(client->height())));
    mMap->setGeometry(twipsToPixelRect(0, p.top, p.width, p.height));
}

} // namespace urbix
