#include "report/termsdialog.h"

#include "printing/printdialogs.h"
#include "report/termslayout.h"
#include "ui/twips.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>

namespace urbix {

namespace {
constexpr int kClientWidthTwips = 11280;
constexpr int kClientHeightTwips = 7650;
constexpr int kSectionsTopTwips = 0;
constexpr int kButtonHeightTwips = 375;
constexpr int kButtonWidthTwips = 1215;
constexpr int kButtonGapTwips = 120;
constexpr int kBottomButtonsTopTwips = 7140;
constexpr int kLandUseButtonTopTwips = 6930;
} // namespace

void centreOnScreen(QWidget *w)
{
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame includes the title bar and borders, whose size is generally known only once the
    // window has been shown; callers therefore call show() first.
    QRect frame = w->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    w->move(frame.topLeft());
}

void bringToFront(QWidget *w)
{
    // Off screen there is nothing to raise above (and Qt warns of it).
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->raise();
    w->activateWindow();
}

TermsDialog::TermsDialog(const QString &dataFolder, Messages &messages, QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , mDataFolder(dataFolder)
    , mMessages(messages)
{
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ"));
    setModal(false);
    // The close box discards the dialog; OK only hides it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(kClientWidthTwips, kClientHeightTwips));

    mValues = buildTermsSections(this, TermsForm::Dialog, kSectionsTopTwips);
    // The values can be selected and copied; a right click on them opens the dialog's menu.
    for (QLabel *value : std::as_const(mValues)) {
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setContextMenuPolicy(Qt::NoContextMenu);
    }

    mLandUse = new QPushButton(QStringLiteral("Αναλυτικές Χρήσεις >>"), this);
    mLandUse->setObjectName(QStringLiteral("Command1"));
    mLandUse->setGeometry(twipsToPixelRect(240, kLandUseButtonTopTwips, 2400, kButtonHeightTwips));
    mLandUse->hide();

    const int left = (kClientWidthTwips - 2 * kButtonWidthTwips - kButtonGapTwips) / 2;
    mOk = new QPushButton(QStringLiteral("OK"), this);
    mOk->setObjectName(QStringLiteral("OKButton"));
    mOk->setGeometry(twipsToPixelRect(left, kBottomButtonsTopTwips, kButtonWidthTwips,
                                      kButtonHeightTwips));
    mPrint = new QPushButton(QStringLiteral("Εκτύπωση"), this);
    mPrint->setObjectName(QStringLiteral("Command2"));
    mPrint->setGeometry(twipsToPixelRect(left + kButtonWidthTwips + kButtonGapTwips,
                                         kBottomButtonsTopTwips, kButtonWidthTwips,
                                         kButtonHeightTwips));
    for (QPushButton *b : {mLandUse, mOk, mPrint})
        b->setAutoDefault(false);
    mOk->setDefault(true);

    // The tab order starts at OK.
    setTabOrder(mOk, mPrint);
    setTabOrder(mPrint, mLandUse);

    connect(mOk, &QPushButton::clicked, this, &QWidget::hide);
    connect(mLandUse, &QPushButton::clicked, this, &TermsDialog::landUseRequested);
    connect(mPrint, &QPushButton::clicked, this, &TermsDialog::printRequested);

    // The entries of the context menu that save the terms page as a PDF and show its preview;
    // createContextMenu() puts them after "Αντιγραφή όρων".
    mSavePdf = new QAction(savePdfEntry(), this);
    mSavePdf->setObjectName(QStringLiteral("savePdf"));
    mPreview = new QAction(previewEntry(), this);
    mPreview->setObjectName(QStringLiteral("printPreview"));
    addActions({mSavePdf, mPreview});
    connect(mSavePdf, &QAction::triggered, this, &TermsDialog::savePdfRequested);
    connect(mPreview, &QAction::triggered, this, &TermsDialog::previewRequested);
}

void TermsDialog::showReport()
{
    // The labels are filled before this call, so a visible dialog already has the new terms and
    // keeps its place and focus.
    if (isVisible())
        return;
    show();
    centreOnScreen(this);
    bringToFront(this);
    mOk->setFocus();
}

QString TermsDialog::termsText() const
{
    // The labels were made in the order of the page, row by row, each caption before its values.
    QStringList lines;
    QStringList line;
    int lineTop = -1, lineHeight = 0;
    bool lineHasValue = false;
    const auto endLine = [&] {
        if (!line.isEmpty())
            lines.append(line.join(QLatin1Char('\t')));
        line.clear();
        lineHasValue = false;
    };
    for (const QLabel *label : findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const bool isValue = mValues.contains(label->objectName())
            && mValues.value(label->objectName()) == label;
        // A new row (a label whose top lies below the line's first one by most of its height),
        // or a caption after values on the same row, starts a new line.
        const bool newRow = lineTop < 0 || std::abs(label->y() - lineTop) * 4 >= lineHeight * 3;
        if (newRow || (!isValue && lineHasValue)) {
            endLine();
            lineTop = label->y();
            lineHeight = std::max(1, label->height());
        }
        const QString text = label->text().simplified();
        if (text.isEmpty())
            continue;
        line.append(text);
        lineHasValue = lineHasValue || isValue;
    }
    endLine();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TermsDialog::copyTerms()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(termsText());
}

QMenu *TermsDialog::createContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    // Every entry of the menu is added here, in the order shown.
    QAction *copy = menu->addAction(QStringLiteral("Αντιγραφή όρων"), this, &TermsDialog::copyTerms);
    copy->setObjectName(QStringLiteral("copyTerms"));
    menu->addSeparator();
    menu->addAction(mSavePdf);
    menu->addAction(mPreview);
    return menu;
}

void TermsDialog::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace urbix
