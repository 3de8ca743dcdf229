// urbix-bench-rtf [SIZE_KB] [RUNS]
// Builds a Greek decree of about SIZE_KB kilobytes (default 1024) in the layout Word writes (code-page
// bytes, \u escapes, bold headings, list markers, ruled tables, a field) and times reading it into a
// fresh QTextDocument RUNS times (default 15); then the same for a document of one long table.
// Prints the size, the median and the fastest run of each.

#include "rtf/reader.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Gives one numbered article as an RTF fragment. Its braces balance and its paragraphs reset
// themselves with \pard, so fragments can be joined in a row; the caller supplies the header and
// the closing brace.
QByteArray article(int n)
{
    const QByteArray num = QByteArray::number(n);
    return "\\pard\\plain \\s1\\qc\\sb240\\sa120\\keepn\\outlinelevel0 \\b\\fs28\\lang1032 {\\'c1\\'f1\\'e8\\'f1\\'ef "
           + num + "}{\\par }"
           "\\pard\\plain \\qj\\fi567\\sa120\\sl360\\slmult1 \\fs24\\lang1032 {\\'d3\\'f4\\'e1 \\'ef\\'e9\\'ea"
           "\\'ef\\'e4\\'ef\\'ec\\'e9\\'ea\\'dc \\'f4\\'e5\\'f4\\'f1\\'dc\\'e3\\'f9\\'ed\\'e1 \\'f4\\'e7\\'f2 "
           "\\'f0\\'e5\\'f1\\'e9\\'ef\\'f7\\'de\\'f2 \\'e5\\'f0\\'e9\\'f4\\'f1\\'dd\\'f0\\'ef\\'ed\\'f4\\'e1\\'e9 "
           "\\'ef\\'e9 \\'e5\\'be\\'de\\'f2 \\'f7\\'f1\\'de\\'f3\\'e5\\'e9\\'f2 }{\\b \\u922\\'3f\\u945\\'3f"
           "\\u964\\'3f\\u959\\'3f\\u953\\'3f\\u954\\'3f\\u943\\'3f\\u945\\'3f}{ \\'ea\\'e1\\'e9 "
           "{\\i \\'e3\\'f1\\'e1\\'f6\\'e5\\'df\\'e1} \\'dd\\'f9\\'f2 500 \\'f4.\\'ec. "
           "{\\field{\\*\\fldinst HYPERLINK \"http://www.et.gr/\"}{\\fldrslt {\\ul\\cf2 \\'d6\\'c5\\'CA}}}.}{\\par }"
           "{\\listtext\\pard\\plain \\f0\\fs24 1.\\tab}\\pard \\qj\\fi-360\\li720\\sa60\\ls1 {\\'CA\\'e1\\'f4"
           "\\'ef\\'e9\\'ea\\'df\\'e1 \\'ea\\'e1\\'e9 \\'be\\'e5\\'ed\\'de\\'ed\\'e5\\'f2.}{\\par }"
           "{\\listtext\\pard\\plain \\f0\\fs24 2.\\tab}\\pard \\qj\\fi-360\\li720\\sa60\\ls1 {\\'C5\\'ec\\'f0"
           "\\'ef\\'f1\\'e9\\'ea\\'dc \\'ea\\'e1\\'f4\\'e1\\'f3\\'f4\\'de\\'ec\\'e1\\'f4\\'e1.}{\\par }";
}

QByteArray table()
{
    QByteArray rowdef = "\\trowd\\trgaph108\\trleft-108";
    // \cellx gives a cell's right edge, not its width: 1800 then 4000 makes the second cell 2200
    // twips wide.
    for (int x : {1800, 4000, 5600, 7600})
        rowdef += "\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 "
                  "\\clbrdrr\\brdrs\\brdrw10 \\cellx" + QByteArray::number(x);
    QByteArray t;
    for (int r = 0; r < 4; ++r) {
        t += rowdef;
        // One text for each \cellx above; the two lists must keep the same length.
        for (const char *cell : {"\\'c1", "0,8", "60%", "11,00 \\'ec."})
            t += QByteArray("\\pard\\qc\\intbl {") + cell + "\\cell }";
        // The row definition is repeated before \row, inside a group.
        t += "\\pard\\intbl {" + rowdef + "\\row }";
    }
    return t;
}

