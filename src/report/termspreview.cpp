/*
 * Builds a white page with a title, a line beneath it and the shared term sections shifted down to
 * make room. The page is a widget so that labels can lay it out, but it must also be drawable
 * while off screen, so the constructor settles its colours and the visibility of its parts.
 */
#include "report/termspreview.h"

#include "report/termslayout.h"
#include "ui/twips.h"

#include <QFont>
#include <QLabel>
#include <QPainter>

namespace urbix {

namespace {
constexpr int kClientWidthTwips = 10920;
constexpr int kClientHeightTwips = 8565;
constexpr int kTitleTopTwips = 150;
constexpr int kTitleHeightTwips = 420;
constexpr int kTitleRuleTwips = 645;
// Added to each section item's own top, so an item at 90 lands at 810, clear of the title rule at
// 645.
constexpr int kSectionsTopTwips = 720;

class TitleRule : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Width 0 gives a cosmetic pen, which stays one device pixel wide at the printer's scale
        // too.
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};
} // namespace

TermsPreview::TermsPreview(const QString &dataFolder, Messages &messages, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , mDataFolder(dataFolder)
    , mMessages(messages)
{
    setObjectName(QStringLiteral("formpreview"));
    // Fixed before the sections are built, since they measure this width.
    setFixedSize(twipsToPixels(kClientWidthTwips, kClientHeightTwips));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    auto *title = new QLabel(QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ"), this);
    title->setObjectName(QStringLiteral("title"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(18);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setGeometry(twipsToPixelRect(0, kTitleTopTwips, kClientWidthTwips, kTitleHeightTwips));
    auto *rule = new TitleRule(this);
    rule->setGeometry(twipsToPixelRect(240, kTitleRuleTwips, kClientWidthTwips - 480, 15));

    mValues = buildTermsSections(this, TermsForm::Preview, kSectionsTopTwips);
    // White behind every label.
    for (QLabel *label : findChildren<QLabel *>()) {
        // Runs after the sections are built, so the title and the section labels are both covered;
        // labels don't fill their background by default.
        label->setAutoFillBackground(true);
        label->setPalette(pal);
    }
    // The page is printed without ever being shown: its parts must count as shown already, or
    // drawing the page would leave them out.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setVisible(true);
}

} // namespace urbix
