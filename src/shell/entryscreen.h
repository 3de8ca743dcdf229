#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace urbix {

class MainWindow;
class Messages;

// The entry screen "frmSplash": a white, frameless, fixed window, centred, not on the taskbar,
// with the product's name, a logo, credits and the button "ΕΙΣΟΔΟΣ". The button, any key that
// produces a character (but Tab) and a click on the bare surface of Frame1 run
// enterMainWindow(). Always create it with new: it deletes itself when it closes.
class EntryScreen : public QWidget
{
    Q_OBJECT

public:
    EntryScreen(const QString &dataFolder, Messages &messages, QWidget *parent = nullptr);

    // Shows the screen in the centre of its screen and gives it the focus.
    void showCentred();

    // The hand-over: loads the report windows hidden, then the main window (its load step),
    // shows the main window and closes this screen for good. Runs once; a second call does
    // nothing and answers nullptr.
    MainWindow *enterMainWindow();
    bool hasEntered() const { return mEntered; }

    // Whether a key press opens the main window: it must produce a character, and Tab only
    // moves the focus. Alt and Meta combinations are commands, not characters.
    static bool isEnterKey(int key, const QString &text, Qt::KeyboardModifiers modifiers);

    QFrame *frame() const { return mFrame; }                  // Frame1
    QLabel *productName() const { return mProductName; }      // lblProductName
    QLabel *subtitle() const { return mSubtitle; }            // lblCompanyProduct
    QFrame *line() const { return mLine; }                    // Line1
    QPushButton *enterButton() const { return mEnterButton; } // Command1
    QPlainTextEdit *credits() const { return mCredits; }      // Text1
    QLabel *logo() const { return mLogo; }                    // imgLogo

signals:
    // The main window has been shown; this screen is closing.
    void mainWindowShown(urbix::MainWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();

    QString mDataFolder;
    Messages &mMessages;
    bool mEntered = false;
    bool mPressedOnFrame = false;
    QFrame *mFrame = nullptr;
    QLabel *mProductName = nullptr;
    QFrame *mLine = nullptr;
    QLabel *mSubtitle = nullptr;
    QPushButton *mEnterButton = nullptr;
    QPlainTextEdit *mCredits = nullptr;
    QLabel *mLogo = nullptr;
};

} // namespace urbix
