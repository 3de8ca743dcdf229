#include "shell/maintoolbar.h"

#include "shell/toolbarimages.h"
#include "ui/twips.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace urbix {

namespace {

constexpr int kHeightTwips = 420;
constexpr int kButtonWidthTwips = 345;
constexpr int kButtonHeightTwips = 330;
constexpr int kFirstButtonLeft = 2;     // pixels, as a native toolbar indents its first button
constexpr int kSeparatorWidth = 8;      // pixels

// Places inside the toolbar (left edge and width, twips).
struct ControlPlace
{
    int left;
    int width;
};
// The caption ends at 6525 + 300 = 6825, just past the number box's left edge at 6810; the box is
// created later and so lies on top.
constexpr ControlPlace kComboPlace{2475, 3990};
constexpr ControlPlace kCaptionPlace{6525, 300};
constexpr ControlPlace kNumberPlace{6810, 855};
constexpr ControlPlace kSearchPlace{7710, 1095};
constexpr ControlPlace kDatePlace{9030, 2130};

void place(QWidget *w, ControlPlace where, int height)
{
    const int barHeight = twipsToPixels(kHeightTwips);
    w->setGeometry(twipsToPixels(where.left), (barHeight - height) / 2, twipsToPixels(where.width),
                   height);
}

} // namespace

int MainToolBar::barHeight()
{
    return twipsToPixels(kHeightTwips);
}

MainToolBar::MainToolBar(QWidget *parent)
    : QWidget(parent)
    , mImages(drawToolbarImages())
    , mToolGroup(new QActionGroup(this))
{
    setObjectName(QStringLiteral("Toolbar1"));
    setAutoFillBackground(true);
    mToolGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);

    const int step = twipsToPixels(kButtonWidthTwips);
    int left = kFirstButtonLeft;
    addButton(maptoolkey::ZoomIn, ImageZoomIn, true, left);
    addButton(maptoolkey::ZoomOut, ImageZoomOut, true, left += step);
    addButton(maptoolkey::Pan, ImagePan, true, left += step);
    addButton(maptoolkey::Find, ImageBinoculars, true, left += step);
    addButton(maptoolkey::FullExtent, ImageGlobe, false, left += step);
    left += step + kSeparatorWidth;
    addButton(maptoolkey::View, ImageWindow, false, left);

    mCombo = new QComboBox(this);
    mCombo->setObjectName(QStringLiteral("Combo1"));
    mCombo->setEditable(true);
    mCombo->setInsertPolicy(QComboBox::NoInsert);
    // An entry is picked from the list (a click, Enter in the open list, the arrow keys), never
    // by typing its name: no completion, and the text field's end of editing picks nothing.
    mCombo->setCompleter(nullptr);
    QObject::disconnect(mCombo->lineEdit(), SIGNAL(editingFinished()), mCombo, nullptr);
    mCombo->setEditText(QStringLiteral("Επιλέξτε Περιοχή"));
    // Text typed over a picked entry unselects it: the chosen region is the entry the chooser
    // shows as selected, and what the user typed no longer names it. The typed text stays.
    connect(mCombo->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (mCombo->currentIndex() < 0)
            return;
        QLineEdit *edit = mCombo->lineEdit();
        const int cursor = edit->cursorPosition();
        mCombo->setCurrentIndex(-1);
        edit->setText(text);
        edit->setCursorPosition(cursor);
    });

    mBlockCaption = new QLineEdit(QStringLiteral("ΟΤ:"), this);
    mBlockCaption->setObjectName(QStringLiteral("Text1"));
    mBlockCaption->setReadOnly(true);
    mBlockCaption->setFocusPolicy(Qt::ClickFocus);
    mBlockCaption->setFrame(false);  // reads as the caption of the box to its right
    mBlockCaption->setTextMargins(0, 0, 0, 0);
    QPalette captionPalette = mBlockCaption->palette();
    captionPalette.setColor(QPalette::Base, captionPalette.color(QPalette::Window));
    mBlockCaption->setPalette(captionPalette);

    mBlockNumber = new QLineEdit(this);
    mBlockNumber->setObjectName(QStringLiteral("otsearch"));

    mSearch = new QPushButton(QStringLiteral("Αναζήτηση"), this);
    mSearch->setObjectName(QStringLiteral("searchot"));
    mSearch->setAutoDefault(false);

    mDate = new QLineEdit(QStringLiteral("Ενημέρωση : "), this);
    mDate->setObjectName(QStringLiteral("txt_datadate"));
    mDate->setFocusPolicy(Qt::ClickFocus);
    QPalette pal = mDate->palette();
    pal.setColor(QPalette::Base, QApplication::palette("QMenuBar").color(QPalette::Window));
    mDate->setPalette(pal);

    setTabOrder(mCombo, mBlockNumber);
    setTabOrder(mBlockNumber, mSearch);
    placeControls();
}

void MainToolBar::addButton(const QString &key, int image, bool tool, int left)
{
    // Image numbers start at 1 and list positions at 0.
    auto *action = new QAction(QIcon(mImages.at(image - 1)), key, this);
    action->setObjectName(key);
    action->setToolTip(key);
    action->setData(key);
    if (tool) {
        action->setCheckable(true);
        mToolGroup->addAction(action);
    }
    // The key is captured by value because the reference ends with this call. The signal
    // triggered() comes after the check mark has changed, so a receiver reads the new state;
    // setChecked() from code does not emit it.
    connect(action, &QAction::triggered, this, [this, key] { emit buttonClicked(key); });

    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("Toolbar1_") + key);
    // The button takes icon, tooltip and checked state from the action and follows its later
    // changes.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    // A click on a tool leaves the keyboard focus where it was, for example in the number box.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(kToolbarImageSize, kToolbarImageSize));
    const QSize size = twipsToPixels(kButtonWidthTwips, kButtonHeightTwips);
    button->setGeometry(left, (barHeight() - size.height()) / 2, size.width(), size.height());

    mActions.insert(key, action);
    mButtons.insert(key, button);
    // The hashes keep no order, so this list records the order of the buttons.
    mActionList.append(action);
}

void MainToolBar::placeControls()
{
    // The text controls share one height that fits the bar, whatever the style's hint.
    const int height = std::min(barHeight() - 4, std::max(mCombo->sizeHint().height(), 20));
    place(mCombo, kComboPlace, height);
    place(mBlockCaption, kCaptionPlace, height);
    place(mBlockNumber, kNumberPlace, height);
    place(mSearch, kSearchPlace, height);
    place(mDate, kDatePlace, height);
}

} // namespace urbix
