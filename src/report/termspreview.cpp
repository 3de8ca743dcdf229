#include "report/termspreview.h"

#include "ui/twips.h"

namespace urbix {

namespace {
constexpr int kClientWidthTwips = 10920;
constexpr int kClientHeightTwips = 8565;
} // namespace

TermsPreview::TermsPreview(const QString &dataFolder, Messages &messages, QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , mDataFolder(dataFolder)
    , mMessages(messages)
{
    setObjectName(QStringLiteral("formpreview"));
    setFixedSize(twipsToPixels(kClientWidthTwips, kClientHeightTwips));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

} // namespace urbix
