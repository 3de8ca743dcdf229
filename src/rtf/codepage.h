#pragma once

#include <QByteArrayView>
#include <QString>

namespace rtf {

// Code page numbers with a meaning of their own besides the Windows/DOS/Mac numbers.
enum SpecialCodePage : int {
    SymbolCodePage = -2,    // the Symbol font: bytes are Adobe Symbol glyphs
    WingdingsCodePage = -3, // the Wingdings font: only its common bullets are mapped
};

// The code page that RTF's \fcharsetN names, or 0 when the charset means "the document's \ansicpg"
// (ANSI and DEFAULT) or is unknown.
int codePageForCharset(int charset);

// True when decodeBytes() can decode the code page without Qt's codecs (single-byte tables of our own:
// 437, 737, 850, 852, 866, 869, 874, 1250-1258, 10000, 10006, 10007, 10029, Symbol, Wingdings).
bool hasOwnTable(int codePage);

// Appends the text of bytes in the given code page to out. A code page without a table of ours is
// tried through Qt's codecs (double-byte Asian pages) and falls back to Windows-1252.
void decodeBytes(QByteArrayView bytes, int codePage, QString &out);

// One byte of the Symbol font as Unicode (U+FFFD where the font has no glyph).
char16_t symbolToUnicode(unsigned char byte);

// One byte of the Wingdings font as Unicode: the bullets word processors use, else the byte as is.
char16_t wingdingsToUnicode(unsigned char byte);

} // namespace rtf
