/*
 * Turns one row about a block into the captions of its building terms, and finds the land-use
 * document the row names. blockTermCaptions() goes through three rule tables, whose order is the
 * order of the result, and works out region_height and density_code in code of their own.
 * landUseDocument() reads a file stem, checks that it is a plain name and only then searches the
 * data folder.
 */
#include "report/blockterms.h"

#include "mapdata/datafiles.h"

namespace urbix {

namespace {

constexpr char kDensityPrefix[] = "ΕΝΤΑΞΗ ΜΕ Ν. 1337/83 : ";

// One row of the field-to-label table: the caption is prefix + value + suffix, or the
// placeholder when the field is null.
struct FieldRule {
    const char *field;
    // Where the caption goes; it can differ from the field, as far1 goes to far and cover_pe to
    // lbl_pe.
    const char *label;
    const char *prefix;
    const char *suffix;
    // Stands for the whole caption: a null far2 gives one space, without the prefix.
    const char *placeholder;
};

// height_note1 must stay the last row, since blockTermCaptions() adds region_height to the last
// caption this table makes.
const FieldRule kRulesBeforeHeight[] = {
    {"otno", "otno", "", "", " - "},
    {"face0", "face0", "", "", " "},
    {"face1", "face1", "", "", " "},
    {"face2", "face2", "", "", " "},
    {"face3", "face3", "", "", " "},
    {"face4", "face4", "", "", " "},
    {"area0", "area0", "", "", " "},
    {"area1", "area1", "", "", " "},
    {"area2", "area2", "", "", " "},
    {"area3", "area3", "", "", " "},
    {"area4", "area4", "", "", " "},
    {"artio_note1", "artio_note1", "", "", " "},
    {"artio_note2", "artio_note2", "", "", " "},
    {"artio_note3", "artio_note3", "", "", " "},
    {"artio_note4", "artio_note4", "", "", " "},
    {"region_name", "region_name", "", "", " "},
    {"region_decree", "region_decree", "", "", " "},
    {"region_notes", "region_notes", "", "", " "},
    {"far1", "far", "", "", " "},
    {"far_note1", "far_note1", "", "", " "},
    {"cover_factor", "cover_factor", "", " %", " "},
    {"cover_pe", "lbl_pe", "", "", " "},
    {"height1", "height1", "", "μ.", " "},
    {"height_note1", "height_note1", "", "", " "},
};

const FieldRule kRulesAfterHeight[] = {
    {"far2", "far2", "ΣΔ : ", "", " "},
    {"far_note2", "far_note2", "", "", " "},
    {"far3", "far3", "ΣΔ : ", "", " "},
    {"far_note3", "far_note3", "", "", " "},
    {"cover_exception", "cover_exception", " ΚΑΛΥΨΗ : ", "", " "},
    {"height2", "height2", " ΥΨΟΣ : ", "μ.", " "},
    {"height_note2", "height_note2", "", "", " "},
};

const FieldRule kRulesLandUse[] = {
    {"lu", "lu", "", "", " "},
    {"lu_decree", "lu_decree", "", "", " "},
    {"lu_notes", "lu_notes", "", "", " "},
};

QString caption(const FieldRule &rule, const PlanningRow &row, const QLocale &locale)
{
    const PlanningValue value = row.value(QLatin1String(rule.field));
    if (value.isNull())
        return QString::fromUtf8(rule.placeholder);
    // Prefix and suffix hold Greek in narrow literals, so they are decoded as UTF-8. A height1
    // that reads 12 becomes 12μ. with no space between.
    return QString::fromUtf8(rule.prefix) + value.toText(locale) + QString::fromUtf8(rule.suffix);
}

// rules is taken by reference so that it stays an array: the loop needs its length, which differs
// from table to table.
void appendAll(QVector<TermCaption> &out, const auto &rules, const PlanningRow &row,
               const QLocale &locale)
{
    for (const FieldRule &rule : rules)
        out.append({QLatin1String(rule.label), caption(rule, row, locale)});
}

QString densityCaption(const PlanningValue &code, const QLocale &locale)
{
    if (code.isNull())
        return QStringLiteral(" ");
    bool ok = false;
    const double number = code.toNumber(&ok);
    // The code is compared as a number, so 1 and 1.0 mean the same.
    if (ok && number == 1)
        return QString::fromUtf8(kDensityPrefix) + QStringLiteral("ΑΡΑΙΟΔΟΜΗΜΕΝΟ");
    if (ok && number == 2)
        return QString::fromUtf8(kDensityPrefix) + QStringLiteral("ΠΥΚΝΟΔΟΜΗΜΕΝΟ");
    // A code the plan does not define is shown as it stands, never the previous block's.
    return QString::fromUtf8(kDensityPrefix) + code.toText(locale);
}

} // namespace

QVector<TermCaption> blockTermCaptions(const PlanningRow &row, const QLocale &locale)
{
    QVector<TermCaption> out;
    // Room for the 24 + 7 + 1 + 3 = 35 captions, so the vector does not grow on the way.
    out.reserve(40);
    appendAll(out, kRulesBeforeHeight, row, locale);

    // region_height adds to the caption that height_note1 has just received.
    TermCaption &heightNote = out.last();
    // A note A with a region height of 12 becomes A (12); with a null height it gets one trailing
    // space. A null note is already a space here, and the bracket follows it.
    const PlanningValue regionHeight = row.value(QStringLiteral("region_height"));
    if (regionHeight.isNull())
        heightNote.caption += QStringLiteral(" ");
    else
        heightNote.caption += QStringLiteral(" (") + regionHeight.toText(locale) + QStringLiteral(")");

    appendAll(out, kRulesAfterHeight, row, locale);
    out.append({QStringLiteral("density"),
                densityCaption(row.value(QStringLiteral("density_code")), locale)});
    appendAll(out, kRulesLandUse, row, locale);
    return out;
}

// Keeps the name inside the folder it is looked up in: separators, colons and control characters
// are refused, and so are two dots in a row anywhere, even in a..b. A single dot within a longer
// name passes.
bool isPlainDocumentName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

LandUseDocument landUseDocument(const PlanningRow &row, const QString &dataFolder)
{
    LandUseDocument doc;
    const PlanningValue file = row.value(QStringLiteral("lu_file"));
    // A null lu_file returns the document as constructed, with no name, path or state set here.
    if (file.isNull())
        return doc;
    const QString stem = file.toText();
    // Filled in before the check, so a refused document still carries its name, while its path
    // stays unset and no search is made.
    doc.fileName = stem + QStringLiteral(".rtf");
    if (!isPlainDocumentName(stem)) {
        doc.state = LandUseDocument::State::Unsafe;
        return doc;
    }
    doc.path = findDataFile(dataFolder, doc.fileName);
    // An empty path from the search counts as not found.
    doc.state = doc.path.isEmpty() ? LandUseDocument::State::Missing : LandUseDocument::State::Found;
    return doc;
}

} // namespace urbix
