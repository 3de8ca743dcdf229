#pragma once

#include <QByteArrayView>

namespace rtf {

// The control words the parser acts on. Every other word is ignored, as RTF asks of readers.
enum class Kw : quint8 {
    Unknown,
    // document
    Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, PaperW, PaperH, MargL, MargR, MargT, MargB, Landscape,
    PgWSxn, PgHSxn, MargLSxn, MargRSxn, MargTSxn, MargBSxn, LndscpSxn, Sect, Sectd, SbkNone, SbkPage,
    // destinations
    FontTbl, ColorTbl, Info, Title, Pict, Field, FldInst, FldRslt, ListText, PnText, ShpPict, Upr, Ud,
    NestTableProps, SkipDest, Pn, PnTxtB, PnTxtA,
    // paragraph numbering (\pn)
    PnLvlBody, PnLvlBlt, PnLvl, PnDec, PnUcLtr, PnLcLtr, PnUcRm, PnLcRm, PnStart, PnF, Ls, Ilvl,
    // font and colour tables
    FCharset, Cpg, Red, Green, Blue,
    // pictures
    PngBlip, JpegBlip, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY, Bin,
    // characters
    Plain, B, I, Ul, UlDouble, UlDotted, UlDashed, UlWave, UlWords, UlNone, Strike, Sub, Super,
    NoSuperSub, V, Deleted, Caps, SCaps, F, Fs, Cf, Cb, Highlight, U, Uc,
    // special characters
    Par, Line, Tab, Page, EmDash, EnDash, EmSpace, EnSpace, QmSpace, Bullet, LQuote, RQuote,
    LDblQuote, RDblQuote, Zwj, Zwnj, LtrMark, RtlMark, Chftn,
    // paragraphs
    Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, PageBb, Tx, Tqr, Tqc, Tqdec, OutlineLevel,
    InTbl, Itap, CbPat,
    // tables
    Cell, Row, NestCell, NestRow, Trowd, Cellx, TrLeft, TrGaph, TrQc, TrQr, TrQl, ClVmgf, ClVmrg, ClMgf, ClMrg, ClVertAlT, ClVertAlC, ClVertAlB, TrHdr,
    ClCbPat, CellBorderTop, CellBorderLeft, CellBorderBottom, CellBorderRight, RowBorder, BorderStyle,
    BorderNone, BorderWidth,
};

Kw keyword(QByteArrayView name);

// Paragraph and table words, ignored inside list markers (\listtext resets the paragraph for the marker
// only, and must not end a table).
bool isParagraphWord(Kw kw);

} // namespace rtf
