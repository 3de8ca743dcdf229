/*
 * Drives the reading of a document: run() pulls tokens from the lexer and keeps a stack with one
 * state per open group, whose destination decides what happens to the text inside. Document text
 * passes from bytes() into mPending, is decoded by flushBytes() and reaches the builder through
 * emitString(), while characters already known as Unicode enter at emitChar(). Pending bytes must
 * be flushed before anything changes the state they were read in.
 */
#include "rtf/parser.h"

#include "rtf/codepage.h"

#include <algorithm>

namespace rtf {

namespace {

// Far deeper than any word processor writes; deeper groups share the innermost state.
constexpr size_t kMaxDepth = 512;

// The document is its first group; what comes before it (a byte-order mark, blank lines) is not.
QByteArrayView fromFirstGroup(QByteArrayView data)
{
    // Input without a brace gives an empty view, so the lexer reports End at once.
    const qsizetype start = data.indexOf('{');
    return start < 0 ? QByteArrayView() : data.sliced(start);
}

} // namespace

Parser::Parser(QByteArrayView data, QTextDocument *doc)
    : mLexer(fromFirstGroup(data)), mBuilder(doc, mTables)
{
    mStack.reserve(64);
    // The root state lies below the document's own group and is never popped, so the stack is
    // never empty.
    mStack.emplace_back();
}

void Parser::run()
{
    for (;;) {
        const Token t = mLexer.next();
        if (t.type == Token::End)
            break;
        // Text and hex bytes in a row stay together, so a double-byte character written as two
        // \'hh escapes is decoded whole.
        if (t.type != Token::Text && t.type != Token::HexByte)
            flushBytes();
        // The mark left by \* holds for the very next token only.
        const bool ignorable = mIgnorable;
        mIgnorable = false;
        switch (t.type) {
        case Token::GroupOpen:
            // A group boundary ends the skipping, whatever count is left.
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
                // The bytes are taken even in a skipped group, since braces or backslashes among
                // them would otherwise be read as syntax.
                const QByteArrayView data = mLexer.takeBinary(t.hasParam ? t.param : 0);
                if (state().dest == Dest::Picture)
                    mPicture.binary.append(data);
                if (mSkip > 0)
                    --mSkip;
                break;
            }
            if (state().dest == Dest::Skip || consumeSkip())
                break;
            // A word marked with \* sends its whole group to Skip, unless it is one of these
            // destinations.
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
            // No consumeSkip() here: bytes() drops skipped text byte by byte, so with a count of
            // 1, "?abc" keeps "abc".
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
        // The excess groups are counted so that their closing braces don't pop states belonging to
        // outer groups.
        if (mOverflow++ == 0)
            mWarnings.append(QStringLiteral("Groups are nested more than %1 deep; the formatting of "
                                            "the deeper ones is ignored.").arg(kMaxDepth));
        return;
    }
    mStack.push_back(mStack.back());
    // The copy inherits the destination but doesn't own it, so only the group that set it will
    // finish it.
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
    // This comes before the owner check because a font's entry may sit in a nested group, which
    // merely inherits the destination, and may lack its closing semicolon.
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

// Tells whether the token must be dropped; a control word, symbol or hex byte uses up one from the
// count.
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
    // The page break waits for content, and clearing the flag first makes it happen once.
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
    // No-break space, soft hyphen and non-breaking hyphen are given as Unicode and need no
    // decoding.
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
            // An entry without components is still appended, as an invalid QColor, so later ones
            // keep their index: a leading semicolon fills index 0.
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
        // With 3 to skip and 2 bytes here, both go and 1 is left for the next token.
        const qsizetype n = std::min<qsizetype>(mSkip, data.size());
        data = data.sliced(n);
        mSkip -= int(n);
    }
    if (data.isEmpty() || (s.chr.hidden && s.dest != Dest::FieldInst))
        return;
    const int cp = codePage();
    // mPending holds bytes of a single code page, because it is decoded in one go.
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
    // Earlier bytes go out first, or this character would overtake them.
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
        // A visible marker stops numberParagraph() from making a number; a blank one only stops it
        // from adding a tab.
        if (s.dest == Dest::ListText)
            (text.trimmed().isEmpty() ? mParaBlankMarker : mParaMarker) = true;
        beforeContent();
        mBuilder.addText(text, s.chr, s.para);
        break;
    case Dest::PnBefore:
        // The size is checked before appending, so the last piece may pass the limit.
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
    // A font that is unknown or has code page 0 falls back to the document's code page.
    const auto font = mTables.fonts.constFind(mStack.back().chr.font);
    if (font != mTables.fonts.constEnd() && font->codePage != 0)
        return font->codePage;
    return mAnsiCodePage;
}

} // namespace rtf
