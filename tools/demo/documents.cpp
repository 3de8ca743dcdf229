/*
 * Writes an RTF document of land-use terms for each entry of landUses() that has a file name.
 * documentFor() joins fixed Greek articles with the entry's name, decree and notes, and
 * RtfDocument appends them paragraph by paragraph to one byte buffer. Text reaches that buffer
 * through rtfText(), which leaves pure ASCII. The list of names and the writer skip the same
 * entries, so they agree on which documents exist.
 */
#include "documents.h"

#include "cp1253.h"
#include "terms.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace demo {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Greek capitals are written without accents.
QString capitals(const QString &text)
{
    // toUpper() keeps the accent, so κατοικία first becomes ΚΑΤΟΙΚΊΑ and the replacements below
    // make it ΚΑΤΟΙΚΙΑ.
    QString s = text.toUpper();
    // Letters are paired by position, and the loop count of 7 must match both strings.
    static const char16_t from[] = u"ΆΈΉΊΌΎΏ", to[] = u"ΑΕΗΙΟΥΩ";
    for (int i = 0; i < 7; ++i)
        s.replace(QChar(from[i]), QChar(to[i]));
    return s;
}

// One paragraph's text as RTF: ASCII as is, Greek as \'xx bytes of Windows-1253.
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    // Converting first gives one byte for each character, and so one escape for each Greek letter.
    const QByteArray bytes = toCp1253(text);
    for (char c : bytes) {
        // char may be signed; without the cast Greek bytes could be negative, fail the 0x80 test
        // and give a bad index into hex.
        const unsigned char b = static_cast<unsigned char>(c);
        // These three characters are RTF syntax and need a backslash to appear as text.
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (b >= 0x80) {
            static const char hex[] = "0123456789abcdef";
            out += "\\'";
            // Α is the byte 0xC1: the high half 12 gives c and the low half 1 gives 1, so \'c1 is
            // written.
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            // Line breaks pass through too, but RTF readers ignore them, so a new paragraph needs
            // its own call.
            out += c;
        }
    }
    return out;
}

// Builds a document in call order. The constructor opens the outer group and finish() closes it,
// so finish() comes last. Each paragraph starts with \pard, which resets paragraph settings but
// not bold, font or colour; a method that changes those has to set them back at its end.
class RtfDocument
{
public:
    // The code page declared here must match the bytes of rtfText(). The other methods refer to
    // this header by number: \f0 and \f1 to the font table, \cf1 to the blue entry. The empty
    // first entry of the colour table is the automatic colour that \cf0 returns to.
    RtfDocument()
    {
        // The header a Windows word processor writes for a Greek document.
        mOut = "{\\rtf1\\ansi\\ansicpg1253\\deff0\\deflang1032"
               "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset161 Times New Roman Greek;}"
               "{\\f1\\fswiss\\fprq2\\fcharset161 Arial Greek;}}\r\n"
               "{\\colortbl ;\\red0\\green0\\blue128;}\r\n"
               "{\\*\\generator Msftedit 5.41.21.2510;}\r\n"
               "\\viewkind4\\uc1\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\r\n";
    }
    void title(const QString &t)
    {
        // Font sizes are in half points, so \fs28 is 14 points.
        mOut += "\\pard\\qc\\sb120\\sa120\\cf1\\b\\f1\\fs28 " + rtfText(t) + "\\cf0\\b0\\f0\\fs24\\par\r\n";
    }
    void paragraphCentred(const QString &t)
    {
        mOut += "\\pard\\qc\\sa60\\f1\\fs20 " + rtfText(t) + "\\f0\\fs24\\par\r\n";
    }
    void heading(const QString &t)
    {
        mOut += "\\pard\\sb240\\sa120\\b\\f1\\fs24 " + rtfText(t) + "\\b0\\f0\\par\r\n";
    }
    void paragraph(const QString &t)
    {
        mOut += "\\pard\\qj\\fi567\\sa120\\f0\\fs24 " + rtfText(t) + "\\par\r\n";
    }
    void item(int n, const QString &t)
    {
        // A hanging indent: the first line starts at 567 - 284 = 283 twips with the number, and
        // the wrapped lines start at 567.
        mOut += "\\pard\\qj\\fi-284\\li567\\sa60\\f0\\fs24 " + QByteArray::number(n) + ".\\tab "
            + rtfText(t) + "\\par\r\n";
    }
    // The first row is the header and is set in bold. The row definition has three cells, with
    // right edges at 3600, 5800 and 8400 twips, so each row must hold exactly three texts.
    void table(const std::vector<QStringList> &rows)
    {
        // RTF has no table object: each row repeats its full definition, borders included.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            mOut += "\\trowd\\trgaph108\\trleft-108"
                    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                    "\\clbrdrr\\brdrs\\brdrw10\\cellx3600"
                    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                    "\\clbrdrr\\brdrs\\brdrw10\\cellx5800"
                    "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                    "\\clbrdrr\\brdrs\\brdrw10\\cellx8400\r\n\\pard\\intbl";
            for (const QString &cell : rows[r])
                mOut += (r == 0 ? " \\b " : " ") + rtfText(cell) + (r == 0 ? "\\b0\\cell" : "\\cell");
            mOut += "\\row\r\n";
        }
        // \pard ends the \intbl setting; without it the text after the table would still count as
        // table content.
        mOut += "\\pard\\par\r\n";
    }
    // Returns a copy with the closing brace and leaves the buffer itself open.
    QByteArray finish() { return mOut + "}\r\n"; }

private:
    QByteArray mOut;
};

