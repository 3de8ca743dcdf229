/*
 * Turns the name of an RTF control word into a Kw value the parser can switch on. One hash map,
 * built on the first lookup and only read from then on, answers keyword(), and a name it lacks
 * comes back as Kw::Unknown. Names that need no distinction share a value, so the parser can't
 * tell them apart afterwards. isParagraphWord() doesn't consult the map: it judges a value by its
 * place in the enum, which ties this code to the order of declarations in keywords.h.
 */
#include "rtf/keywords.h"

#include <string_view>
#include <unordered_map>

namespace rtf {

namespace {

using Map = std::unordered_map<std::string_view, Kw>;

// The local static is built once, and C++ makes that initialization thread-safe. Its keys are
// views of string literals, which live as long as the program; a key taken from a temporary string
// would dangle.
const Map &keywordMap()
{
    static const Map map = [] {
        // Names match exactly, case included. Several may lead to one value: sbkcol, sbkeven and
        // sbkodd become SbkPage, lin becomes Li and qd becomes Qj. A name must occur once in this
        // list, since it is unspecified which of two equal keys wins. The emplace() calls further
        // down leave an existing entry alone, so they can't override a name given here.
        Map m{
            {"rtf", Kw::Rtf}, {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca},
            {"ansicpg", Kw::AnsiCpg}, {"deff", Kw::Deff}, {"paperw", Kw::PaperW},
            {"paperh", Kw::PaperH}, {"margl", Kw::MargL}, {"margr", Kw::MargR},
            {"margt", Kw::MargT}, {"margb", Kw::MargB}, {"landscape", Kw::Landscape},
            {"pgwsxn", Kw::PgWSxn}, {"pghsxn", Kw::PgHSxn}, {"marglsxn", Kw::MargLSxn},
            {"margrsxn", Kw::MargRSxn}, {"margtsxn", Kw::MargTSxn}, {"margbsxn", Kw::MargBSxn},
            {"lndscpsxn", Kw::LndscpSxn}, {"sect", Kw::Sect}, {"sectd", Kw::Sectd},
            {"sbknone", Kw::SbkNone}, {"sbkpage", Kw::SbkPage}, {"sbkcol", Kw::SbkPage},
            {"sbkeven", Kw::SbkPage}, {"sbkodd", Kw::SbkPage},

            {"fonttbl", Kw::FontTbl}, {"colortbl", Kw::ColorTbl}, {"info", Kw::Info},
            {"title", Kw::Title}, {"pict", Kw::Pict}, {"field", Kw::Field},
            {"fldinst", Kw::FldInst}, {"fldrslt", Kw::FldRslt}, {"listtext", Kw::ListText},
            {"pntext", Kw::PnText}, {"shppict", Kw::ShpPict}, {"upr", Kw::Upr}, {"ud", Kw::Ud},
            {"nesttableprops", Kw::NestTableProps}, {"pn", Kw::Pn}, {"pntxtb", Kw::PnTxtB},
            {"pntxta", Kw::PnTxtA}, {"pnlvlbody", Kw::PnLvlBody}, {"pnlvlblt", Kw::PnLvlBlt},
            {"pnlvl", Kw::PnLvl}, {"pndec", Kw::PnDec}, {"pnord", Kw::PnDec}, {"pnordt", Kw::PnDec},
            {"pncard", Kw::PnDec}, {"pnucltr", Kw::PnUcLtr}, {"pnlcltr", Kw::PnLcLtr},
            {"pnucrm", Kw::PnUcRm}, {"pnlcrm", Kw::PnLcRm}, {"pnstart", Kw::PnStart}, {"pnf", Kw::PnF},
            {"ls", Kw::Ls}, {"ilvl", Kw::Ilvl},

            {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg}, {"red", Kw::Red}, {"green", Kw::Green},
            {"blue", Kw::Blue},

            {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip}, {"emfblip", Kw::OtherBlip},
            {"wmetafile", Kw::OtherBlip}, {"macpict", Kw::OtherBlip}, {"dibitmap", Kw::OtherBlip},
            {"wbitmap", Kw::OtherBlip}, {"pmmetafile", Kw::OtherBlip}, {"picw", Kw::PicW},
            {"pich", Kw::PicH}, {"picwgoal", Kw::PicWGoal}, {"pichgoal", Kw::PicHGoal},
            {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY}, {"bin", Kw::Bin},

            {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul}, {"uldb", Kw::UlDouble},
            {"uld", Kw::UlDotted}, {"ulth", Kw::Ul}, {"uldash", Kw::UlDashed},
            {"uldashd", Kw::UlDashed}, {"uldashdd", Kw::UlDashed}, {"ulwave", Kw::UlWave},
            {"ulw", Kw::UlWords}, {"ulnone", Kw::UlNone}, {"strike", Kw::Strike},
            {"striked", Kw::Strike}, {"sub", Kw::Sub}, {"super", Kw::Super},
            {"nosupersub", Kw::NoSuperSub}, {"v", Kw::V}, {"deleted", Kw::Deleted},
            {"caps", Kw::Caps}, {"scaps", Kw::SCaps}, {"f", Kw::F}, {"fs", Kw::Fs}, {"cf", Kw::Cf},
            {"cb", Kw::Cb}, {"highlight", Kw::Highlight}, {"chcbpat", Kw::Cb}, {"u", Kw::U},
            {"uc", Kw::Uc},

            {"par", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab}, {"page", Kw::Page},
            {"emdash", Kw::EmDash}, {"endash", Kw::EnDash}, {"emspace", Kw::EmSpace},
            {"enspace", Kw::EnSpace}, {"qmspace", Kw::QmSpace}, {"bullet", Kw::Bullet},
            {"lquote", Kw::LQuote}, {"rquote", Kw::RQuote}, {"ldblquote", Kw::LDblQuote},
            {"rdblquote", Kw::RDblQuote}, {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj},
            {"ltrmark", Kw::LtrMark}, {"rtlmark", Kw::RtlMark}, {"chftn", Kw::Chftn},

            {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qc", Kw::Qc}, {"qr", Kw::Qr}, {"qj", Kw::Qj},
            {"qd", Kw::Qj}, {"li", Kw::Li}, {"lin", Kw::Li}, {"ri", Kw::Ri}, {"rin", Kw::Ri},
            {"fi", Kw::Fi}, {"sb", Kw::Sb}, {"sa", Kw::Sa}, {"sl", Kw::Sl}, {"slmult", Kw::SlMult},
            {"pagebb", Kw::PageBb}, {"tx", Kw::Tx}, {"tb", Kw::Tx}, {"tqr", Kw::Tqr},
            {"tqc", Kw::Tqc}, {"tqdec", Kw::Tqdec}, {"outlinelevel", Kw::OutlineLevel},
            {"intbl", Kw::InTbl}, {"itap", Kw::Itap}, {"cbpat", Kw::CbPat},

            {"cell", Kw::Cell}, {"row", Kw::Row}, {"nestcell", Kw::NestCell},
            {"nestrow", Kw::NestRow}, {"trowd", Kw::Trowd}, {"cellx", Kw::Cellx},
            {"trleft", Kw::TrLeft}, {"trgaph", Kw::TrGaph}, {"trqc", Kw::TrQc}, {"trqr", Kw::TrQr},
            {"trql", Kw::TrQl}, {"clvmgf", Kw::ClVmgf}, {"clvmrg", Kw::ClVmrg},
            {"clmgf", Kw::ClMgf}, {"clmrg", Kw::ClMrg}, {"clvertalt", Kw::ClVertAlT},
            {"clvertalc", Kw::ClVertAlC}, {"clvertalb", Kw::ClVertAlB}, {"trhdr", Kw::TrHdr},
            {"clcbpat", Kw::ClCbPat},
        };
        // Cell borders by side; row borders rule cells that have none of their own.
        m.emplace("clbrdrt", Kw::CellBorderTop);
        // Each side of a cell keeps its own value, because the style and width words that come
        // after it, such as \brdrs, don't say which side they mean.
        m.emplace("clbrdrl", Kw::CellBorderLeft);
        m.emplace("clbrdrb", Kw::CellBorderBottom);
        m.emplace("clbrdrr", Kw::CellBorderRight);
        // The sides of a row share one value, so after the lookup a row's top border can't be told
        // from its inner vertical one.
        for (const char *side : {"trbrdrt", "trbrdrb", "trbrdrl", "trbrdrr", "trbrdrh", "trbrdrv"})
            m.emplace(side, Kw::RowBorder);
        // The line styles share one value too: a double or dashed border is known to be there, but
        // not how it is drawn.
        for (const char *style : {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash",
                                  "brdrhair", "brdrtriple", "brdrdashsm", "brdrdashd", "brdrinset",
                                  "brdroutset", "brdrengrave", "brdremboss", "brdrthtnsg"})
            m.emplace(style, Kw::BorderStyle);
        // The width needs a value of its own because it carries a number, as in \brdrw15.
        m.emplace("brdrw", Kw::BorderWidth);
        m.emplace("brdrnone", Kw::BorderNone);
        m.emplace("brdrnil", Kw::BorderNone);
        // Groups that hold no body text, whether or not the writer marked them with \*.
        for (const char *dest :
             {"stylesheet", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
              "footerf", "footnote", "xe", "tc", "txe", "rxe", "template", "revtbl", "listtable",
              "listoverridetable", "pnseclvl", "objdata", "objclass", "objname", "themedata",
              "colorschememapping", "latentstyles", "datastore", "filetbl", "rsidtbl", "generator",
              "xmlnstbl", "pgdsctbl", "userprops", "docvar", "nonshppict", "nonesttables", "fchars",
              "lchars", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "annotation",
              "atnid", "atnauthor", "atndate", "atnicn", "atnref", "atntime", "atnparent",
              "atrfstart", "atrfend", "bkmkstart", "bkmkend", "comment", "do", "falt", "panose",
              "fname", "private", "listpicture", "mmathPr", "blipuid", "passwordhash", "protusertbl",
              "shpinst", "picprop", "fontemb", "fontfile", "formfield", "datafield", "keywords",
              "subject", "author", "operator", "doccomm", "company", "category", "manager",
              "hlinkbase", "buptim", "creatim", "printim", "revtim", "wgrffmtfilter", "htmltag",
              "mhtmltag", "expandedcolortbl", "ftnalt", "background", "pgptbl", "listoverride"})
            m.emplace(dest, Kw::SkipDest);
        return m;
    }();
    return map;
}

} // namespace

// Expects the bare name as the lexer leaves it in Token::text, without backslash, number or
// delimiting space. An empty name matches no key and gives Kw::Unknown.
Kw keyword(QByteArrayView name)
{
    const Map &map = keywordMap();
    // The length is passed along because the name lies inside the input with no NUL after it. The
    // view lets the search run without copying the name.
    const auto it = map.find(std::string_view(name.data(), size_t(name.size())));
    return it == map.end() ? Kw::Unknown : it->second;
}

bool isParagraphWord(Kw kw)
{
    // The comparison relies on the enum's order: Pard and whatever is declared after it, the
    // paragraph and table words, count. Par, Page and Sect are declared earlier and so are named
    // one by one. Ql comes after Pard and gives true; Tab comes before it and gives false. A new
    // word that is neither kind must therefore be declared before Pard.
    return kw >= Kw::Pard || kw == Kw::Par || kw == Kw::Page || kw == Kw::Sect;
}

} // namespace rtf