// Stops at the first article that reaches the size, so the result may exceed it by up to an
// article and a table.
QByteArray decree(int kilobytes)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1253\\uc1\\deff0{\\fonttbl{\\f0\\froman\\fcharset161\\fprq2 "
                     "Times New Roman;}{\\f1\\fswiss\\fcharset161\\fprq2 Arial;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
                     "{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'02\\'00.;}}\\listid1}}"
                     "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\\sectd ";
    // The widening to qsizetype comes before the product, which would overflow a 32-bit int from
    // 2097152 kilobytes on.
    for (int n = 1; rtf.size() < qsizetype(kilobytes) * 1024; ++n) {
        rtf += article(n);
        if (n % 5 == 0)
            rtf += table();
    }
    // Closes the group opened by {\rtf1 in the header.
    return rtf + "}";
}

// One ruled table of four columns, as a long list of blocks and their terms would be.
QByteArray bigTable(int kilobytes)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1253\\deff0{\\fonttbl{\\f0\\fcharset161 Arial;}}";
    // No paragraph stands between the rows, which keeps them one table.
    for (int n = 1; rtf.size() < qsizetype(kilobytes) * 1024; ++n) {
        rtf += "\\trowd";
        for (int x : {1500, 3000, 4500, 6000})
            rtf += "\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 "
                   "\\clbrdrr\\brdrs\\brdrw10 \\cellx" + QByteArray::number(x);
        // The closing space matters: without it the row number would be read as the parameter of
        // \intbl, as in \intbl1.
        rtf += "\\pard\\intbl ";
        rtf += QByteArray::number(n) + "\\cell \\'c1\\'e8\\'de\\'ed\\'e1\\cell 0,8\\cell 60%\\cell\\row\n";
    }
    return rtf + "}";
}

struct Timing
{
    qsizetype bytes = 0;
    qsizetype characters = 0;
    double median = 0, fastest = 0;
};

// Needs at least one run, since the middle and first times are read unguarded. The first failed
// read ends it with false, leaving the sizes and times in timing unset.
bool measure(const QByteArray &data, int runs, Timing &timing)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        // Made before the timer starts and destroyed after the time is taken, so neither cost is
        // counted.
        QTextDocument doc;
        QElapsedTimer timer;
        timer.start();
        const rtf::ReadResult result = rtf::readData(data, &doc);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (!result.isValid()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(result.errorString));
            return false;
        }
        timing.characters = doc.characterCount();
    }
    std::sort(ms.begin(), ms.end());
    timing.bytes = data.size();
    // For an even count this is the upper middle: 4 runs give index 2, the third fastest; 15 give
    // index 7.
    timing.median = ms[ms.size() / 2];
    timing.fastest = ms.front();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // QTextDocument relies on the fonts of the GUI application, so this object comes first.
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is no number, which becomes 1 here, not the default.
    const int kilobytes = argc > 1 ? std::max(1, atoi(argv[1])) : 1024;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    // Both documents are built in full before any timing begins.
    const struct { const char *name; QByteArray data; } cases[] = {
        {"decree", decree(kilobytes)},
        {"one table", bigTable(kilobytes)},
    };
    for (const auto &c : cases) {
        Timing t;
        if (!measure(c.data, runs, t))
            return 1;
        std::printf("%-9s %lld bytes, %lld characters read; %d runs: median %.1f ms, fastest %.1f ms\n",
                    c.name, static_cast<long long>(t.bytes), static_cast<long long>(t.characters), runs,
                    t.median, t.fastest);
    }
    return 0;
}
