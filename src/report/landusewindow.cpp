#include "report/landusewindow.h"

#include "ui/twips.h"

namespace urbix {

namespace {
constexpr int kClientWidthTwips = 11280;
constexpr int kClientHeightTwips = 7650;
} // namespace

LandUseWindow::LandUseWindow(const QString &dataFolder, Messages &messages, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , mDataFolder(dataFolder)
    , mMessages(messages)
{
    setObjectName(QStringLiteral("luform"));
    setWindowTitle(QStringLiteral("ΧΡΗΣΕΙΣ ΓΗΣ"));
    setFixedSize(twipsToPixels(kClientWidthTwips, kClientHeightTwips));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

} // namespace urbix
