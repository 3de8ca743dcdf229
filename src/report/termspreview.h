#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QLabel;

namespace urbix {

class Messages;

// The printable copy "formpreview" of the terms dialog: a white page that is never shown, with
// the title "ΟΡΟΙ ΔΟΜΗΣΗΣ ΚΑΙ ΑΡΤΙΟΤΗΤΑΣ" over the same five sections and no buttons. Its client
// area is what the printer receives.
class TermsPreview : public QWidget
{
    Q_OBJECT

public:
    TermsPreview(const QString &dataFolder, Messages &messages, QWidget *parent = nullptr);

    QString dataFolder() const { return mDataFolder; }

    QLabel *valueLabel(const QString &name) const { return mValues.value(name); }
    const QHash<QString, QLabel *> &valueLabels() const { return mValues; }

private:
    QString mDataFolder;
    Messages &mMessages;
    QHash<QString, QLabel *> mValues;
};

} // namespace urbix
