// Qt's own texts that a user meets, in Greek: the context menus of the text boxes, the file dialog
// that saves a PDF and the print preview.
#include "app/translation.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolButton>
#include <QMenu>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// Installs the Greek translation once, then builds real Qt widgets and reads the texts they show.
// initTestCase has to come first, because widgets fetch many of their texts while they are being
// built. The checks look for leftover lower-case Latin letters, and the context menus must also
// contain certain Greek captions.
class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contextMenus_data();
    void contextMenus();
    void printDialogs();
};

namespace {
// Whether text has no lower-case Latin letter: untranslated English would.
bool greek(const QString &text)
{
    for (const QChar ch : text) {
        // Capitals, digits and signs pass, so "PDF" and "%1" do not count as English. An empty
        // text passes too, which is why printDialogs() skips empty texts and counts the rest.
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            return false;
    }
    return true;
}
} // namespace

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
    for (const QAction *a : menu->actions()) {
        // The shortcut follows a tab and "&" marks the access key: "&Αναίρεση\tCtrl+Z" becomes
        // "Αναίρεση". With the shortcut left in, "Ctrl" would fail the letter check below.
        if (!a->isSeparator())
            captions << a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    for (const char *greek : {"Αναίρεση", "Αποκοπή", "Αντιγραφή", "Επικόλληση", "Διαγραφή", "Επιλογή όλων"})
        QVERIFY2(captions.contains(QString::fromUtf8(greek)), qPrintable(captions.join(QLatin1Char('|'))));
    // Catches entries beyond the six named above that are still in English.
    for (const QString &c : captions) {
        for (const QChar ch : c)
            QVERIFY2(!(ch >= QLatin1Char('a') && ch <= QLatin1Char('z')), qPrintable(c));
    }
}

void TestTranslation::printDialogs()
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintPreviewDialog preview(&printer);
    int seen = 0;
    for (const QAction *a : preview.findChildren<QAction *>()) {
        if (a->text().isEmpty())
            continue;
        ++seen;
        QVERIFY2(greek(a->text().remove(QLatin1Char('&'))), qPrintable(a->text()));
    }
    // Without a minimum, the loop would also pass if it had found no actions at all.
    QVERIFY(seen >= 10);

    QFileDialog files(nullptr, QStringLiteral("Αποθήκευση σε PDF"));
    // A native dialog belongs to the platform and would have no Qt tool buttons to search.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    seen = 0;
    for (const QToolButton *b : files.findChildren<QToolButton *>()) {
        if (b->toolTip().isEmpty())
            continue;
        ++seen;
        QVERIFY2(greek(b->toolTip()), qPrintable(b->toolTip()));
    }
    QVERIFY(seen >= 4);
    QFileSystemModel model;
    for (int c = 0; c < model.columnCount(); ++c)
        QVERIFY2(greek(model.headerData(c, Qt::Horizontal).toString()), qPrintable(model.headerData(c, Qt::Horizontal).toString()));
    // tr() returns the English source when it finds no translation, and greek() then rejects it.
    // The text must match Qt's source exactly, line break included.
    QVERIFY(greek(QFileDialog::tr("%1 already exists.\nDo you want to replace it?")));
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
