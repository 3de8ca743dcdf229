// The meaning of each control word for the parser's state.
#include "rtf/parser.h"

#include <algorithm>

namespace rtf {

namespace {

// A toggle word counts as on when it has no parameter or a nonzero one: \b and \b1 give true, only
// an explicit \b0 gives false.
bool on(const Token &t) { return !t.hasParam || t.param != 0; }

} // namespace

// Works in three stages. Words that open a destination come first and return. Then the current
// destination decides: it either consumes the word and returns, or lets it through with a break.
// Only words let through reach the last switch, which changes the body's formatting or produces
// content. A new word must therefore be placed in the right stage, or another destination will
// swallow it.
void Parser::controlWord(Kw kw, const Token &t)
{
    State &s = state();
    const int n = t.param;

    // Words that make the group a destination of its own.
    switch (kw) {
    case Kw::FontTbl: setDestination(Dest::FontTable); return;
    case Kw::ColorTbl: setDestination(Dest::ColorTable); return;
    case Kw::Info: setDestination(Dest::Info); return;
    case Kw::SkipDest: setDestination(Dest::Skip); return;
    case Kw::Title:
        // A title counts only directly inside \info; anywhere else its group is skipped.
        setDestination(s.dest == Dest::Info ? Dest::Title : Dest::Skip);
        return;
    case Kw::Pict:
        // Starts from an empty picture, so that sizes and kind of an earlier one cannot carry over
        // into this one.
        mPicture = Picture();
        setDestination(isBody() ? Dest::Picture : Dest::Skip);
        return;
    case Kw::Field:
        if (mFieldInst.size() < size_t(kMaxFieldCount)) {
            mFieldInst.emplace_back();
            // The index of the entry just added: the first field gets 0. readFieldLink() later
            // takes the instruction text from this entry.
            s.field = int(mFieldInst.size() - 1);
        }
        return;
    case Kw::FldInst:
        setDestination(isBody() ? Dest::FieldInst : Dest::Skip);
        return;
    case Kw::FldRslt:
        // The result is ordinary text and keeps its destination. The link has to be set now,
        // before that text arrives, and so relies on the field's instruction having been read
        // already.
        if (isBody())
            readFieldLink();
        return;
    case Kw::ListText:
    case Kw::PnText:
        // Outside the body the destination stays as it is, so a marker within a skipped group is
        // skipped with it.
        if (isBody())
            setDestination(Dest::ListText);
        return;
    case Kw::ShpPict:
        return; // the picture inside is read as any other
    case Kw::Upr:
        if (isBody())
            setDestination(Dest::Upr);
        return;
    case Kw::Ud:
        setDestination(s.dest == Dest::Upr ? Dest::Text : Dest::Skip);
        return;
    case Kw::NestTableProps:
        // Kept as a destination rather than skipped because \nestrow inside it still has to end a
        // line.
        setDestination(isBody() ? Dest::NestProps : Dest::Skip);
        return;
    case Kw::Pn:
        // Each \pn describes its numbering afresh, from the defaults.
        mPn = Numbering();
        setDestination(s.dest == Dest::Text ? Dest::PnProps : Dest::Skip);
        return;
    case Kw::PnTxtB:
    case Kw::PnTxtA:
        if (s.dest == Dest::PnProps)
            setDestination(kw == Kw::PnTxtB ? Dest::PnBefore : Dest::PnAfter);
        else
            setDestination(Dest::Skip);
        return;
    default:
        break;
    }

    // A return here ends the word's effect, a break passes it on to the body's switch below.
    switch (s.dest) {
    case Dest::Text:
        break;
    case Dest::ListText:
        // The marker may change its own characters, but not the paragraph it stands in.
        if (isParagraphWord(kw))
            return;
        break;
    case Dest::FontTable:
        switch (kw) {
        case Kw::F:
            // \f opens the next entry, so the font before it is complete and must be stored before
            // its fields are reset. For the first font nothing is pending and the call does
            // nothing. A charset of -1 and a code page of 0 mean that the entry has named none.
            commitFont();
            mFontPending = true;
            mFontNumber = n;
            mFontCharset = -1;
            mFontCpg = 0;
            mFontName.clear();
            break;
        case Kw::FCharset: mFontCharset = n; break;
        case Kw::Cpg: mFontCpg = n; break;
        default: break;
        }
        return;
    case Dest::ColorTable:
        switch (kw) {
        // mColorSet is set even by \red0, which keeps an explicit black distinct from an entry
        // without any component.
        case Kw::Red: mRed = std::clamp(n, 0, 255); mColorSet = true; break;
        case Kw::Green: mGreen = std::clamp(n, 0, 255); mColorSet = true; break;
        case Kw::Blue: mBlue = std::clamp(n, 0, 255); mColorSet = true; break;
        default: break;
        }
        return;
    case Dest::Picture:
        switch (kw) {
        // finishPicture() reads 1 as PNG and any other nonzero kind as JPEG; a picture of kind 0
        // is dropped.
        case Kw::PngBlip: mPicture.kind = 1; break;
        case Kw::JpegBlip: mPicture.kind = 2; break;
        case Kw::OtherBlip: mPicture.kind = 0; break;
        case Kw::PicW: mPicture.picw = n; break;
        case Kw::PicH: mPicture.pich = n; break;
        case Kw::PicWGoal: mPicture.goalw = n; break;
        case Kw::PicHGoal: mPicture.goalh = n; break;
        case Kw::PicScaleX: mPicture.scalex = n; break;
        case Kw::PicScaleY: mPicture.scaley = n; break;
        default: break;
        }
        return;
    case Dest::PnProps:
        switch (kw) {
        case Kw::PnLvlBody: mPn.level = 0; break;
        // Decimal is only the fallback for a level without a kind, so the order of the words does
        // not matter: \pnlvl3\pnucrm and \pnucrm\pnlvl3 both give level 3 in upper-case Roman
        // numerals.
        case Kw::PnLvl: mPn.level = std::clamp(n, 0, 9); if (!mPn.kind) mPn.kind = Numbering::Decimal; break;
        case Kw::PnLvlBlt: mPn.kind = Numbering::Bullet; break;
        case Kw::PnDec: mPn.kind = Numbering::Decimal; break;
        case Kw::PnUcLtr: mPn.kind = Numbering::UpperLetter; break;
        case Kw::PnLcLtr: mPn.kind = Numbering::LowerLetter; break;
        case Kw::PnUcRm: mPn.kind = Numbering::UpperRoman; break;
        case Kw::PnLcRm: mPn.kind = Numbering::LowerRoman; break;
        case Kw::PnStart: mPn.start = std::clamp(n, 0, 1000000); break;
        case Kw::PnF:
            mPn.font = n;
            s.chr.font = n; // the texts of the marker are in this font
            break;
        default: break;
        }
        return;
    case Dest::PnBefore:
    case Dest::PnAfter:
        // The range test depends on the order of the Kw enumerators: those from Line to RtlMark
        // must be the ones that produce characters. Page lies between them and is excluded, since
        // it would break the page from within a marker text.
        if (kw == Kw::U || kw == Kw::Uc || (kw >= Kw::Line && kw <= Kw::RtlMark && kw != Kw::Page))
            break;
        return;
    case Dest::NestProps:
        if (kw == Kw::NestRow) {
            // The end of a row of a nested table: its cells become one line of the outer cell.
            ParaProps para = s.para;
            // Set on a copy, so that the row's end is placed in the table without leaving the flag
            // in the state for later paragraphs.
            para.inTable = true;
            mBuilder.endParagraph(s.chr, para);
        }
        return;
    case Dest::FieldInst:
    case Dest::Title:
        // Only characters count here.
        if (kw == Kw::U || kw == Kw::Uc || (kw >= Kw::Line && kw <= Kw::RtlMark && kw != Kw::Page))
            break;
        return;
    default:
        return;
    }

    switch (kw) {
    // document
    case Kw::Ansi: mAnsiCodePage = 1252; break;
    case Kw::Mac: mAnsiCodePage = 10000; break;
    case Kw::Pc: mAnsiCodePage = 437; break;
    case Kw::Pca: mAnsiCodePage = 850; break;
    case Kw::AnsiCpg:
        // A missing or zero number keeps the code page chosen so far.
        if (n > 0)
            mAnsiCodePage = n;
        break;
    case Kw::Deff:
        // The default is needed twice: \plain returns to mDefaultFont, and the builder falls back
        // to the font in mTables for text of symbol fonts.
        mDefaultFont = n;
        mTables.defaultFont = n;
        // Near the outermost level the current font follows the new default at once. In deeper
        // groups it stays as it is.
        if (mStack.size() <= 2)
            s.chr.font = n;
        break;
    case Kw::PaperW: mPage.width = n; break;
    case Kw::PaperH: mPage.height = n; break;
    case Kw::MargL: mPage.left = n; break;
    case Kw::MargR: mPage.right = n; break;
    case Kw::MargT: mPage.top = n; break;
    case Kw::MargB: mPage.bottom = n; break;
    // pageLayout() consults this flag only for a square page; otherwise the longer side decides
    // the orientation.
    case Kw::Landscape: mPage.landscape = true; break;
    // The first section's page is the one the document is printed on.
    case Kw::PgWSxn: if (mSections == 0) mPage.width = n; break;
    case Kw::PgHSxn: if (mSections == 0) mPage.height = n; break;
    case Kw::MargLSxn: if (mSections == 0) mPage.left = n; break;
    case Kw::MargRSxn: if (mSections == 0) mPage.right = n; break;
    case Kw::MargTSxn: if (mSections == 0) mPage.top = n; break;
    case Kw::MargBSxn: if (mSections == 0) mPage.bottom = n; break;
    case Kw::LndscpSxn: if (mSections == 0) mPage.landscape = true; break;
    case Kw::Sect:
        // The last paragraph still belongs to the old section, so it is ended before the section
        // counters change. Once mSections is above 0, the page words of later sections are
        // ignored.
        beforeContent();
        numberParagraph();
        mBuilder.endParagraph(s.chr, s.para);
        ++mSections;
        mSectionPending = true;
        // A new page is the default, restored here and by \sectd; a \sbknone after them turns it
        // off.
        mSectionNewPage = true;
        break;
    case Kw::Sectd: mSectionNewPage = true; break;
    case Kw::SbkNone: mSectionNewPage = false; break;
    case Kw::SbkPage: mSectionNewPage = true; break;

    // characters
    case Kw::Plain: {
        CharProps plain;
        plain.font = mDefaultFont;
        // The link comes from the surrounding field, not from character formatting. Without this
        // line a \plain inside a field's result would cut the hyperlink short.
        plain.link = s.chr.link;
        s.chr = plain;
        break;
    }
    case Kw::B: s.chr.bold = on(t); break;
    case Kw::I: s.chr.italic = on(t); break;
    // One value holds the underline, so the last word wins, and any of these words with 0 removes
    // the underline whatever its style.
    case Kw::Ul: s.chr.underline = on(t) ? CharProps::Single : CharProps::NoUnderline; break;
    case Kw::UlDouble: s.chr.underline = on(t) ? CharProps::Double : CharProps::NoUnderline; break;
    case Kw::UlDotted: s.chr.underline = on(t) ? CharProps::Dotted : CharProps::NoUnderline; break;
    case Kw::UlDashed: s.chr.underline = on(t) ? CharProps::Dashed : CharProps::NoUnderline; break;
    case Kw::UlWave: s.chr.underline = on(t) ? CharProps::Wave : CharProps::NoUnderline; break;
    case Kw::UlWords: s.chr.underline = on(t) ? CharProps::Words : CharProps::NoUnderline; break;
    case Kw::UlNone: s.chr.underline = CharProps::NoUnderline; break;
    case Kw::Strike: s.chr.strike = on(t); break;
    case Kw::Super: s.chr.vertical = on(t) ? 1 : 0; break;
    case Kw::Sub: s.chr.vertical = on(t) ? -1 : 0; break;
    case Kw::NoSuperSub: s.chr.vertical = 0; break;
    case Kw::V: s.chr.hidden = on(t); break;
    case Kw::Deleted: s.chr.hidden = on(t); break;
    case Kw::Caps: s.chr.caps = on(t) ? CharProps::AllCaps : CharProps::NoCaps; break;
    case Kw::SCaps: s.chr.caps = on(t) ? CharProps::SmallCaps : CharProps::NoCaps; break;
    case Kw::F: s.chr.font = n; break;
    // The size is in half points: \fs22 is 11 pt. A missing, zero or negative size becomes 24,
    // which is 12 pt.
    case Kw::Fs: s.chr.halfPoints = t.hasParam && n > 0 ? n : 24; break;
    // Index 0 means no colour of its own to the builder, so negative numbers end up there too.
    case Kw::Cf: s.chr.foreground = std::max(n, 0); break;
    case Kw::Cb:
    case Kw::Highlight: s.chr.background = std::max(n, 0); break;
    case Kw::U:
        // The parameter is a signed 16-bit number, so codes above 32767 arrive negative: -3913 +
        // 65536 = 61623, which is U+F0B7. After the character, mSkip makes the parser pass over
        // the s.uc fallback characters that follow for older readers.
        emitChar(char32_t(n < 0 ? n + 65536 : n) & 0xFFFF);
        mSkip = s.uc;
        break;
    case Kw::Uc: s.uc = std::clamp(n, 0, 100); break;

    // special characters
    case Kw::Par:
        beforeContent();
        // The number has to be in place before endParagraph(), which moves on to a new block.
        numberParagraph();
        mBuilder.endParagraph(s.chr, s.para);
        break;
    // U+2028 is a line break within the same QTextDocument block, so the paragraph and its
    // formatting go on.
    case Kw::Line: emitChar(0x2028); break;
    case Kw::Tab: emitChar('\t'); break;
    case Kw::Page:
        beforeContent();
        // The builder ends the paragraph only if it has content; otherwise just the next block is
        // marked.
        mBuilder.pageBreak(s.chr, s.para);
        break;
    case Kw::EmDash: emitChar(0x2014); break;
    case Kw::EnDash: emitChar(0x2013); break;
    case Kw::EmSpace: emitChar(0x2003); break;
    case Kw::EnSpace: emitChar(0x2002); break;
    case Kw::QmSpace: emitChar(0x2005); break;
    case Kw::Bullet: emitChar(0x2022); break;
    case Kw::LQuote: emitChar(0x2018); break;
    case Kw::RQuote: emitChar(0x2019); break;
    case Kw::LDblQuote: emitChar(0x201C); break;
    case Kw::RDblQuote: emitChar(0x201D); break;
    case Kw::Zwj: emitChar(0x200D); break;
    case Kw::Zwnj: emitChar(0x200C); break;
    case Kw::LtrMark: emitChar(0x200E); break;
    case Kw::RtlMark: emitChar(0x200F); break;
    case Kw::Chftn:
        // The reference mark of a footnote; the footnote itself is not shown.
        emitString(QString::number(++mFootnotes));
        break;

    // paragraphs
    case Kw::Pard: s.para = ParaProps(); break;
    case Kw::Ql: s.para.align = ParaProps::AlignLeft; break;
    case Kw::Qc: s.para.align = ParaProps::AlignCenter; break;
    case Kw::Qr: s.para.align = ParaProps::AlignRight; break;
    case Kw::Qj: s.para.align = ParaProps::AlignJustify; break;
    case Kw::Li: s.para.leftIndent = n; break;
    case Kw::Ri: s.para.rightIndent = n; break;
    case Kw::Fi: s.para.firstIndent = n; break;
    case Kw::Sb: s.para.spaceBefore = n; break;
    case Kw::Sa: s.para.spaceAfter = n; break;
    // Stored with its sign, because \slmult may still follow. blockFormat() works out the meaning
    // once the paragraph ends.
    case Kw::Sl: s.para.lineSpacing = n; break;
    case Kw::SlMult: s.para.lineMultiple = on(t); break;
    case Kw::PageBb: s.para.pageBreakBefore = on(t); break;
    case Kw::Tx:
        // The kind comes before its stop and holds for that one alone: \tqr\tx4320\tx8640 gives a
        // right tab at 4320 and a left tab at 8640. Stops beyond 64 are dropped, but still use up
        // their kind.
        if (s.para.tabs.size() < 64)
            s.para.tabs.append(TabStop{n, s.para.nextTabKind});
        s.para.nextTabKind = TabStop::Left;
        break;
    case Kw::Tqr: s.para.nextTabKind = TabStop::Right; break;
    case Kw::Tqc: s.para.nextTabKind = TabStop::Center; break;
    case Kw::Tqdec: s.para.nextTabKind = TabStop::Decimal; break;
    case Kw::OutlineLevel: s.para.outlineLevel = n; break;
    case Kw::InTbl: s.para.inTable = on(t); break;
    case Kw::Ls: s.para.list = n; break;
    case Kw::CbPat: s.para.background = std::max(n, 0); break;
    case Kw::Ilvl: s.para.listLevel = n; break;
    case Kw::Itap:
        s.para.nestLevel = n;
        // The level decides table membership as well, so \itap0 takes the paragraph out of the
        // table even after \intbl.
        s.para.inTable = n > 0;
        break;

    // tables
    case Kw::Cell:
        beforeContent();
        numberParagraph();
        mBuilder.endCell(s.chr, s.para);
        break;
    case Kw::Row:
        // mRow is not cleared here, so a row without a \trowd of its own repeats the definition
        // before it.
        mBuilder.endRow(mRow);
        break;
    // A nested table is flattened: its cells are separated by tabs, and \nestrow ends the line.
    case Kw::NestCell: emitChar('\t'); break;
    case Kw::NestRow: {
        ParaProps para = s.para;
        para.inTable = true;
        mBuilder.endParagraph(s.chr, para);
        break;
    }
    case Kw::Trowd:
        // Cell and border side are reset with the row, or an unfinished cell of the row before
        // would leak into the first cell here.
        mRow = RowDef();
        mCell = CellDef();
        mBorderSide = 0;
        break;
    case Kw::Cellx:
        // \cellx comes last in a cell's definition, so all that mCell has gathered belongs to this
        // cell. Afterwards the next one starts from defaults, even when the limit of 1000 cells
        // keeps this one out.
        mCell.right = n;
        if (mRow.cells.size() < 1000)
            mRow.cells.append(mCell);
        mCell = CellDef();
        mBorderSide = 0;
        break;
    case Kw::TrLeft: mRow.left = n; break;
    case Kw::TrGaph: mRow.gap = n; break;
    case Kw::TrQc: mRow.align = ParaProps::AlignCenter; break;
    case Kw::TrQr: mRow.align = ParaProps::AlignRight; break;
    case Kw::TrQl: mRow.align = ParaProps::AlignLeft; break;
    case Kw::ClVmgf: mCell.verticalMerge = CellDef::MergeFirst; break;
    case Kw::ClVmrg: mCell.verticalMerge = CellDef::MergeNext; break;
    case Kw::ClMgf: mCell.horizontalMerge = CellDef::MergeFirst; break;
    case Kw::ClVertAlT: mCell.verticalAlign = 0; break;
    case Kw::ClVertAlC: mCell.verticalAlign = 1; break;
    case Kw::ClVertAlB: mCell.verticalAlign = 2; break;
    case Kw::TrHdr: mRow.header = on(t); break;
    case Kw::ClMrg: mCell.horizontalMerge = CellDef::MergeNext; break;
    case Kw::ClCbPat: mCell.background = std::max(n, 0); break;
    // The side words only choose which side the style, width and none words after them refer to.
    case Kw::CellBorderTop: mBorderSide = CellDef::Top; break;
    case Kw::CellBorderLeft: mBorderSide = CellDef::Left; break;
    case Kw::CellBorderBottom: mBorderSide = CellDef::Bottom; break;
    case Kw::CellBorderRight: mBorderSide = CellDef::Right; break;
    case Kw::RowBorder: mBorderSide = RowSide; break;
    case Kw::BorderStyle:
        if (mBorderSide == RowSide)
            mRow.borders = true;
        else if (mBorderSide)
            mCell.borderSides |= quint8(mBorderSide);
        break;
    case Kw::BorderWidth:
        if (mBorderSide && mBorderSide != RowSide)
            mCell.borderWidth = std::max(mCell.borderWidth, std::clamp(n, 0, 300));
        break;
    case Kw::BorderNone:
        if (mBorderSide && mBorderSide != RowSide)
            mCell.borderSides &= quint8(~mBorderSide);
        // Forgetting the side makes a width that follows have no effect.
        mBorderSide = 0;
        break;
    default:
        break;
    }
}

} // namespace rtf
