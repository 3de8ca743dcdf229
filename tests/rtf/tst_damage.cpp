// Input that is not RTF or is damaged: a clear error or the text read so far, never a crash or hang.
#include "rtftest.h"

#include "rtf/reader.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTest>
#include <QTextDocument>

// Feeds the reader input that is not RTF, is cut short or carries absurd values, and judges it by
// the ReadResult and by what is left in the document. Two row tables each drive one check: the
// notRtf rows must give an invalid result, a telling message and an empty document, while the
// damaged rows must still give a valid result with the text read so far. The other slots cover
// paths that cannot be read, a document used again after a failure, the memory budget for pictures
// and random changes to the samples. Slots share no state, so their order does not matter.
class TestDamage : public QObject
{
    Q_OBJECT

private slots:
    void notRtf_data();
    void notRtf();
    void damaged_data();
    void damaged();
    void missingFile();
    void failedReadEmptiesDocument();
    void hugePictures();
    void mutatedSamples();
};

// errorPart is only a piece of the message, so the wording around it can change without touching
// these rows.
void TestDamage::notRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("empty") << QByteArray() << u"empty"_qs;
    // The length 8 is needed because the bytes contain NUL: built from the pointer alone, the
    // array would stop after five bytes.
    QTest::newRow("DOCX renamed") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) << u"ZIP"_qs;
    QTest::newRow("Word 97 .doc") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") << u".doc"_qs;
    QTest::newRow("PDF") << QByteArray("%PDF-1.4\n") << u"PDF"_qs;
    QTest::newRow("plain text") << QByteArray("Άρθρο 1\nΤο παρόν") << u"not an RTF"_qs;
    QTest::newRow("brace but no \\rtf") << QByteArray("{\\b bold}") << u"not an RTF"_qs;
}

void TestDamage::notRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, errorPart);
    QTextDocument doc;
    const rtf::ReadResult result = rtf::readData(data, &doc);
    QVERIFY(!result.isValid());
    QVERIFY2(result.errorString.contains(errorPart), qPrintable(result.errorString));
    QVERIFY(doc.isEmpty());
}

void TestDamage::damaged_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");

    // Deep enough that handling each group with a recursive call would risk running out of stack.
    const int deep = 100000;
    QTest::newRow("truncated inside groups") << QByteArray("{\\rtf1 abc{\\b def") << u"abcdef"_qs << true;
    QTest::newRow("truncated inside a table")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b") << u"a\tb"_qs << true;
    QTest::newRow("truncated in a picture")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47") << u"a"_qs << true;
    // The brace that matches the first one ends the document, so b after it is dropped, and this
    // gives no warning.
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}b") << u"a"_qs << false;
    QTest::newRow("BOM and blank lines before") << QByteArray("\xEF\xBB\xBF\r\n{\\rtf1 a}") << u"a"_qs
                                                << false;
    // The y after the closing braces shows that they are still matched at this depth: a miscount
    // would lose it or end the document early.
    QTest::newRow("nested thousands deep")
        << QByteArray("{\\rtf1 ") + QByteArray(deep, '{') + "x" + QByteArray(deep, '}') + "y}"
        << u"xy"_qs << true;
    QTest::newRow("nested deep, never closed")
        << QByteArray("{\\rtf1 ") + QByteArray(deep, '{') + "x" << u"x"_qs << true;
    // The count runs far past the data, so xyz and the closing brace count as binary bytes and
    // only a remains.
    QTest::newRow("\\bin with a huge count") << QByteArray("{\\rtf1 a\\bin2147483647 xyz}") << u"a"_qs
                                             << true;
    // A negative count skips nothing, so b is read as ordinary text.
    QTest::newRow("\\bin with a negative count") << QByteArray("{\\rtf1 a\\bin-5 b}") << u"ab"_qs << false;
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1 \\fs99999999999999\\uc99999999999 \\u99999999999 x\\f-999999 y}") << u"\uFFFF"_qs
        << false;
    // The two cell edges lie 4294967294 twips apart, more than a 32-bit int can hold, so width
    // arithmetic has to cope with that.
    QTest::newRow("huge numbers in a table")
        << QByteArray("{\\rtf1 \\trowd\\trleft2147483647\\cellx2147483647\\cellx-2147483647\\pard\\intbl"
                      "\\li2147483647\\fi-2147483647 a\\cell b\\cell\\row}")
        << u"a\tb"_qs << false;
    // Without two hex digits only the \' is dropped: \'zz leaves zz and \'4 leaves 4.
    QTest::newRow("broken hex escapes") << QByteArray("{\\rtf1 a\\'zz b\\'4") << u"azz b4"_qs << true;
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << u"a"_qs << true;
    // The explicit length carries the array past the NUL in the middle, which is then dropped from
    // the text.
    QTest::newRow("NUL bytes") << QByteArray("{\\rtf1 a\0b}", 11) << u"ab"_qs << false;
    QTest::newRow("broken PNG is skipped")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0affff}b}") << u"ab"_qs
        << false;
    QTest::newRow("row without cells")
        << QByteArray("{\\rtf1 \\trowd\\row\\cell\\row a}") << u"\na"_qs << false;
    QTest::newRow("font table without names") << QByteArray("{\\rtf1{\\fonttbl\\f0\\f1}\\f1 a}") << u"a"_qs
                                              << false;
}

