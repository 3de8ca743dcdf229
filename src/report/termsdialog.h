#pragma once

#include <QDialog>
#include <QString>

namespace urbix {

class Messages;

// The terms dialog "Dialog": shows one block's building terms, never modal.
// Fixed size, a close box but no minimise or maximise box, not on the taskbar.
class TermsDialog : public QDialog
{
    Q_OBJECT

public:
    TermsDialog(const QString &dataFolder, Messages &messages, QWidget *parent = nullptr);

    QString dataFolder() const { return mDataFolder; }
    Messages &messages() const { return mMessages; }

private:
    QString mDataFolder;
    Messages &mMessages;
};

} // namespace urbix
