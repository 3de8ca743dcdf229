// Paragraph numbers that a writer left to the reader (\pn).
#include "rtf/parser.h"

namespace rtf {

// Called at the end of every paragraph: writes the number of a paragraph whose writer left it to
// \pn and wrote no marker (AbiWord). Numbers continue within a list (\ls) and level; without a
// list, a run of numbered paragraphs counts from its \pnstart.
void Parser::numberParagraph()
{
    const State &s = state();
    if (mParaPn.kind != Numbering::None && !mParaMarker) {
        QString marker = mParaPn.before;
        if (mParaPn.kind != Numbering::Bullet) {
            const qint64 key = (qint64(s.para.list) << 8) | (mParaPn.level & 0xff);
            const auto it = mListCounters.constFind(key);
            const bool restart = it == mListCounters.constEnd() || (s.para.list == 0 && !mPrevNumbered);
            const int n = restart ? mParaPn.start : *it;
            if (mListCounters.size() < 10000 || !restart)
                mListCounters.insert(key, n < 1000000 ? n + 1 : n);
            marker += numberText(n);
        }
        marker += mParaPn.after;
        if (!mParaBlankMarker)
            marker += QLatin1Char('\t');
        CharProps chr = s.chr;
        if (mParaPn.font >= 0)
            chr.font = mParaPn.font;
        mBuilder.prependToParagraph(marker, chr, s.para);
    }
    mPrevNumbered = mParaPn.kind != Numbering::None;
    mParaPn = Numbering();
    mParaMarker = mParaBlankMarker = false;
}

QString Parser::numberText(int n) const
{
    switch (mParaPn.kind) {
    case Numbering::UpperLetter:
    case Numbering::LowerLetter:
        if (n >= 1 && n <= 26 * 10) {
            const QChar letter(char16_t((mParaPn.kind == Numbering::UpperLetter ? 'A' : 'a') + (n - 1) % 26));
            return QString((n - 1) / 26 + 1, letter); // A ... Z, AA ... ZZ, as Word counts
        }
        break;
    case Numbering::UpperRoman:
    case Numbering::LowerRoman:
        if (n >= 1 && n < 4000) {
            static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
            static const char *const digits[] = {"M", "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX",
                                                 "V", "IV", "I"};
            QString roman;
            for (int i = 0, rest = n; i < 13; ++i) {
                for (; rest >= values[i]; rest -= values[i])
                    roman += QLatin1StringView(digits[i]);
            }
            return mParaPn.kind == Numbering::UpperRoman ? roman : roman.toLower();
        }
        break;
    default:
        break;
    }
    return QString::number(n);
}

} // namespace rtf