void TestDamage::damaged()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QFETCH(bool, warned);
    QTextDocument doc;
    const rtf::ReadResult result = rtf::readData(data, &doc);
    QVERIFY2(result.isValid(), qPrintable(result.errorString));
    QString text = rtf::plainText(&doc);
    // Rows ending in a paragraph and rows ending in a table close with different numbers of line
    // breaks, so these are cut before comparing. Leading ones stay, as "row without cells"
    // expects.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QCOMPARE(text, expected);
    QCOMPARE(!result.warnings.isEmpty(), warned);
}

void TestDamage::missingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTextDocument doc;
    const QString path = dir.filePath(QStringLiteral("missing.rtf"));
    const rtf::ReadResult result = rtf::readFile(path, &doc);
    QVERIFY(!result.isValid());
    QVERIFY(result.errorString.contains(path));
    // A folder exists but cannot be read as a file, so it must fail as well.
    const rtf::ReadResult folder = rtf::readFile(dir.path(), &doc);
    QVERIFY(!folder.isValid());
}

void TestDamage::failedReadEmptiesDocument()
{
    QTextDocument doc;
    QVERIFY(rtf::readData("{\\rtf1 first}", &doc).isValid());
    QVERIFY(rtf::pageLayout(&doc).isValid());
    // The failed read must clear what the first one stored, both text and page layout, or a caller
    // would show the old document under an error.
    QVERIFY(!rtf::readData("not rtf", &doc).isValid());
    QVERIFY(doc.isEmpty());
    QVERIFY(!rtf::pageLayout(&doc).isValid());
}

// A small PNG that claims 5000 x 5000 pixels, many times: decoded pictures stay within a budget.
void TestDamage::hugePictures()
{
    QImage big(5000, 5000, QImage::Format_Mono);
    big.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(big.save(&buffer, "PNG"));
    // A blank one-bit image packs very well, so the file size gives no hint of the 25 million
    // pixels behind it.
    QVERIFY(png.size() < 100000);
    QByteArray rtf = "{\\rtf1 a";
    for (int i = 0; i < 20; ++i)
        rtf += "{\\pict\\pngblip " + png.toHex() + "}";
    rtf += "b}";
    QTextDocument doc;
    const rtf::ReadResult result = rtf::readData(rtf, &doc);
    QVERIFY(result.isValid());
    // Many pictures are left out, yet the reader warns once and not once per picture.
    QCOMPARE(result.warnings.size(), 1);
    QVERIFY(result.warnings.front().contains(u"Pictures"_qs));
    int images = 0;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    QCOMPARE(images, 2); // 5000 x 5000 x 4 bytes fit twice in 256 MB
}

// Truncations and byte changes of the samples; the fuzz target goes much further.
void TestDamage::mutatedSamples()
{
    // The fixed seed gives the same changes in every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (const char *name : {"word-greek-1253.rtf", "lo-decree.rtf", "abiword-decree.rtf"}) {
        const QByteArray original = rtftest::readData(QString::fromLatin1(name));
        QVERIFY(!original.isEmpty());
        for (int i = 0; i < 60; ++i) {
            QByteArray data = original;
            // Of the 60 rounds per sample 20 cut the data; the other 40 overwrite up to eight
            // bytes, fewer when a position repeats or gets its old value.
            if (i % 3 == 0) {
                data.truncate(random.bounded(data.size()));
            } else {
                for (int k = 0; k < 8; ++k)
                    data[random.bounded(data.size())] = char(random.bounded(256));
            }
            QTextDocument doc;
            const rtf::ReadResult result = rtf::readData(data, &doc);
            // Either outcome is accepted, since the damage may hit anything; what counts is that
            // the read returns and that a failure explains itself.
            QVERIFY(result.isValid() || !result.errorString.isEmpty());
        }
    }
}

QTEST_MAIN(TestDamage)
#include "tst_damage.moc"
