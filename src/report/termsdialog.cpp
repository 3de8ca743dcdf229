#include "report/termsdialog.h"

#include "printing/printdialogs.h"
#include "report/termslayout.h"
#include "ui/twips.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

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

    // The context menu: the terms page as a PDF and its preview.
    setContextMenuPolicy(Qt::ActionsContextMenu);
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
    if (isVisible())
        return;
    show();
    centreOnScreen(this);
    bringToFront(this);
    mOk->setFocus();
}

} // namespace urbix
