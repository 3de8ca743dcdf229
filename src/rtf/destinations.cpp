// What the parser makes of finished destinations: fonts, pictures, hyperlinks, the page.
#include "rtf/parser.h"

#include "rtf/codepage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPageSize>

#include <algorithm>

namespace rtf {

namespace {

// "Arial Greek", "Times New Roman CE": Windows' names for a font in one charset.
struct CharsetSuffix { QLatin1StringView suffix; int codePage; };
// The leading space belongs to the suffix, so it is removed too and only a separate last word
// matches.
const CharsetSuffix kSuffixes[] = {
    {QLatin1StringView(" Greek"), 1253}, {QLatin1StringView(" CE"), 1250},
    {QLatin1StringView(" Cyr"), 1251},   {QLatin1StringView(" Tur"), 1254},
    {QLatin1StringView(" Baltic"), 1257},
};

} // namespace

// Stores the font being read, if there is one, so a repeated call does no harm. The code page
// comes from \cpg, else from a charset above 0, else from the name's suffix, and 0 stands for the
// document's own. "Arial Greek" without the first two becomes "Arial" with 1253.
void Parser::commitFont()
{
    if (!mFontPending)
        return;
    mFontPending = false;
    FontDef font;
    decodeBytes(mFontName, mFontCpg ? mFontCpg : mAnsiCodePage, font.family);
    font.family = font.family.trimmed();
    mFontName.clear();
    int suffixCodePage = 0;
    for (const CharsetSuffix &s : kSuffixes) {
        if (font.family.endsWith(s.suffix, Qt::CaseInsensitive)) {
            font.family.chop(s.suffix.size());
            suffixCodePage = s.codePage;
            break;
        }
    }
    if (mFontCpg > 0)
        font.codePage = mFontCpg;
    else if (mFontCharset > 0)
        font.codePage = codePageForCharset(mFontCharset);
    else
        font.codePage = suffixCodePage;
    // The name overrules what was found above, because the bytes of these fonts are glyph numbers,
    // whatever charset the entry claims.
    if (font.family.compare(QLatin1StringView("Symbol"), Qt::CaseInsensitive) == 0)
        font.codePage = SymbolCodePage;
    else if (font.family.startsWith(QLatin1StringView("Wingdings"), Qt::CaseInsensitive))
        font.codePage = WingdingsCodePage;
    else if (font.codePage == SymbolCodePage)
        font.codePage = 0; // another symbol font: no mapping of ours
    // A number defined twice keeps its last definition.
    mTables.fonts.insert(mFontNumber, font);
}

void Parser::finishPicture()
{
    // Taken out and reset at once, so that no early return below leaves old data behind.
    Picture pict = std::move(mPicture);
    mPicture = Picture();
    if (pict.kind == 0)
        return;
    QByteArray data = pict.binary.isEmpty() ? QByteArray::fromHex(pict.hex) : pict.binary;
    QBuffer buffer(&data);
    QImageReader reader(&buffer, pict.kind == 1 ? "PNG" : "JPEG");
    // A few kilobytes of PNG can claim a huge picture: decode only what the document's budget allows.
    const QSize size = reader.size();
    if (!size.isValid())
        return;
    // Four bytes a pixel, in 64 bits because the header may claim anything: 50000 x 50000 pixels
    // make 10,000,000,000 bytes, too many for an int.
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (bytes > mImageBudget) {
        if (!mImagesDropped) {
            mWarnings.append(QStringLiteral("Pictures larger than %1 MB in all are left out.")
                                 .arg(kImageBudget >> 20));
            mImagesDropped = true;
        }
        return;
    }
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // Charged only for pictures that were decoded; the budget is shared by the whole document.
    mImageBudget -= bytes;
    // Shown size: the goal size in twips scaled by percent, else the picture's own pixels.
    auto shown = [](int goal, int scale, int own, int natural) {
        // A goal of 1440 twips is 96 pixels, and 48 at a scale of 50. A scale of 0 or less counts
        // as 100.
        double v = goal > 0 ? goal / 15.0 : (own > 0 ? own : natural);
        if (scale > 0)
            v = v * scale / 100.0;
        return std::clamp(v, 1.0, 10000.0);
    };
    const double w = shown(pict.goalw, pict.scalex, pict.picw, image.width());
    const double h = shown(pict.goalh, pict.scaley, pict.pich, image.height());
    beforeContent();
    mBuilder.addImage(image, w, h, state().chr, state().para);
}

// Turns the field's instruction into a link on the current characters, which the result's text
// then carries. Anything but a hyperlink, or one without a target, changes nothing.
void Parser::readFieldLink()
{
    State &s = state();
    if (s.field < 0)
        return;
    const QString inst = mFieldInst[s.field].trimmed();
    if (!inst.startsWith(QLatin1StringView("HYPERLINK"), Qt::CaseInsensitive))
        return;
    QString rest = inst.mid(9).trimmed();
    QString prefix;
    // \l names a place within the document: HYPERLINK \l "part2" becomes "#part2".
    if (rest.startsWith(QLatin1StringView("\\l"))) {
        prefix = QStringLiteral("#");
        rest = rest.mid(2).trimmed();
    }
    QString target;
    if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype end = rest.indexOf(QLatin1Char('"'), 1);
        // Without a closing quote the target is all the rest.
        target = rest.mid(1, end < 0 ? -1 : end - 1);
    } else {
        target = rest.section(QLatin1Char(' '), 0, 0);
    }
    if (target.isEmpty())
        return;
    mTables.links.append(prefix + target);
    s.chr.link = int(mTables.links.size() - 1);
}

QPageLayout Parser::pageLayout() const
{
    // Accepts 0.1 to 88 inches; anything else becomes Letter, 8.5 by 11 inches.
    auto sane = [](int v, int fallback) { return v >= 144 && v <= 31680 * 4 ? v : fallback; };
    int w = sane(mPage.width, 12240);
    int h = sane(mPage.height, 15840);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // QPageLayout wants the size upright and the turn separately: 16838 x 11906 becomes 595.3 x
    // 841.9 points, Landscape.
    if (w > h || (mPage.landscape && w == h)) {
        std::swap(w, h);
        orientation = QPageLayout::Landscape;
    }
    const QPageSize size(QSizeF(w / 20.0, h / 20.0), QPageSize::Point, QString(),
                         QPageSize::FuzzyMatch);
    // Margins that would leave no room for text fall back to RTF's defaults.
    auto margin = [](int v, int room, int fallback) {
        // Each margin must stay below half the side: 7000 on a width of 12240 is refused and
        // becomes 1800, or 90 points.
        return v >= 0 && v < room / 2 ? v / 20.0 : std::min(fallback, room / 4) / 20.0;
    };
    const int across = orientation == QPageLayout::Portrait ? w : h;
    const int down = orientation == QPageLayout::Portrait ? h : w;
    const QMarginsF margins(margin(mPage.left, across, 1800), margin(mPage.top, down, 1440),
                            margin(mPage.right, across, 1800), margin(mPage.bottom, down, 1440));
    return QPageLayout(size, orientation, margins, QPageLayout::Point);
}

} // namespace rtf
