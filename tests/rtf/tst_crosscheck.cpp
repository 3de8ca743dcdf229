// The reader against other readers: documents written by LibreOffice, AbiWord, pandoc and in Word's
// layout, whose expected text LibreOffice made when reading the same files (see data/README.md).
#include "rtftest.h"

#include "rtf/reader.h"

#include <QTest>
#include <QTextDocument>

class TestCrossCheck : public QObject
{
    Q_OBJECT

private slots:
    void sameWords_data();
    void sameWords();
};

void TestCrossCheck::sameWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("LibreOffice") << u"lo-decree"_qs;
    QTest::newRow("pandoc") << u"pandoc-decree"_qs;
    QTest::newRow("Word layout, \\ansicpg1253") << u"word-greek-1253"_qs;
    QTest::newRow("Word layout, \\ansicpg1252 with Greek fonts") << u"word-greek-1252"_qs;
    // AbiWord writes empty \listtext groups and leaves the list numbers to \pn.
    QTest::newRow("AbiWord") << u"abiword-decree"_qs;
}

void TestCrossCheck::sameWords()
{
    QFETCH(QString, name);
    QTextDocument doc;
    const rtf::ReadResult result = rtf::readFile(rtftest::dataPath(name + u".rtf"_qs), &doc);
    QVERIFY2(result.isValid(), qPrintable(result.errorString));
    QVERIFY(result.warnings.isEmpty());
    const QStringList ours = rtftest::words(rtf::plainText(&doc));
    const QStringList expected =
        rtftest::words(QString::fromUtf8(rtftest::readData(name + u".expected.txt"_qs)));
    QVERIFY(expected.size() > 40);
    for (qsizetype i = 0; i < std::min(ours.size(), expected.size()); ++i)
        QCOMPARE(ours[i], expected[i]);
    QCOMPARE(ours.size(), expected.size());
}

QTEST_MAIN(TestCrossCheck)
#include "tst_crosscheck.moc"
