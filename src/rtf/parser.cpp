#include "rtf/parser.h"

#include "rtf/codepage.h"

#include <QImage>
#include <QPageSize>

#include <algorithm>

namespace rtf {

namespace {

// Far deeper than any word processor writes; deeper groups share the innermost state.
constexpr size_t kMaxDepth = 512;

// "Arial Greek", "Times New Roman CE": Windows' names for a font in one charset.
struct CharsetSuffix { QLatin1StringView suffix; int codePage; };
const CharsetSuffix kSuffixes[] = {
    {QLatin1StringView(" Greek"), 1253}, {QLatin1StringView(" CE"), 1250},
    {QLatin1StringView(" Cyr"), 1251},   {QLatin1StringView(" Tur"), 1254},
    {QLatin1StringView(" Baltic"), 1257},
};

} // namespace

namespace {

// The document is its first group; what comes before it (a byte-order mark, blank lines) is not.
QByteArrayView fromFirstGroup(QByteArrayView data)
{
    const qsizetype start = data.indexOf('{');
    return start < 0 ? QByteArrayView() : data.sliced(start);
}

} // namespace

Parser::Parser(QByteArrayView data, QTextDocument *doc)
    : mLexer(fromFirstGroup(data)), mBuilder(doc, mTables)
{
    mStack.reserve(64);
    mStack.emplace_back();
}

void Parser::run()
{
    for (;;) {
        const Token t = mLexer.next();
        if (t.type == Token::End)
            break;
        if (t.type != Token::Text && t.type != Token::HexByte)
            flushBytes();
        const bool ignorable = mIgnorable;
        mIgnorable = false;
        switch (t.type) {
        case Token::GroupOpen:
            mSkip = 0;
            openGroup();
            break;
        case Token::GroupClose:
            mSkip = 0;
            if (mOverflow == 0 && mStack.size() <= 2) {
                // The document's group closes: the last paragraph ends in its state. Anything after
                // the group is not RTF.
                numberParagraph();
                mBuilder.finish(state().chr, state().para);
                return;
            }
            closeGroup();
            break;
        case Token::ControlWord: {
            const Kw kw = keyword(t.text);
            if (kw == Kw::Bin) {
                const QByteArrayView data = mLexer.takeBinary(t.hasParam ? t.param : 0);
                if (state().dest == Dest::Picture)
                    mPicture.binary.append(data);
                if (mSkip > 0)
                    --mSkip;
                break;
            }
            if (state().dest == Dest::Skip || consumeSkip())
                break;
            if (ignorable && kw != Kw::FldInst && kw != Kw::ShpPict && kw != Kw::Ud
                && kw != Kw::NestTableProps && kw != Kw::Pn) {
                setDestination(Dest::Skip);
                break;
            }
            controlWord(kw, t);
            break;
        }
        case Token::ControlSymbol:
            if (state().dest == Dest::Skip || consumeSkip())
                break;
            controlSymbol(t.symbol);
            break;
        case Token::HexByte: {
            if (state().dest == Dest::Skip || consumeSkip())
                break;
            const char byte = char(t.param);
            bytes(QByteArrayView(&byte, 1));
            break;
        }
        case Token::Text:
            if (state().dest != Dest::Skip)
                bytes(t.text);
            break;
        case Token::End:
            break;
        }
    }
    flushBytes();
    numberParagraph();
    if (mStack.size() > 1 || mOverflow > 0)
        mWarnings.append(QStringLiteral("The document ends before all its groups are closed; "
                                        "it may be truncated."));
    mBuilder.finish(state().chr, state().para);
}

void Parser::openGroup()
{
    if (mStack.size() >= kMaxDepth) {
        if (mOverflow++ == 0)
            mWarnings.append(QStringLiteral("Groups are nested more than %1 deep; the formatting of "
                                            "the deeper ones is ignored.").arg(kMaxDepth));
        return;
    }
    mStack.push_back(mStack.back());
    mStack.back().owner = false;
}

void Parser::closeGroup()
{
    if (mOverflow > 0) {
        --mOverflow;
        return;
    }
    if (mStack.size() <= 1)
        return;
    const State closed = mStack.back();
    mStack.pop_back();
    finishDestination(closed);
}

void Parser::finishDestination(const State &closed)
{
    if (closed.dest == Dest::FontTable && mFontPending)
        commitFont();
    if (!closed.owner)
        return;
    if (closed.dest == Dest::Picture)
        finishPicture();
    else if (closed.dest == Dest::PnProps)
        mParaPn = mPn;
}

void Parser::setDestination(Dest dest)
{
    State &s = state();
    s.dest = dest;
    s.owner = true;
}

bool Parser::consumeSkip()
{
    if (mSkip <= 0)
        return false;
    --mSkip;
    return true;
}

void Parser::beforeContent()
{
    if (!mSectionPending)
        return;
    mSectionPending = false;
    if (mSectionNewPage)
        mBuilder.pageBreak(state().chr, state().para);
}

void Parser::controlSymbol(char symbol)
{
    switch (symbol) {
    case '\\': case '{': case '}':
        bytes(QByteArrayView(&symbol, 1));
        break;
    case '~': emitChar(0x00A0); break;
    case '-': emitChar(0x00AD); break;
    case '_': emitChar(0x2011); break;
    case '\n':
    case '\t':
        controlWord(symbol == '\n' ? Kw::Par : Kw::Tab, Token{});
        break;
    case '*':
        mIgnorable = true;
        break;
    default:
        break; // \: index entries, \| formulas
    }
}

void Parser::bytes(QByteArrayView data)
{
    State &s = state();
    switch (s.dest) {
    case Dest::FontTable:
        for (char c : data) {
            if (c == ';')
                commitFont();
            else if (mFontPending)
                mFontName.append(c);
        }
        return;
    case Dest::ColorTable:
        for (char c : data) {
            if (c != ';')
                continue;
            mTables.colors.append(mColorSet ? QColor(mRed, mGreen, mBlue) : QColor());
            mRed = mGreen = mBlue = 0;
            mColorSet = false;
        }
        return;
    case Dest::Picture:
        mPicture.hex.append(data);
        return;
    case Dest::Text: case Dest::ListText: case Dest::FieldInst: case Dest::Title:
    case Dest::PnBefore: case Dest::PnAfter:
        break;
    default:
        return;
    }
    if (mSkip > 0) {
        const qsizetype n = std::min<qsizetype>(mSkip, data.size());
        data = data.sliced(n);
        mSkip -= int(n);
    }
    if (data.isEmpty() || (s.chr.hidden && s.dest != Dest::FieldInst))
        return;
    const int cp = codePage();
    if (!mPending.isEmpty() && cp != mPendingCodePage)
        flushBytes();
    mPendingCodePage = cp;
    mPending.append(data);
}

void Parser::flushBytes()
{
    if (mPending.isEmpty())
        return;
    QString text;
    decodeBytes(mPending, mPendingCodePage, text);
    mPending.clear();
    emitString(text);
}

void Parser::emitChar(char32_t c)
{
    flushBytes();
    const int cp = codePage();
    if ((cp == SymbolCodePage || cp == WingdingsCodePage) && c >= 0xF020 && c <= 0xF0FF) {
        // Word writes symbol-font glyphs as private-use characters U+F0xx.
        const auto b = static_cast<unsigned char>(c - 0xF000);
        c = cp == SymbolCodePage ? symbolToUnicode(b) : wingdingsToUnicode(b);
    }
    if (c == 0)
        return;
    emitString(QString::fromUcs4(&c, 1));
}

void Parser::emitString(const QString &text)
{
    State &s = state();
    switch (s.dest) {
    case Dest::Text:
    case Dest::ListText:
        if (s.chr.hidden)
            return;
        if (s.dest == Dest::ListText)
            (text.trimmed().isEmpty() ? mParaBlankMarker : mParaMarker) = true;
        beforeContent();
        mBuilder.addText(text, s.chr, s.para);
        break;
    case Dest::PnBefore:
        if (mPn.before.size() < 32)
            mPn.before += text;
        break;
    case Dest::PnAfter:
        if (mPn.after.size() < 32)
            mPn.after += text;
        break;
    case Dest::FieldInst:
        if (s.field >= 0)
            mFieldInst[s.field] += text;
        break;
    case Dest::Title:
        if (mTitle.size() < 1000)
            mTitle += text;
        break;
    default:
        break;
    }
}

int Parser::codePage() const
{
    const auto font = mTables.fonts.constFind(mStack.back().chr.font);
    if (font != mTables.fonts.constEnd() && font->codePage != 0)
        return font->codePage;
    return mAnsiCodePage;
}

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
    if (font.family.compare(QLatin1StringView("Symbol"), Qt::CaseInsensitive) == 0)
        font.codePage = SymbolCodePage;
    else if (font.family.startsWith(QLatin1StringView("Wingdings"), Qt::CaseInsensitive))
        font.codePage = WingdingsCodePage;
    else if (font.codePage == SymbolCodePage)
        font.codePage = 0; // another symbol font: no mapping of ours
    mTables.fonts.insert(mFontNumber, font);
}

