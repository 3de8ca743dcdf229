#pragma once

#include <QString>
#include <QWidget>

namespace urbix {

class Messages;

// The land-use window "luform": shows a block's land-use document. Fixed size, a title bar
// without close, minimise or maximise box, not on the taskbar, white.
class LandUseWindow : public QWidget
{
    Q_OBJECT

public:
    LandUseWindow(const QString &dataFolder, Messages &messages, QWidget *parent = nullptr);

    QString dataFolder() const { return mDataFolder; }

private:
    QString mDataFolder;
    Messages &mMessages;
};

} // namespace urbix
