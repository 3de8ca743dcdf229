#include "ui/messages.h"

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>

#include <utility>

namespace urbix {

void Messages::inform(const QString &text)
{
    show({QString::fromLatin1(kProgramTitle), text, QMessageBox::Ok, QMessageBox::Ok});
}

bool Messages::ask(const QString &text, QMessageBox::StandardButton defaultButton)
{
    // Anything but No becomes Yes, so the default is a button that the box has.
    if (defaultButton != QMessageBox::No)
        defaultButton = QMessageBox::Yes;
    const MessageRequest request{QString::fromLatin1(kProgramTitle), text,
                                 QMessageBox::Yes | QMessageBox::No, defaultButton};
    return show(request) == QMessageBox::Yes;
}

QMessageBox *createMessageBox(const MessageRequest &request, QWidget *parent)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, request.title, request.text, request.buttons,
                                parent);
    // The buttons say their Greek names themselves: Qt ships no Greek translation of its own.
    const std::pair<QMessageBox::StandardButton, const char *> names[] = {
        {QMessageBox::Yes, "Ναι"}, {QMessageBox::No, "Όχι"}, {QMessageBox::Ok, "OK"}};
    for (const auto &[which, name] : names) {
        // button() is null for a button the request left out, so an OK box skips Yes and No.
        if (QAbstractButton *button = box->button(which))
            button->setText(QString::fromUtf8(name));
    }
    box->setDefaultButton(request.defaultButton);
    // Plain text: messages may carry '<' or '&' taken from the data.
    box->setTextFormat(Qt::PlainText);
    return box;
}

namespace {

// The application's override cursors (a busy pointer) taken off while the user reads and
// answers a box, and put back as they were afterwards.
class OverrideCursorsAside
{
public:
    OverrideCursorsAside()
    {
        while (const QCursor *cursor = QGuiApplication::overrideCursor()) {
            mCursors.prepend(*cursor);
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~OverrideCursorsAside()
    {
        for (const QCursor &cursor : std::as_const(mCursors))
            QGuiApplication::setOverrideCursor(cursor);
    }

private:
    QList<QCursor> mCursors;   // the bottom of the stack first
};

} // namespace

QMessageBox::StandardButton BoxMessages::show(const MessageRequest &request)
{
    // A box may come up in the middle of work that shows the busy pointer: the user answers it
    // with the ordinary one.
    const OverrideCursorsAside aside;
    QMessageBox *box = createMessageBox(request, mParent);
    const auto answer = static_cast<QMessageBox::StandardButton>(box->exec());
    delete box;
    return answer;
}

QMessageBox::StandardButton ScriptedMessages::show(const MessageRequest &request)
{
    mShown.append(request);
    if (!mAnswers.isEmpty()) {
        // The answer is used up even when the box lacks that button: with Yes, No scripted, an OK
        // box takes its default and the next question gets No.
        const QMessageBox::StandardButton answer = mAnswers.takeFirst();
        if (request.buttons.testFlag(answer))
            return answer;
    }
    return request.defaultButton;
}

QStringList ScriptedMessages::texts() const
{
    QStringList list;
    for (const MessageRequest &r : mShown)
        list.append(r.text);
    return list;
}

void ScriptedMessages::clear()
{
    mShown.clear();
    mAnswers.clear();
}

} // namespace urbix