void Parser::finishPicture()
{
    Picture pict = std::move(mPicture);
    mPicture = Picture();
    if (pict.kind == 0)
        return;
    const QByteArray data = pict.binary.isEmpty() ? QByteArray::fromHex(pict.hex) : pict.binary;
    QImage image;
    if (!image.loadFromData(data, pict.kind == 1 ? "PNG" : "JPEG") || image.isNull())
        return;
    // Shown size: the goal size in twips scaled by percent, else the picture's own pixels.
    auto shown = [](int goal, int scale, int own, int natural) {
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
    if (rest.startsWith(QLatin1StringView("\\l"))) {
        prefix = QStringLiteral("#");
        rest = rest.mid(2).trimmed();
    }
    QString target;
    if (rest.startsWith(QLatin1Char('"'))) {
        const qsizetype end = rest.indexOf(QLatin1Char('"'), 1);
        target = rest.mid(1, end < 0 ? -1 : end - 1);
    } else {
        target = rest.section(QLatin1Char(' '), 0, 0);
    }
    if (target.isEmpty())
        return;
    mTables.links.append(prefix + target);
    s.chr.link = int(mTables.links.size() - 1);
}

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

QPageLayout Parser::pageLayout() const
{
    auto sane = [](int v, int fallback) { return v >= 144 && v <= 31680 * 4 ? v : fallback; };
    int w = sane(mPage.width, 12240);
    int h = sane(mPage.height, 15840);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    if (w > h || (mPage.landscape && w == h)) {
        std::swap(w, h);
        orientation = QPageLayout::Landscape;
    }
    const QPageSize size(QSizeF(w / 20.0, h / 20.0), QPageSize::Point, QString(),
                         QPageSize::FuzzyMatch);
    // Margins that would leave no room for text fall back to RTF's defaults.
    auto margin = [](int v, int room, int fallback) {
        return v >= 0 && v < room / 2 ? v / 20.0 : std::min(fallback, room / 4) / 20.0;
    };
    const int across = orientation == QPageLayout::Portrait ? w : h;
    const int down = orientation == QPageLayout::Portrait ? h : w;
    const QMarginsF margins(margin(mPage.left, across, 1800), margin(mPage.top, down, 1440),
                            margin(mPage.right, across, 1800), margin(mPage.bottom, down, 1440));
    return QPageLayout(size, orientation, margins, QPageLayout::Point);
}

} // namespace rtf
