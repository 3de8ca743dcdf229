#include "report/termsdialog.h"

#include "ui/twips.h"

namespace urbix {

namespace {
constexpr int kClientWidthTwips = 11280;
constexpr int kClientHeightTwips = 7650;
} // namespace

TermsDialog::TermsDialog(const QString &dataFolder, Messages &messages, QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , mDataFolder(dataFolder)
    , mMessages(messages)
{
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("ΟΡΟΙ ΔΟΜΗΣΗΣ"));
    setModal(false);
    setFixedSize(twipsToPixels(kClientWidthTwips, kClientHeightTwips));
}

} // namespace urbix
