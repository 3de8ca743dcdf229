#pragma once

#include "rtf/docbuilder.h"
#include "rtf/keywords.h"
#include "rtf/lexer.h"
#include "rtf/properties.h"

#include <QPageLayout>
#include <QStringList>

#include <vector>

class QTextDocument;

namespace rtf {

// Reads the body of an RTF document (its first group) into a QTextDocument through DocBuilder.
// Keeps RTF's group state on an explicit stack, so nesting depth costs no C++ stack.
class Parser
{
public:
    Parser(QByteArrayView data, QTextDocument *doc);

    void run();

    QPageLayout pageLayout() const;
    const QString &title() const { return mTitle; }
    const QStringList &warnings() const { return mWarnings; }

private:
    static constexpr int kMaxFieldCount = 100000;
    static constexpr qint64 kImageBudget = qint64(256) << 20; // decoded picture bytes per document

    enum class Dest : quint8 {
        Text,       // body text
        ListText,   // a list marker: text, but no paragraph words
        Skip,       // nothing of the group is read
        FontTable,
        ColorTable,
        FieldInst,  // a field's instruction: kept for hyperlinks
        Picture,
        Info,       // document properties: only the title is read
        Title,
        Upr,        // ANSI half of a \upr pair: skipped in favour of its \ud
        NestProps,  // a nested table's row properties: only \nestrow counts
        PnProps,    // paragraph numbering (\pn)
        PnBefore,   // its text before the number (\pntxtb)
        PnAfter,    // its text after the number (\pntxta)
    };

    // Paragraph numbering that a writer left to the reader (\pn without a \pntext or \listtext).
    struct Numbering
    {
        enum Kind : quint8 { None, Decimal, UpperLetter, LowerLetter, UpperRoman, LowerRoman, Bullet };
        QString before, after;
        int start = 1;
        int level = 0;
        int font = -1;
        quint8 kind = None;
    };

    struct State
    {
        CharProps chr;
        ParaProps para;
        int uc = 1;
        int field = -1;
        Dest dest = Dest::Text;
        bool owner = false; // this group started its destination
    };

    struct Picture
    {
        QByteArray hex;
        QByteArray binary;
        int kind = 0; // 0 other, 1 PNG, 2 JPEG
        int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    };

    struct Page
    {
        int width = 12240, height = 15840;
        int left = 1800, right = 1800, top = 1440, bottom = 1440;
        bool landscape = false;
    };

    State &state() { return mStack.back(); }
    bool isBody() const { return mStack.back().dest == Dest::Text || mStack.back().dest == Dest::ListText; }

    void openGroup();
    void closeGroup();
    void finishDestination(const State &closed);
    void setDestination(Dest dest);

    void controlWord(Kw kw, const Token &t);
    void controlSymbol(char symbol);
    void bytes(QByteArrayView bytes);
    void flushBytes();
    void emitChar(char32_t c);
    void emitString(const QString &text);
    bool consumeSkip();
    void beforeContent();

    int codePage() const;
    void commitFont();
    void finishPicture();
    void readFieldLink();
    void numberParagraph();
    QString numberText(int n) const;

    Lexer mLexer;
    DocTables mTables;
    DocBuilder mBuilder;
    std::vector<State> mStack;
    int mOverflow = 0;          // groups opened beyond the depth limit
    int mSkip = 0;              // \uc fallback characters still to skip
    bool mIgnorable = false;    // the last token was \*

    QByteArray mPending;        // bytes awaiting decoding, all in mPendingCodePage
    int mPendingCodePage = 0;

    int mAnsiCodePage = 1252;
    int mDefaultFont = -1;

    // Font table entry being read.
    bool mFontPending = false;
    int mFontNumber = 0;
    int mFontCharset = -1;
    int mFontCpg = 0;
    QByteArray mFontName;

    // Colour table entry being read.
    int mRed = 0, mGreen = 0, mBlue = 0;
    bool mColorSet = false;

    RowDef mRow;
    CellDef mCell;
    int mBorderSide = 0; // the border being defined: a CellDef::Side, RowSide, or 0
    static constexpr int RowSide = 16;

    Numbering mPn;              // \pn being read
    Numbering mParaPn;          // numbering of the current paragraph
    bool mParaMarker = false;   // the paragraph has a list marker with text
    bool mParaBlankMarker = false;
    bool mPrevNumbered = false;
    QHash<qint64, int> mListCounters; // next number per list and level

    Picture mPicture;
    qint64 mImageBudget = kImageBudget;
    bool mImagesDropped = false;
    std::vector<QString> mFieldInst;

    Page mPage;
    int mSections = 0;
    int mFootnotes = 0;
    bool mSectionPending = false;
    bool mSectionNewPage = true;

    QString mTitle;
    QStringList mWarnings;
};

} // namespace rtf
