#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace urbix {

// The program's title, shown on every message box.
inline constexpr char kProgramTitle[] = "urbix";

// What a message box shows: everything a test needs to check and nothing else.
struct MessageRequest
{
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
};

// Every message box of the program goes through this interface, so that tests can answer
// instead of a user. The boxes have no icon and carry kProgramTitle.
class Messages
{
public:
    virtual ~Messages() = default;

    // Shows text with an OK button only and waits until it is dismissed.
    void inform(const QString &text);

    // Asks a Yes/No question; defaultButton is QMessageBox::Yes or QMessageBox::No.
    // Returns true for Yes.
    bool ask(const QString &text, QMessageBox::StandardButton defaultButton = QMessageBox::Yes);

    // Shows one request and returns the button that dismissed it.
    virtual QMessageBox::StandardButton show(const MessageRequest &request) = 0;
};

// Builds the modal box for a request (no icon), not yet shown. The caller owns it.
QMessageBox *createMessageBox(const MessageRequest &request, QWidget *parent = nullptr);

// The application's implementation: a modal QMessageBox. While it is open the application's
// override cursors (a busy pointer) are set aside, and put back when it closes.
class BoxMessages : public Messages
{
public:
    explicit BoxMessages(QWidget *parent = nullptr) : mParent(parent) {}
    void setParent(QWidget *parent) { mParent = parent; }

    QMessageBox::StandardButton show(const MessageRequest &request) override;

private:
    QWidget *mParent;
};

// The stand-in for tests: records every request and answers from a script, one scripted
// button per box. With the script used up, or where the scripted button is not on the box,
// the box's default button answers, so a test never waits on a box.
class ScriptedMessages : public Messages
{
public:
    void script(QMessageBox::StandardButton answer) { mAnswers.append(answer); }

    QMessageBox::StandardButton show(const MessageRequest &request) override;

    const QList<MessageRequest> &shown() const { return mShown; }
    QStringList texts() const;
    void clear();

private:
    QList<MessageRequest> mShown;
    QList<QMessageBox::StandardButton> mAnswers;
};

// For work without windows (the small commands, a service): keeps the text of every request, for
// the caller to tell as it can, and answers each with its default button.
class KeptMessages : public Messages
{
public:
    QMessageBox::StandardButton show(const MessageRequest &request) override
    {
        mTexts.append(request.text);
        return request.defaultButton;
    }
    const QStringList &texts() const { return mTexts; }

private:
    QStringList mTexts;
};

} // namespace urbix
