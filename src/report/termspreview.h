#pragma once

#include <QString>
#include <QWidget>

namespace urbix {

class Messages;

// The printable copy "formpreview" of the terms dialog: a white page that is never shown;
// its client area is what the printer receives.
class TermsPreview : public QWidget
{
    Q_OBJECT

public:
    TermsPreview(const QString &dataFolder, Messages &messages, QWidget *parent = nullptr);

    QString dataFolder() const { return mDataFolder; }

private:
    QString mDataFolder;
    Messages &mMessages;
};

} // namespace urbix
