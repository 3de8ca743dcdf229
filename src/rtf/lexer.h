#pragma once

#include <QByteArrayView>

namespace rtf {

// One token of RTF's syntax.
struct Token
{
    enum Type {
        End,          // no more input
        GroupOpen,    // {
        GroupClose,   // }
        ControlWord,  // \word or \wordN; name in text, value in param
        ControlSymbol,// \x for a non-letter x (not \'); the character in symbol
        HexByte,      // \'hh; the byte in param
        Text,         // a run of plain characters (line breaks of the file removed)
    };
    Token() = default;
    Token(Type t) : type(t) {}

    Type type = End;
    QByteArrayView text;
    int param = 0;
    bool hasParam = false;
    char symbol = 0;
};

// Splits RTF into tokens. Works on a view of the caller's bytes and never allocates.
class Lexer
{
public:
    explicit Lexer(QByteArrayView data) : mData(data) {}

    Token next();

    // Takes up to count raw bytes that follow \binN (fewer when the input ends first).
    QByteArrayView takeBinary(qint64 count);

    qsizetype position() const { return mPos; }
    bool atEnd() const { return mPos >= mData.size(); }

private:
    Token readControl();

    QByteArrayView mData;
    qsizetype mPos = 0;
};

} // namespace rtf
