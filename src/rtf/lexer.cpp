/*
 * Cuts RTF bytes into tokens in a single forward pass, with mPos as the only state that changes.
 * next() handles braces and plain text itself and leaves whatever starts with a backslash to
 * readControl(). Token text is a view of the input, so the caller's bytes must outlive the tokens.
 * takeBinary() reads from the current position and must be called right after the \bin token,
 * before next() takes the raw bytes for syntax.
 */
#include "rtf/lexer.h"

#include <algorithm>
#include <limits>

namespace rtf {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

Token Lexer::next()
{
    const qsizetype n = mData.size();
    while (mPos < n) {
        const char c = mData[mPos];
        switch (c) {
        case '{':
            ++mPos;
            return {Token::GroupOpen};
        case '}':
            ++mPos;
            return {Token::GroupClose};
        case '\\':
            return readControl();
        case '\r':
        case '\n':
        case '\0':
            ++mPos; // line breaks of the file carry no meaning; NULs come from padded files
            continue;
        default: {
            const qsizetype start = mPos;
            while (mPos < n) {
                const char d = mData[mPos];
                if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n' || d == '\0')
                    break;
                ++mPos;
            }
            Token t{Token::Text};
            t.text = mData.sliced(start, mPos - start);
            return t;
        }
        }
    }
    return {};
}

Token Lexer::readControl()
{
    const qsizetype n = mData.size();
    ++mPos; // the backslash
    if (mPos >= n)
        return {};
    const char c = mData[mPos];
    if (!isLetter(c)) {
        ++mPos;
        if (c == '\'') {
            // \'hh: a byte in the current code page.
            if (mPos + 1 < n) {
                const int hi = hexValue(mData[mPos]);
                const int lo = hexValue(mData[mPos + 1]);
                // Only a complete pair is consumed: \'e9 gives 14 * 16 + 9 = 233. In \'zz just the
                // \' goes, and zz is read next as plain text.
                if (hi >= 0 && lo >= 0) {
                    mPos += 2;
                    Token t{Token::HexByte};
                    t.param = hi * 16 + lo;
                    return t;
                }
            }
            // An empty Text token, not the default one, whose type End would stop the parser.
            Token skipped{Token::Text}; // a broken escape yields nothing
            return skipped;
        }
        Token t{Token::ControlSymbol};
        t.symbol = (c == '\r' || c == '\n') ? '\n' : c; // "\<newline>" is a paragraph mark
        return t;
    }
    const qsizetype start = mPos;
    while (mPos < n && isLetter(mData[mPos]))
        ++mPos;
    Token t{Token::ControlWord};
    t.text = mData.sliced(start, mPos - start);
    if (mPos < n && (mData[mPos] == '-' || isDigit(mData[mPos]))) {
        const bool negative = mData[mPos] == '-';
        const qsizetype digitsAt = negative ? mPos + 1 : mPos;
        // A minus sign counts only with a digit behind it; otherwise it stays in the input as
        // text.
        if (digitsAt < n && isDigit(mData[digitsAt])) {
            mPos = digitsAt;
            qint64 value = 0;
            while (mPos < n && isDigit(mData[mPos])) {
                // Clamp absurd numbers instead of overflowing; keep consuming the digits.
                if (value < std::numeric_limits<int>::max())
                    value = value * 10 + (mData[mPos] - '0');
                ++mPos;
            }
            // The loop can overshoot by one digit, which 64 bits hold easily: 9999999999 ends up
            // as 2147483647. Its negative also fits an int.
            value = std::min<qint64>(value, std::numeric_limits<int>::max());
            t.param = int(negative ? -value : value);
            t.hasParam = true;
        }
    }
    // Just one space is dropped; a second one is text.
    if (mPos < n && mData[mPos] == ' ')
        ++mPos; // the delimiting space belongs to the control word
    return t;
}

QByteArrayView Lexer::takeBinary(qint64 count)
{
    const qint64 available = mData.size() - mPos;
    // A negative count takes nothing.
    const qint64 take = std::clamp<qint64>(count, 0, available);
    const QByteArrayView bytes = mData.sliced(mPos, take);
    mPos += take;
    return bytes;
}

} // namespace rtf
