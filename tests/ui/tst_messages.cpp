/*
 * Tests the message layer from the recorded request down to the real dialog. ScriptedMessages
 * records each request and gives back an answer without opening a window, so the wording, the
 * buttons and the default can be checked directly. createMessageBox is then checked to carry a
 * request over into a QMessageBox, and BoxMessages is run with a real modal box to watch the
 * pointer. Each test makes its own objects; only the override cursor stack belongs to the whole
 * application, so the test that fills it also empties it.
 */
#include "ui/messages.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace urbix;
using Button = QMessageBox::StandardButton;

// Lets the enum travel in a QVariant, which addColumn and QFETCH need; Qt then accepts a QList of
// it too. The macro has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    void inform();
    void ask_data();
    void ask();
    void box_data();
    void box();
    void busyPointerSetAside();
};

void TestMessages::inform()
{
    ScriptedMessages messages;
    messages.script(QMessageBox::Yes);  // not offered: the box keeps its OK
    messages.inform(QStringLiteral("Error adding MapLayer ot"));

    QCOMPARE(messages.shown().size(), 1);
    const MessageRequest &r = messages.shown().first();
    QCOMPARE(r.title, QStringLiteral("urbix"));
    QCOMPARE(r.text, QStringLiteral("Error adding MapLayer ot"));
    QCOMPARE(r.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(r.defaultButton, QMessageBox::Ok);
}

void TestMessages::ask_data()
{
    QTest::addColumn<QList<Button>>("script");
    QTest::addColumn<Button>("defaultButton");
    QTest::addColumn<bool>("yes");

    // With nothing scripted, the default button alone decides the answer.
    QTest::newRow("no script, default Yes") << QList<Button>{} << QMessageBox::Yes << true;
    QTest::newRow("no script, default No") << QList<Button>{} << QMessageBox::No << false;
    QTest::newRow("answers No over default Yes") << QList<Button>{QMessageBox::No}
                                                 << QMessageBox::Yes << false;
    QTest::newRow("answers Yes over default No") << QList<Button>{QMessageBox::Yes}
                                                 << QMessageBox::No << true;
    // Ok is not among Yes and No, so the scripted answer is passed over and the default No gives
    // false.
    QTest::newRow("answer not offered") << QList<Button>{QMessageBox::Ok} << QMessageBox::No
                                        << false;
    QTest::newRow("odd default means Yes") << QList<Button>{} << QMessageBox::Cancel << true;
}

void TestMessages::ask()
{
    QFETCH(QList<Button>, script);
    QFETCH(Button, defaultButton);
    QFETCH(bool, yes);

    ScriptedMessages messages;
    for (Button b : script)
        messages.script(b);
    const QString question = QStringLiteral("Θελετε να εκτυπωθεί και το ΠΔ των Χρήσεων Γης?");
    QCOMPARE(messages.ask(question, defaultButton), yes);

    QCOMPARE(messages.texts(), QStringList{question});
    const MessageRequest &r = messages.shown().first();
    QCOMPARE(r.title, QStringLiteral("urbix"));
    QCOMPARE(r.buttons, QMessageBox::Yes | QMessageBox::No);
    // Not compared with defaultButton, because the row with Cancel expects a default that the
    // question really offers.
    QVERIFY(r.defaultButton == QMessageBox::Yes || r.defaultButton == QMessageBox::No);
}

void TestMessages::box_data()
{
    // The button set travels as an int, since only the single-button enum is declared as a
    // metatype above; box() turns it back into flags.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<Button>("defaultButton");
    QTest::addColumn<QStringList>("texts");  // the buttons' texts, sorted

    QTest::newRow("information") << int(QMessageBox::Ok) << QMessageBox::Ok << QStringList{"OK"};
    QTest::newRow("question, default Yes") << int(QMessageBox::Yes | QMessageBox::No)
                                           << QMessageBox::Yes << QStringList{"Ναι", "Όχι"};
    QTest::newRow("question, default No") << int(QMessageBox::Yes | QMessageBox::No)
                                          << QMessageBox::No << QStringList{"Ναι", "Όχι"};
}

// The real box shows exactly what the request says, without an icon.
void TestMessages::box()
{
    QFETCH(int, buttons);
    QFETCH(Button, defaultButton);
    QFETCH(QStringList, texts);

    const MessageRequest request{QStringLiteral("urbix"), QStringLiteral("<b>Δεν</b> & τέλος"),
                                 QMessageBox::StandardButtons(buttons), defaultButton};
    // The test owns the box; the smart pointer also deletes it when a failing QCOMPARE returns
    // early.
    std::unique_ptr<QMessageBox> box(createMessageBox(request));
    QCOMPARE(box->windowTitle(), QStringLiteral("urbix"));
    QCOMPARE(box->text(), request.text);
    // Plain text keeps "<b>" and "&" as typed; with automatic detection the tags would turn into
    // bold type.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->standardButtons(), request.buttons);
    QCOMPARE(box->standardButton(box->defaultButton()), defaultButton);
    // Greek names, whatever translations Qt has installed.
    QStringList shown;
    for (QAbstractButton *b : box->buttons())
        shown.append(b->text());
    // The order of buttons() can differ with the platform's button layout, so both lists are
    // sorted before they are compared.
    shown.sort();
    texts.sort();
    QCOMPARE(shown, texts);
}

// A box that comes up while the busy pointer shows is answered under the ordinary pointer; the
// busy one (however deep) comes back afterwards.
void TestMessages::busyPointerSetAside()
{
    // Two cursors are stacked on purpose: if show() took off only the top one, the arrow below
    // would still be an override and during would not be -1.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // -2 means the timer never fired, -1 that no override cursor was set, and 0 or more is a
    // cursor shape.
    int during = -2;
    // Has to be queued before show(), which blocks until the box closes; the callback runs inside
    // the box's own event loop.
    QTimer::singleShot(0, [&during] {
        const QCursor *c = QGuiApplication::overrideCursor();
        during = c ? int(c->shape()) : -1;
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Ok);
    });
    BoxMessages messages;
    QCOMPARE(messages.show({QStringLiteral("urbix"), QStringLiteral("x"), QMessageBox::Ok, QMessageBox::Ok}),
             QMessageBox::Ok);
    QCOMPARE(during, -1);
    QVERIFY(QGuiApplication::overrideCursor());
    // Popping one by one checks that both cursors came back in their old order and that no extra
    // one was left.
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
