#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace urbix {

class Messages;

// The terms dialog "Dialog": shows one block's building terms in five sections, never modal.
// Fixed size, a close box but no minimise or maximise box, not on the taskbar. OK hides it;
// its close box discards it (the next report makes a new one). The values can be selected with
// the mouse and copied; the context menu copies all the terms.
class TermsDialog : public QDialog
{
    Q_OBJECT

public:
    TermsDialog(const QString &dataFolder, Messages &messages, QWidget *parent = nullptr);

    QString dataFolder() const { return mDataFolder; }
    Messages &messages() const { return mMessages; }

    // A value label by its field name; nullptr for an unknown name.
    QLabel *valueLabel(const QString &name) const { return mValues.value(name); }
    const QHash<QString, QLabel *> &valueLabels() const { return mValues; }

    QPushButton *landUseButton() const { return mLandUse; }  // Command1
    QPushButton *okButton() const { return mOk; }            // OKButton
    QPushButton *printButton() const { return mPrint; }      // Command2

    // Shows the dialog centred on the screen, or leaves it where it is when already shown.
    void showReport();

    // The entries of its context menu that save the terms page as a PDF and show its preview.
    QAction *savePdfAction() const { return mSavePdf; }
    QAction *previewAction() const { return mPreview; }

    // The terms as text, in the order of the page: a line for each row, its caption and then
    // its values, separated by tabs; blank values are left out, and so are rows left without
    // any text.
    QString termsText() const;
    // "Αντιγραφή όρων": termsText() onto the clipboard.
    void copyTerms();

    // The context menu of the dialog (a right click anywhere on it, the values too), made
    // afresh: "Αντιγραφή όρων" and whatever else the dialog offers. The caller owns it.
    QMenu *createContextMenu(QWidget *parent = nullptr);

signals:
    void landUseRequested();
    void printRequested();
    void savePdfRequested();
    void previewRequested();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString mDataFolder;
    Messages &mMessages;
    QHash<QString, QLabel *> mValues;
    QPushButton *mLandUse = nullptr;
    QPushButton *mOk = nullptr;
    QPushButton *mPrint = nullptr;
    QAction *mSavePdf = nullptr;
    QAction *mPreview = nullptr;
};

// Places top-level window w in the centre of the screen it is on (or the primary screen).
void centreOnScreen(QWidget *w);
// Raises top-level window w and gives it the focus.
void bringToFront(QWidget *w);

} // namespace urbix
