#pragma once

#include <QString>
#include <QWidget>

class QTextEdit;
class QTextDocument;

namespace urbix {

class Messages;

// The land-use window "luform": shows a block's land-use document in the rich-text box "rtfdata",
// read-only, with scroll bars. Fixed size, a title bar without close, minimise or maximise box,
// not on the taskbar, white. It hides itself as soon as it loses the focus or the user clicks in
// its text, keeping its document.
class LandUseWindow : public QWidget
{
    Q_OBJECT

public:
    LandUseWindow(const QString &dataFolder, Messages &messages, QWidget *parent = nullptr);

    QString dataFolder() const { return mDataFolder; }

    QTextEdit *textBox() const { return mText; }  // rtfdata
    const QTextDocument *document() const;
    // The path of the document shown; empty when there is none.
    QString documentPath() const { return mPath; }

    // Loads the RTF document at path, scrolled to its start. Only a regular file in the data
    // folder of at most 10 MB is read (see readDocumentFile()). On failure the box is left empty
    // and *error (if given) says why.
    bool load(const QString &path, QString *error = nullptr);
    // Empties the box.
    void clear();

    // Shows the window centred on the screen, modeless.
    void showDocument();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString mDataFolder;
    Messages &mMessages;
    QTextEdit *mText = nullptr;
    QString mPath;
};

} // namespace urbix
