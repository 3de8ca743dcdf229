// Qt's own texts that a user meets, in Greek: the context menus of the text boxes.
#include "app/translation.h"

#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// The checks read the menus that Qt itself builds, so they depend on the installed translation and
// not on texts of the program.
class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contextMenus_data();
    void contextMenus();
};

// Must come before any menu is made: Qt looks a text up when it creates the menu, so a later
// translation would not reach it.
void TestTranslation::initTestCase()
{
    QVERIFY(urbix::installGreekTranslation());
}

void TestTranslation::contextMenus_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("text box") << "line";
    QTest::newRow("rich-text box") << "text";
}

// Builds the box's standard menu without showing it and reads its captions.
void TestTranslation::contextMenus()
{
    QFETCH(QString, box);
    QLineEdit line(QStringLiteral("Κείμενο"));
    QTextEdit text(QStringLiteral("Κείμενο"));
    std::unique_ptr<QMenu> menu;  // goes before the box it belongs to
    if (box == QLatin1String("line"))
        menu.reset(line.createStandardContextMenu());
    else
        menu.reset(text.createStandardContextMenu());
    QStringList captions;
    // Drops the shortcut after the tab and the mnemonic mark, so "&Αντιγραφή" with a tab and
    // "Ctrl+C" becomes "Αντιγραφή".
    for (const QAction *a : menu->actions()) {
        if (!a->isSeparator())
            captions << a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    for (const char *greek : {"Αναίρεση", "Αποκοπή", "Αντιγραφή", "Επικόλληση", "Διαγραφή", "Επιλογή όλων"})
        QVERIFY2(captions.contains(QString::fromUtf8(greek)), qPrintable(captions.join(QLatin1Char('|'))));
    // Catches entries outside the list above: a caption left in English has small Latin letters.
    for (const QString &c : captions) {
        for (const QChar ch : c)
            QVERIFY2(!(ch >= QLatin1Char('a') && ch <= QLatin1Char('z')), qPrintable(c));
    }
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
