/*
 * Builds the start window, watches its input and replaces it with the main window. The constructor
 * creates the controls, then installs the object as event filter on itself and its child widgets,
 * so that eventFilter() sees keys and mouse events before their targets do. A key press, a click
 * on the frame and the button's clicked signal all meet in enterMainWindow(), where mEntered lets
 * only the first one through. The controls are placed by arithmetic, not by a layout, so a changed
 * size constant also moves what is computed from it.
 */
#include "shell/entryscreen.h"

#include "report/reportwindows.h"
#include "shell/mainwindow.h"
#include "shell/splashlogo.h"
#include "ui/twips.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace urbix {

namespace {

// At 15 twips to the pixel (96 dpi) the window is 606 by 386 pixels and the frame 579 by 355. The
// line's top counts from the frame's top edge, because the line is a child of the frame.
constexpr int kClientWidthTwips = 9090;
constexpr int kClientHeightTwips = 5790;
constexpr int kFrameLeftTwips = 225;
constexpr int kFrameTopTwips = 105;
constexpr int kFrameWidthTwips = 8685;
constexpr int kFrameHeightTwips = 5325;
constexpr int kLineTopTwips = 1380;
constexpr int kButtonWidthTwips = 2655;
constexpr int kButtonHeightTwips = 525;
constexpr int kLogoWidthTwips = 1335;
constexpr int kLogoHeightTwips = 1170;

constexpr char kCredits[] =
    "urbix 0.1\n"
    "Προβολή του εγκεκριμένου σχεδίου πόλεως\n"
    "και των όρων δόμησης ανά οικοδομικό τετράγωνο.\n"
    "Γραμμένο σε C++ με Qt 6, GDAL και mdbtools.";

QFont greekFont(const QString &family, qreal points, bool bold)
{
    QFont font(family);
    // The title's 27.75 points need this setter; setPointSize() takes whole numbers only.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A click on a control inside the frame stays with that control.
void keepClicks(QWidget *w)
{
    // A QLabel ignores a mouse press, and Qt then offers it to the parent. Without this attribute
    // a press on the title would reach mFrame, and eventFilter() would take it for a click on the
    // frame.
    w->setAttribute(Qt::WA_NoMousePropagation);
}

} // namespace

// Only a reference to messages is kept, so that object has to outlive this screen.
EntryScreen::EntryScreen(const QString &dataFolder, Messages &messages, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , mDataFolder(dataFolder)
    , mMessages(messages)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(kClientWidthTwips, kClientHeightTwips));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    buildControls();

