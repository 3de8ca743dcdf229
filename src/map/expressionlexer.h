/*
 * Cuts a filter string into tokens on demand. Each call of next() skips spaces, reads one token
 * from mPos on and leaves mPos just behind it, so the position is the lexer's sole state. A faulty
 * spelling does not throw: it comes back as a Bad token whose text holds a message or the
 * offending characters. Once the string is used up, each further call returns End. Keywords get no
 * kind of their own; isKeyword() picks them out of the identifiers.
 */
#pragma once

#include <QString>

#include <cstdint>

namespace mapkit::expr {

// The tokens of an attribute filter: names (bare or in double quotes), texts in single quotes
// (a doubled quote stands for one), numbers, comparison operators, parentheses and commas.

enum Tri : uint8_t { False = 0, True = 1, Unknown = 2 };

enum class Tok { End, Ident, Text, Number, Op, LParen, RParen, Comma, Bad };

struct Token
{
    Tok kind = Tok::End;
    QString text;   // identifier (as written), text literal (unquoted), operator
    double number = 0.0;
};

class Lexer
{
public:
    explicit Lexer(const QString &s) : mS(s) {}

    Token next()
    {
        while (mPos < mS.size() && mS.at(mPos).isSpace())
            ++mPos;
        Token t;
        if (mPos >= mS.size())
            return t;
        const QChar c = mS.at(mPos);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            ++mPos;
            QString text;
            while (true) {
                if (mPos >= mS.size()) { t.kind = Tok::Bad; t.text = QStringLiteral("unterminated quote"); return t; }
                const QChar d = mS.at(mPos++);
                if (d == quote) {
                    // A doubled quote adds one quote and reading goes on; a single one ends the
                    // token. 'O''Hara' gives O'Hara, and '' gives an empty text. The same holds
                    // inside double quotes.
                    if (mPos < mS.size() && mS.at(mPos) == quote) { text += quote; ++mPos; continue; }
                    break;
                }
                text += d;
            }
            t.kind = quote == QLatin1Char('\'') ? Tok::Text : Tok::Ident;
            t.text = text;
            return t;
        }
        // There is no minus operator, so a minus before a digit or point belongs to the number: -5
        // is one token. A minus before anything else ends up as Bad.
        if (c.isDigit() || (c == QLatin1Char('.') && mPos + 1 < mS.size() && mS.at(mPos + 1).isDigit())
            || (c == QLatin1Char('-') && mPos + 1 < mS.size() && (mS.at(mPos + 1).isDigit() || mS.at(mPos + 1) == QLatin1Char('.')))) {
            int end = mPos + 1;
            while (end < mS.size() && (mS.at(end).isDigit() || mS.at(end) == QLatin1Char('.')
                                       || mS.at(end) == QLatin1Char('e') || mS.at(end) == QLatin1Char('E')
                                       || ((mS.at(end) == QLatin1Char('-') || mS.at(end) == QLatin1Char('+'))
                                           && (mS.at(end - 1) == QLatin1Char('e') || mS.at(end - 1) == QLatin1Char('E')))))
                ++end;
            bool ok = false;
            t.number = mS.mid(mPos, end - mPos).toDouble(&ok);
            t.kind = ok ? Tok::Number : Tok::Bad;
            t.text = mS.mid(mPos, end - mPos);
            mPos = end;
            return t;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int end = mPos + 1;
            while (end < mS.size() && (mS.at(end).isLetterOrNumber() || mS.at(end) == QLatin1Char('_')))
                ++end;
            t.kind = Tok::Ident;
            t.text = mS.mid(mPos, end - mPos);
            mPos = end;
            return t;
        }
        ++mPos;
        switch (c.unicode()) {
        case '(': t.kind = Tok::LParen; return t;
        case ')': t.kind = Tok::RParen; return t;
        case ',': t.kind = Tok::Comma; return t;
        case '=': t.kind = Tok::Op; t.text = QStringLiteral("="); return t;
        case '<':
        case '>':
        case '!': {
            QString op(c);
            if (mPos < mS.size() && (mS.at(mPos) == QLatin1Char('=') || (c == QLatin1Char('<') && mS.at(mPos) == QLatin1Char('>')))) {
                op += mS.at(mPos);
                ++mPos;
            }
            if (op == QLatin1String("!")) { t.kind = Tok::Bad; t.text = op; return t; }
            t.kind = Tok::Op;
            // Both spellings of "not equal" leave as <>, the one form the comparison code tests
            // for.
            t.text = op == QLatin1String("!=") ? QStringLiteral("<>") : op;
            return t;
        }
        default:
            t.kind = Tok::Bad;
            t.text = QString(c);
            return t;
        }
    }

private:
    QString mS;
    int mPos = 0;
};

inline bool isKeyword(const Token &t, const char *word)
{
    return t.kind == Tok::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace mapkit::expr
