// The text the reader takes from RTF: code pages, Unicode and its fallbacks, special characters,
// destinations that hold no body text, fields, list markers, tables as text.
#include "rtftest.h"

#include <QTest>

using rtftest::document;
using rtftest::plain;

// Two table-driven tests share one check: feed RTF bytes in, flatten the result with plain() and
// compare the whole string. Qt pairs a slot with the _data slot of the same name and runs it once
// per row, so a new case needs just a row with a unique, telling name.
class TestText : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void codePages_data();
    void codePages();
};

void TestText::text_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // Unicode and the \uc fallbacks that follow it.
    QTest::newRow("\\u with \\'3f fallback") << QByteArray("\\u945\\'3f\\u946\\'3f") << u"αβ"_qs;
    QTest::newRow("\\u with literal fallback") << QByteArray("\\u945?\\u946?") << u"αβ"_qs;
    QTest::newRow("\\uc0 has no fallback") << QByteArray("\\uc0\\u945\\u946 x") << u"αβx"_qs;
    QTest::newRow("\\uc2 with hex fallbacks") << QByteArray("\\uc2\\u945\\'e1\\'e1 b") << u"α b"_qs;
    // The space after 945 ends the control word and is not counted. The two fallback characters
    // are a and b, so the next space and c remain.
    QTest::newRow("\\uc2 with literal fallback") << QByteArray("\\uc2\\u945 ab c") << u"α c"_qs;
    QTest::newRow("negative values, surrogate pair")
        << QByteArray("\\u-10179?\\u-8704?") << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("negative value, BMP") << QByteArray("\\u-1?") << u"\uFFFF"_qs;
    // The closing brace restores the count of 1. Inside the group xx is dropped for alpha; outside
    // it just y is dropped for beta.
    QTest::newRow("\\uc is scoped to its group") << QByteArray("{\\uc2 \\u945 xx}\\u946 y") << u"αβ"_qs;
    // Three fallback characters are due, but the brace cancels the rest of the count, so both b
    // and c survive.
    QTest::newRow("skipping stops at a group end") << QByteArray("\\uc3\\u945{b}c") << u"αbc"_qs;
    QTest::newRow("a control word counts as one") << QByteArray("\\u945\\emdash x") << u"αx"_qs;
    QTest::newRow("\\bin counts as one") << QByteArray("\\u945\\bin2 ??x") << u"αx"_qs;

    // Special characters and escapes.
    QTest::newRow("symbol words")
        << QByteArray("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote")
        << u"—–•‘’“”"_qs;
    // \_ gives U+2011, while the optional hyphen \- leaves nothing in the text.
    QTest::newRow("non-breaking hyphen, soft hyphen") << QByteArray("a\\_b\\-c") << u"a\u2011bc"_qs;
    QTest::newRow("non-breaking space") << QByteArray("a\\~b") << u"a b"_qs;
    QTest::newRow("escaped braces and backslash") << QByteArray("\\\\ \\{ \\}") << u"\\ { }"_qs;
    QTest::newRow("file line breaks are no text") << QByteArray("on\r\ne") << u"one"_qs;
    QTest::newRow("unknown words are ignored") << QByteArray("\\foo12 \\bar text") << u"text"_qs;

    // Paragraphs.
    QTest::newRow("par, line, tab") << QByteArray("one\\par two\\line three\\tab four")
                                   << u"one\ntwo\nthree\tfour"_qs;
    // The C++ literal holds a backslash followed by a real line feed, which RTF reads as \par. A
    // bare line break, as in the row about file line breaks, gives nothing.
    QTest::newRow("backslash newline is a paragraph") << QByteArray("one\\\ntwo") << u"one\ntwo"_qs;
    QTest::newRow("page break") << QByteArray("a\\page b") << u"a\nb"_qs;
    QTest::newRow("section break") << QByteArray("a\\sect\\sectd\\sbknone b") << u"a\nb"_qs;

    // Destinations that hold no body text.
    QTest::newRow("skipped destinations")
        << QByteArray("{\\*\\unknowndest x}{\\stylesheet{\\s1 Heading;}}{\\info{\\author me}}"
                      "{\\header head}{\\footerr foot}{\\footnote note}{\\*\\themedata 0102}"
                      "{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'02\\'00.;}}}}"
                      "{\\*\\revtbl{Unknown;}}{\\*\\bkmkstart mark}{\\nonshppict{\\pict\\wmetafile8 0100}}"
                      "{\\*\\annotation note}{\\*\\atnid X}visible")
        << u"visible"_qs;
    // The \chftn in the body becomes the number 1. The second \chftn sits inside the skipped
    // footnote and must not print again.
    QTest::newRow("footnote reference kept, footnote not")
        << QByteArray("text{\\super\\chftn{\\footnote{\\super\\chftn} The note.}} more")
        << u"text1 more"_qs;
    // Hiding ends in two ways here: by the end of the group for the first run and by \v0 for the
    // second.
    QTest::newRow("hidden text") << QByteArray("a{\\v hidden}b\\v c\\v0 d") << u"abd"_qs;
    QTest::newRow("deleted revision") << QByteArray("a{\\deleted x}b") << u"ab"_qs;
    // The four bytes }}{{ are data. Parsed as braces they would close the document before b.
    QTest::newRow("\\bin data is skipped by count") << QByteArray("a\\bin4 }}{{b") << u"ab"_qs;
    // Even while skipping a group the reader must honour the \bin count: the first two closing
    // braces are data and the third ends the group.
    QTest::newRow("\\bin in a skipped group") << QByteArray("{\\*\\x\\bin2 }}}b") << u"b"_qs;
    QTest::newRow("\\upr prefers its Unicode half")
        << QByteArray("{\\upr{ansi text}{\\*\\ud{\\u945?}}}") << u"α"_qs;
    // The first closing brace ends the document group, so b and the second \rtf1 group are
    // ignored.
    QTest::newRow("text after the document") << QByteArray("a}b{\\rtf1 c") << u"a"_qs;

    // Fields, lists, symbol fonts.
    QTest::newRow("field result, not instruction")
        << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"http://x.gr/\"}{\\fldrslt link}}") << u"link"_qs;
    QTest::newRow("nested fields")
        << QByteArray("{\\field{\\*\\fldinst A}{\\fldrslt x{\\field{\\*\\fldinst B}{\\fldrslt y}}z}}")
        << u"xyz"_qs;
    QTest::newRow("listtext markers")
        << QByteArray("{\\listtext\\pard\\plain 1.\\tab}\\pard\\ls1 one\\par"
                      "{\\listtext\\pard\\plain 2.\\tab}\\pard\\ls1 two")
        << u"1.\tone\n2.\ttwo"_qs;
    // The first paragraph brings its marker ready made in \pntext, so its \pn adds nothing. The
    // second has just \pn, and there the reader builds the marker from \pntxtb and a tab.
    QTest::newRow("pntext markers, pn skipped")
        << QByteArray("{\\pntext\\f1 a)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta )}}item\\par"
                      "{\\pn\\pnlvlblt{\\pntxtb x}}next")
        << u"a)\titem\nx\tnext"_qs;
    // A repeated \pnstart1 does not restart the count: the second paragraph gets 2. The plain
    // paragraph after \pard ends the list, so the last one starts at 1 again.
    QTest::newRow("\\pn numbers counted by the reader")
        << QByteArray("{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}one\\par"
                      "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}two\\par\\pard after\\par"
                      "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}three")
        << u"1.\tone\n2.\ttwo\nafter\n1.\tthree"_qs;
    QTest::newRow("\\pn with a written marker is not numbered again")
        << QByteArray("{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}one") << u"1.\tone"_qs;
    // The count runs on although the number style changes. \pnstart3 gives c for the first
    // paragraph, and the second is number 4, written IV between its before and after texts.
    QTest::newRow("\\pn letters and roman numbers")
        << QByteArray("{\\pn\\pnlvlbody\\pnlcltr\\pnstart3{\\pntxta )}}x\\par"
                      "{\\pn\\pnlvlbody\\pnucrm{\\pntxtb (}{\\pntxta )}}y")
        << u"c)\tx\n(IV)\ty"_qs;
    QTest::newRow("\\pn bullet in the Symbol font")
        << QByteArray("{\\pn\\pnlvlblt\\pnf2{\\pntxtb \\'b7}}item") << u"•\titem"_qs;
    // Here \ls1 ties the two items together, so the count goes on to 2 across the paragraph
    // between them. A \listtext that holds just a tab does not count as a written marker.
    QTest::newRow("\\pn numbers continue within a list")
        << QByteArray("{\\listtext\\tab}\\ls1{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}a\\par"
                      "\\pard mid\\par{\\listtext\\tab}\\ls1{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}b")
        << u"1.\ta\nmid\n2.\tb"_qs;
    QTest::newRow("Symbol font bytes") << QByteArray("{\\f2 \\'61\\'57\\'b7}") << u"αΩ•"_qs;
    // Symbol characters can come as private-use codes whose low byte is the font's own code. -3913
    // + 65536 = 0xF0B7 gives byte B7, the bullet; 61537 = 0xF061 gives byte 61, alpha.
    QTest::newRow("Symbol font private-use characters")
        << QByteArray("{\\f2\\u-3913\\'b7\\u61537?}") << u"•α"_qs;
    QTest::newRow("Symbol field result")
        << QByteArray("{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 12}{\\fldrslt\\f2 \\'b7}}")
        << u"•"_qs;

    // Tables as text.
    QTest::newRow("table")
        << QByteArray("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard after")
        << u"a\tb\nc\td\nafter"_qs;
    QTest::newRow("\\cell without \\intbl") << QByteArray("\\trowd\\cellx1000 a\\cell\\row") << u"a"_qs;
    // The \pard inside the marker group must not take the paragraph out of the table, since its
    // effect ends with the group.
    QTest::newRow("list marker inside a cell keeps the table")
        << QByteArray("\\trowd\\cellx1000\\cellx2000\\pard\\intbl{\\listtext\\pard\\plain 1.\\tab}a\\cell"
                      " b\\cell\\row")
        << u"1.\ta\tb"_qs;
    // In the flattened text the paragraph break after outer becomes a space, the nested cells end
    // in tabs and the nested row ends in a space. The \par in \nonesttables is meant for readers
    // without nested tables and must add nothing.
    QTest::newRow("nested table read as lines of the outer cell")
        << QByteArray("\\trowd\\cellx4000\\cellx6000\\pard\\intbl outer\\par"
                      "\\pard\\intbl\\itap2 x\\nestcell y\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
                      "\\pard\\intbl\\itap1 end\\cell z\\cell\\trowd\\cellx4000\\cellx6000\\row")
        << u"outer x\ty\t end\tz"_qs;
    QTest::newRow("paragraph between tables")
        << QByteArray("\\trowd\\cellx1000\\pard\\intbl a\\cell\\row\\pard mid\\par"
                      "\\trowd\\cellx1000\\pard\\intbl b\\cell\\row")
        << u"a\nmid\nb"_qs;
}