    // Key preview: the screen sees every key before the control that has the focus.
    installEventFilter(this);
    // The search is recursive but finds only widgets that exist by now, so it must follow
    // buildControls(). It also reaches inner widgets such as the viewport of the credits.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void EntryScreen::buildControls()
{
    mFrame = new QFrame(this);
    mFrame->setObjectName(QStringLiteral("Frame1"));
    mFrame->setGeometry(twipsToPixelRect(kFrameLeftTwips, kFrameTopTwips, kFrameWidthTwips,
                                         kFrameHeightTwips));
    // QLabel and QPlainTextEdit derive from QFrame too; the #Frame1 part keeps the border off them
    // and needs the object name set above.
    mFrame->setStyleSheet(
        QStringLiteral("QFrame#Frame1 { background: white; border: 1px solid #b4b4b4; }"));
    const int frameWidth = mFrame->width();

    mProductName = new QLabel(QStringLiteral("ΣΧΕΔΙΟ ΠΟΛEΩΣ ΚΑΛΑΜΙΝΘΩΝ"), mFrame);
    mProductName->setObjectName(QStringLiteral("lblProductName"));
    mProductName->setFont(greekFont(QStringLiteral("Arial"), 27.75, true));
    // The label must take the size of its text first, since the centring below uses its width.
    mProductName->adjustSize();
    mProductName->move((frameWidth - mProductName->width()) / 2, 28);
    const int titleCentre = mProductName->geometry().center().x();

    mLine = new QFrame(mFrame);
    mLine->setObjectName(QStringLiteral("Line1"));
    mLine->setFrameShape(QFrame::HLine);
    mLine->setFrameShadow(QFrame::Sunken);
    mLine->setGeometry(12, twipsToPixels(kLineTopTwips) - 1, frameWidth - 24, 3);
    mLine->setAttribute(Qt::WA_TransparentForMouseEvents);  // a click on it is one on the frame

    mSubtitle = new QLabel(QStringLiteral("ΟΡΟΙ  ΔΟΜΗΣΗΣ - ΑΡΤΙΟΤΗΤΑΣ"), mFrame);
    mSubtitle->setObjectName(QStringLiteral("lblCompanyProduct"));
    mSubtitle->setFont(greekFont(QStringLiteral("Arial"), 18, true));
    mSubtitle->adjustSize();
    mSubtitle->move(titleCentre - mSubtitle->width() / 2, twipsToPixels(kLineTopTwips) + 12);

    mEnterButton = new QPushButton(QStringLiteral("ΕΙΣΟΔΟΣ"), mFrame);
    mEnterButton->setObjectName(QStringLiteral("Command1"));
    const QSize buttonSize = twipsToPixels(kButtonWidthTwips, kButtonHeightTwips);
    // With a frame 579 and a button 177 pixels wide, the left edge is (579 - 177) / 2 = 201.
    mEnterButton->setGeometry((frameWidth - buttonSize.width()) / 2, 168, buttonSize.width(),
                              buttonSize.height());
    mEnterButton->setFocusPolicy(Qt::StrongFocus);
    connect(mEnterButton, &QPushButton::clicked, this, [this] { enterMainWindow(); });

    const QSize logoSize = twipsToPixels(kLogoWidthTwips, kLogoHeightTwips);
    const int bottom = mFrame->height() - 16;

    mCredits = new QPlainTextEdit(QString::fromUtf8(kCredits), mFrame);
    mCredits->setObjectName(QStringLiteral("Text1"));
    mCredits->setReadOnly(true);
    mCredits->setFocusPolicy(Qt::NoFocus);
    mCredits->setFrameShape(QFrame::NoFrame);
    mCredits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mCredits->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mCredits->setGeometry(16, bottom - logoSize.height(), 400, logoSize.height());
    keepClicks(mCredits);
    // The viewport covers the inside of the text edit and gets the mouse events first, so it needs
    // the attribute as well.
    keepClicks(mCredits->viewport());

    mLogo = new QLabel(mFrame);
    mLogo->setObjectName(QStringLiteral("imgLogo"));
    mLogo->setPixmap(drawSplashLogo());
    mLogo->setScaledContents(true);
    // The logo shares its bottom edge with the credits, 16 pixels above the frame's. In a frame of
    // 579 by 355 a logo of 89 by 78 starts at x = 474, y = 261, clear of the credits, which end at
    // x = 416.
    mLogo->setGeometry(frameWidth - 16 - logoSize.width(), bottom - logoSize.height(),
                       logoSize.width(), logoSize.height());

    for (QLabel *label : {mProductName, mSubtitle, mLogo})
        keepClicks(label);
    keepClicks(mEnterButton);

    mEnterButton->setFocus();
}

void EntryScreen::showCentred()
{
    // The window has no frame of its own, so centring rect() centres all that is visible. It is
    // moved before show() so that it does not appear elsewhere first.
    if (QScreen *screen = this->screen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    show();
    raise();
    activateWindow();
    mEnterButton->setFocus();
}

bool EntryScreen::isEnterKey(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    // F5 or an arrow key has no text and is refused; "a" and the space bar pass. Ctrl is not
    // tested, so a Ctrl combination that carries text passes too.
    if (text.isEmpty() || (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Delete carries a control character on some systems but types nothing.
    return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Delete;
}

bool EntryScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // An accepted key is swallowed, so a space does not also press the focused button. Other
        // keys go on to their widget, which keeps Tab working.
        if (isEnterKey(key->key(), key->text(), key->modifiers())) {
            enterMainWindow();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // Each press overwrites the flag, so a right press during a left one cancels the click.
        if (watched == mFrame)
            mPressedOnFrame = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        break;
    case QEvent::MouseButtonRelease:
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // The rectangle test therefore lets the user drag off the frame to cancel.
        if (watched == mFrame && mPressedOnFrame) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            mPressedOnFrame = false;
            if (mouse->button() == Qt::LeftButton
                && mFrame->rect().contains(mouse->position().toPoint()))
                enterMainWindow();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

MainWindow *EntryScreen::enterMainWindow()
{
    // Input can still arrive after the first entry, because close() with WA_DeleteOnClose only
    // schedules the deletion.
    if (mEntered)
        return nullptr;
    mEntered = true;  // set first: a message box of the load step must not start it again

    auto reports = std::make_unique<ReportWindows>(mDataFolder, mMessages);
    // The window gets no parent, so deleting this screen does not take it along; it frees itself
    // on closing.
    auto *window = new MainWindow(mDataFolder, mMessages, std::move(reports));
    window->load();
    window->showAtStart();
    emit mainWindowShown(window);
    close();
    return window;
}

} // namespace urbix