QByteArray documentFor(const LandUse &lu)
{
    const QString name = u(lu.name), decree = u(lu.decree);
    RtfDocument doc;
    doc.paragraphCentred(u("ΥΠΟΥΡΓΕΙΟ ΠΕΡΙΒΑΛΛΟΝΤΟΣ, ΧΩΡΟΤΑΞΙΑΣ ΚΑΙ ΔΗΜΟΣΙΩΝ ΕΡΓΩΝ"));
    doc.paragraphCentred(u("ΔΙΕΥΘΥΝΣΗ ΠΟΛΕΟΔΟΜΙΚΟΥ ΣΧΕΔΙΑΣΜΟΥ - ΔΗΜΟΣ ΚΑΛΑΜΙΝΘΩΝ"));
    doc.title(u("ΑΝΑΛΥΤΙΚΟΙ ΟΡΟΙ ΧΡΗΣΕΩΝ ΓΗΣ"));
    doc.title(capitals(name) + u(" (") + decree + u(")"));
    doc.heading(u("Άρθρο 1 - Πεδίο εφαρμογής"));
    doc.paragraph(u("Οι διατάξεις της παρούσας απόφασης εφαρμόζονται στα οικοδομικά τετράγωνα του "
                    "εγκεκριμένου σχεδίου πόλεως που χαρακτηρίζονται ως περιοχές «") + name
                  + u("», σύμφωνα με τον πίνακα και το διάγραμμα που συνοδεύουν την απόφαση (") + decree
                  + u("). Όπου το σχέδιο ορίζει ειδικότερους όρους, ισχύουν εκείνοι."));
    doc.heading(u("Άρθρο 2 - Επιτρεπόμενες χρήσεις"));
    doc.paragraph(u("Στις περιοχές αυτές επιτρέπονται οι ακόλουθες χρήσεις:"));
    QString notes = u(lu.notes);
    // Turns the sentence into a list: "Επιτρέπονται κατοικία, γραφεία και καταστήματα." becomes
    // "κατοικία, γραφεία, καταστήματα", which gives three numbered items. Every full stop is
    // removed, also one inside an abbreviation.
    notes.remove(u("Επιτρέπονται "));
    notes.remove(QLatin1Char('.'));
    notes.replace(u(" και "), u(", "));
    int n = 0;
    for (const QString &use : notes.split(u(", "), Qt::SkipEmptyParts)) {
        QString item = use.trimmed();
        // Needs at least one character in the part, as the first is capitalised in place.
        item[0] = item[0].toUpper();
        doc.item(++n, item + QLatin1Char('.'));
    }
    doc.heading(u("Άρθρο 3 - Όροι και περιορισμοί"));
    doc.paragraph(u("Η συνολική επιφάνεια των χρήσεων που δεν είναι κατοικία δεν υπερβαίνει το "
                    "ποσοστό του πίνακα που ακολουθεί, υπολογισμένο επί της συνολικής επιτρεπόμενης "
                    "δόμησης του οικοπέδου. Η χωροθέτηση κάθε χρήσης γίνεται με άδεια της αρμόδιας "
                    "Υπηρεσίας Δόμησης, μετά από γνώμη του Δημοτικού Συμβουλίου."));
    // Three texts in each row, as table() requires, with the column titles first.
    doc.table({{u("Χρήση"), u("Μέγιστο ποσοστό"), u("Παρατηρήσεις")},
               {u("Κατοικία"), u("100%"), u("χωρίς περιορισμό")},
               {u("Εμπορικά καταστήματα"), u("30%"), u("μόνο στο ισόγειο")},
               {u("Γραφεία"), u("40%"), u("στους ορόφους")},
               {u("Εστιατόρια, αναψυκτήρια"), u("20%"), u("με άδεια λειτουργίας")}});
    doc.paragraph(u("Απαγορεύεται η εγκατάσταση δραστηριοτήτων που προκαλούν όχληση στις γειτονικές "
                    "ιδιοκτησίες, όπως συνεργεία επισκευής αυτοκινήτων, αποθήκες εύφλεκτων υλών και "
                    "κέντρα διασκέδασης με μουσική."));
    doc.heading(u("Άρθρο 4 - Στάθμευση"));
    doc.paragraph(u("Για κάθε νέα οικοδομή εξασφαλίζονται θέσεις στάθμευσης μέσα στο οικόπεδο, μία "
                    "θέση για κάθε κατοικία και μία θέση για κάθε 100 τ.μ. επιφάνειας άλλων χρήσεων. "
                    "Όπου αυτό δεν είναι δυνατό, καταβάλλεται η εισφορά του νόμου."));
    doc.heading(u("Άρθρο 5 - Ισχύς"));
    doc.paragraph(u("Η ισχύς της απόφασης αρχίζει από τη δημοσίευσή της στην Εφημερίδα της "
                    "Κυβερνήσεως (") + decree + u("). Οι άδειες που έχουν εκδοθεί πριν από αυτήν "
                    "εξακολουθούν να ισχύουν για δύο έτη."));
    return doc.finish();
}

} // namespace

// Names come in the order of landUses() and without the .rtf ending that the writer adds.
QStringList landUseDocumentNames()
{
    QStringList names;
    for (const LandUse &lu : landUses()) {
        if (lu.file)
            names << QString::fromLatin1(lu.file);
    }
    return names;
}

// Stops at the first file that fails and returns false; files written before it stay. The folder
// must exist, since QFile does not create it, and error may be null.
bool writeLandUseDocuments(const QString &folder, QString *error)
{
    for (const LandUse &lu : landUses()) {
        if (!lu.file)
            continue;
        QFile f(QDir(folder).filePath(QString::fromLatin1(lu.file) + QStringLiteral(".rtf")));
        // Opened without the Text flag, so the \r\n line ends of the document are written
        // unchanged on every platform.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(documentFor(lu)) < 0) {
            if (error)
                *error = QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString());
            return false;
        }
    }
    return true;
}

} // namespace demo
