// Decoding of code pages and symbol fonts, checked against the published tables.
#include "rtf/codepage.h"

#include <QTest>

// A test slot runs once for each row of the _data slot that shares its name. The rows hold plain
// ints, so a failed comparison prints numbers.
class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void charset_data();
    void charset();
    void symbolFont_data();
    void symbolFont();
};

// A row is a code page, one byte and the UTF-16 unit expected. The same letter sits at different
// bytes: alpha is 0xE1 in page 1253, 0x98 in 737 and 0xD6 in 869.
void TestCodePage::decode_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");

    QTest::newRow("1253 alpha") << 1253 << 0xE1 << 0x03B1;
    QTest::newRow("1253 Alpha tonos") << 1253 << 0xA2 << 0x0386;
    QTest::newRow("1253 final sigma") << 1253 << 0xF2 << 0x03C2;
    QTest::newRow("1253 omega tonos") << 1253 << 0xFE << 0x03CE;
    // A byte without a character must still yield one unit, the replacement character U+FFFD, and
    // not vanish from the text.
    QTest::newRow("1253 undefined") << 1253 << 0xAA << 0xFFFD;
    QTest::newRow("1253 euro") << 1253 << 0x80 << 0x20AC;
    QTest::newRow("1252 euro") << 1252 << 0x80 << 0x20AC;
    QTest::newRow("1252 e acute") << 1252 << 0xE9 << 0x00E9;
    QTest::newRow("1252 left quote") << 1252 << 0x93 << 0x201C;
    QTest::newRow("1250 s caron") << 1250 << 0x9A << 0x0161;
    QTest::newRow("1251 A") << 1251 << 0xC0 << 0x0410;
    QTest::newRow("1254 g breve") << 1254 << 0xF0 << 0x011F;
    QTest::newRow("1255 alef") << 1255 << 0xE0 << 0x05D0;
    QTest::newRow("1256 alef") << 1256 << 0xC7 << 0x0627;
    QTest::newRow("1257 a ogonek") << 1257 << 0xE0 << 0x0105;
    QTest::newRow("1258 dong") << 1258 << 0xFE << 0x20AB;
    QTest::newRow("437 box") << 437 << 0xC9 << 0x2554;
    QTest::newRow("737 alpha") << 737 << 0x98 << 0x03B1;
    QTest::newRow("737 Omega") << 737 << 0x97 << 0x03A9;
    QTest::newRow("850 a grave") << 850 << 0x85 << 0x00E0;
    QTest::newRow("869 alpha") << 869 << 0xD6 << 0x03B1;
    QTest::newRow("Mac Roman bullet") << 10000 << 0xA5 << 0x2022;
    QTest::newRow("Mac Greek alpha") << 10006 << 0xE1 << 0x03B1;
    QTest::newRow("ASCII in any page") << 1253 << 0x41 << 0x0041;
    // Page 4711 has no table, so 0xE9 must decode as it does in the 1252 row above.
    QTest::newRow("unknown page falls back to 1252") << 4711 << 0xE9 << 0x00E9;
}

void TestCodePage::decode()
{
    QFETCH(int, codePage);
    QFETCH(int, byte);
    QFETCH(int, unicode);
    // Without this check the fallback could hide a lost table: 0x80 is the euro in both 1253 and
    // 1252, so that row would pass either way. Page 4711 is exempt because it tests the fallback.
    QVERIFY(codePage == 4711 || rtf::hasOwnTable(codePage));
    // Where char is signed, 0xE1 becomes negative here, but the bits that the decoder receives are
    // the same.
    const char b = char(byte);
    QString out;
    rtf::decodeBytes(QByteArrayView(&b, 1), codePage, out);
    // Checked before at(0), which needs at least one character.
    QCOMPARE(out.size(), 1);
    QCOMPARE(int(out.at(0).unicode()), unicode);
}

// An expected page of 0 means that the charset names no page of its own and the document's page
// applies. An unknown charset such as 99 gives 0 too.
void TestCodePage::charset_data()
{
    QTest::addColumn<int>("charset");
    QTest::addColumn<int>("codePage");
    QTest::newRow("ANSI means the document's page") << 0 << 0;
    QTest::newRow("DEFAULT") << 1 << 0;
    QTest::newRow("Symbol") << 2 << int(rtf::SymbolCodePage);
    QTest::newRow("Mac") << 77 << 10000;
    QTest::newRow("Greek") << 161 << 1253;
    QTest::newRow("Turkish") << 162 << 1254;
    QTest::newRow("East European") << 238 << 1250;
    QTest::newRow("Cyrillic") << 204 << 1251;
    QTest::newRow("Baltic") << 186 << 1257;
    QTest::newRow("OEM") << 255 << 850;
    QTest::newRow("unknown") << 99 << 0;
}

void TestCodePage::charset()
{
    QFETCH(int, charset);
    QFETCH(int, codePage);
    QCOMPARE(rtf::codePageForCharset(charset), codePage);
}

// Symbol fonts put Greek letters on Latin keys, so 'a' must become alpha, while digits keep their
// own codes and a byte without a glyph gives U+FFFD.
void TestCodePage::symbolFont_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    // The cast gives the value the int type that its column declares.
    QTest::newRow("a is alpha") << int('a') << 0x03B1;
    QTest::newRow("W is Omega") << int('W') << 0x03A9;
    QTest::newRow("V is final sigma") << int('V') << 0x03C2;
    QTest::newRow("bullet") << 0xB7 << 0x2022;
    QTest::newRow("degree") << 0xB0 << 0x00B0;
    QTest::newRow("less or equal") << 0xA3 << 0x2264;
    QTest::newRow("right arrow") << 0xAE << 0x2192;
    QTest::newRow("for all") << 0x22 << 0x2200;
    QTest::newRow("digit") << int('7') << int('7');
    QTest::newRow("no glyph") << 0x80 << 0xFFFD;
}

void TestCodePage::symbolFont()
{
    QFETCH(int, byte);
    QFETCH(int, unicode);
    // The value is narrowed to unsigned char, so that bytes from 0x80 up, such as 0xB7, stay
    // positive.
    QCOMPARE(int(rtf::symbolToUnicode(static_cast<unsigned char>(byte))), unicode);
}

// No application object is created, so the code tested here must not depend on one.
QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