void TestText::text()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QCOMPARE(plain(document(body)), expected);
}

// Rows hold complete documents, because the header decides the code page. The second argument of
// document() is the \ansicpg value; rows that need another header spell it out.
void TestText::codePages_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // Font 1 has no code page of its own here, so 1253 from the header applies. The upper-case DE
    // checks that hex digits work in either case.
    QTest::newRow("\\ansicpg1253, ANSI font")
        << document("\\f1 \\'c1\\'e8\\'DE\\'ed\\'e1", 1253) << u"Αθήνα"_qs;
    QTest::newRow("\\ansicpg1253, default font") << document("\\'e1\\'e2", 1253) << u"αβ"_qs;
    // The font's charset 161 means Windows Greek, and it beats the document's 1252 for the same
    // bytes.
    QTest::newRow("\\ansicpg1252, \\fcharset161 font")
        << document("\\f0 \\'c1\\'e8\\'de\\'ed\\'e1", 1252) << u"Αθήνα"_qs;
    QTest::newRow("\\ansicpg1252, ANSI font") << document("\\f1 \\'e9", 1252) << u"é"_qs;
    // Bytes must be decoded per font run: E1 and E2 are Greek in font 0, E9 is Western in font 1,
    // and leaving the inner group brings font 0 back.
    QTest::newRow("font change inside a word")
        << document("\\f0 \\'e1{\\f1 \\'e9}\\'e2", 1252) << u"αéβ"_qs;
    QTest::newRow("8-bit bytes written as they are")
        << document("\\f0 \xc1\xe8\xde\xed\xe1", 1252) << u"Αθήνα"_qs;
    QTest::newRow("no \\ansicpg: Windows-1252")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\'e9}") << u"é"_qs;
    // Three sources disagree here: \ansicpg1252, \fcharset0 and \cpg1253. Byte E1 becomes alpha
    // only if \cpg is used.
    QTest::newRow("\\cpg of the font wins")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0\\cpg1253 Arial;}}\\f0 \\'e1}")
        << u"α"_qs;
    // With no charset or \cpg given, the "Greek" at the end of the font name is what selects 1253.
    QTest::newRow("Windows' Greek font name")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial Greek;}}\\f0 \\'e1}") << u"α"_qs;
    QTest::newRow("\\mac") << QByteArray("{\\rtf1\\mac \\'a5\\'8e}") << u"•é"_qs;
    QTest::newRow("\\pc") << QByteArray("{\\rtf1\\pc \\'82}") << u"é"_qs;
    QTest::newRow("Greek DOS 737 font")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg737 Courier;}}\\f0 \\'98\\'99}") << u"αβ"_qs;
    QTest::newRow("TextEdit (Cocoa)")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0"
                      "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\n{\\colortbl;\\red255\\green255\\blue255;}\n"
                      "{\\*\\expandedcolortbl;;}\n\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520"
                      "\\viewh8400\\viewkind0\n\\pard\\tx566\\tx1133\\pardirnatural\\partightenfactor0\n\n"
                      "\\f0\\fs24 \\cf0 \\uc0\\u913 \\u952 \\u942 \\u957 \\u945 \\\n\\'e9t\\'e9}")
        << u"Αθήνα\nété"_qs;
    QTest::newRow("WordPad")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1253\\deff0\\nouicompat\\deflang1032{\\fonttbl{\\f0\\fnil"
                      "\\fcharset161 Calibri;}}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
                      "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang8 \\'c1\\'e8\\'de\\'ed\\'e1\\par\r\n}\r\n")
        << u"Αθήνα"_qs;
    // Byte C0 is the Cyrillic capital A in code page 1251, the one for charset 204. In 1252 it
    // would be an accented Latin A, so the expected letter is not the Latin one it resembles.
    QTest::newRow("Cyrillic font")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'c0}")
        << u"А"_qs;
}

void TestText::codePages()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(plain(rtf), expected);
}

// The generated main() runs the slots. The moc file is included because the Q_OBJECT class is
// declared in this .cpp and not in a header.
QTEST_MAIN(TestText)
#include "tst_text.moc"
