/*
 * Works out the building terms of a block in steps. regionBase() gives the values of the block's
 * region from its kind and index, zoneOf() adjusts them for the block's own position, and
 * zoneTexts() and termsOf() turn the resulting zone into short label texts and into a full row
 * with notes. Apart from the cleared labels in zoneTexts(), which come from a seeded generator,
 * the variation is derived from the region index, so the same block gives the same terms.
 */
#include "terms.h"

#include "layout.h"
#include "mapdata/regions.h"
#include "prng.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace demo {

// Zone::landUse is an index into this list, and the numbers 0 to 5 are written directly into the
// code below, so entries must keep their places. A null file means that the use has no document.
const std::vector<LandUse> &landUses()
{
    static const std::vector<LandUse> uses{
        {"ΓΚ", "Γενική κατοικία", "ΦΕΚ 416/Δ/1988", "lu_gk_416",
         "Επιτρέπονται κατοικίες, ξενοδοχεία, εμπορικά καταστήματα, γραφεία, εστιατόρια, "
         "αναψυκτήρια, εκπαιδευτήρια και πρατήρια βενζίνης υπό όρους."},
        {"ΑΚ", "Αμιγής κατοικία", "ΦΕΚ 133/Δ/1993", "lu_ak_133",
         "Επιτρέπονται μόνο κατοικίες, ξενώνες μικρής δυναμικότητας, καταστήματα τοπικής "
         "εξυπηρέτησης έως 100 τ.μ. και χώροι συνάθροισης κοινού για πολιτιστικές χρήσεις."},
        {"ΠΚ", "Πολεοδομικό κέντρο", "ΦΕΚ 788/Δ/1997", "lu_pk_788",
         "Επιτρέπονται διοίκηση, εμπορικά καταστήματα, γραφεία, τράπεζες, εστιατόρια, χώροι "
         "συνάθροισης κοινού, ξενοδοχεία και κατοικία στους ορόφους."},
        {"ΤΚ", "Τοπικό κέντρο συνοικίας", "ΦΕΚ 1025/Δ/2001", "lu_tk_1025",
         "Επιτρέπονται κατοικίες, εμπορικά καταστήματα τοπικής εξυπηρέτησης, γραφεία, "
         "εστιατόρια, αναψυκτήρια και κτίρια κοινωνικής πρόνοιας."},
        {"ΤΑ", "Τουρισμός - αναψυχή", "ΦΕΚ 552/Δ/1999", "lu_ta_552",
         "Επιτρέπονται ξενοδοχεία, τουριστικές εγκαταστάσεις, εστιατόρια, αναψυκτήρια, "
         "αθλητικές εγκαταστάσεις και κατοικία."},
        {"ΒΕ", "Βιομηχανία - βιοτεχνία χαμηλής όχλησης", "ΦΕΚ 254/Δ/1985", nullptr,
         "Επιτρέπονται βιοτεχνίες χαμηλής και μέσης όχλησης, αποθήκες, πρατήρια καυσίμων και "
         "γραφεία των εγκαταστάσεων."},
    };
    return uses;
}

QString greekNumber(double value)
{
    QString s = QString::number(value, 'g', 10);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

namespace {

struct RegionBase
{
    Zone zone;
    int exceptions;
};

// Wraps the index round the table, so a table may be shorter than the list of regions: index 7 in
// a table of five takes entry 2. The index must not be negative.
template<std::size_t N>
double pick(const std::array<double, N> &values, int index)
{
    return values[std::size_t(index) % N];
}

// The brace lists are positional and depend on the member order of Zone. The exception count must
// stay within the four-entry tables in termsOf().
RegionBase regionBase(int region)
{
    const GridPlace p = placeOf(region);
    Zone z;
    int ex = 0;
    switch (p.kind) {
    case Kind::OldTown:
        z = {1.2, 8, 150, 8.5, 60, 2, 0};
        ex = 3;
        break;
    case Kind::Centre:
        z = {pick(std::array{2.4, 2.0, 2.0, 1.8}, region), 10, 250,
             pick(std::array{17.5, 14.0, 14.0, 14.0}, region), 70, 2, 2};
        if (region == stationRegionIndex())
            z.landUse = 3;
        ex = 2;
        break;
    case Kind::Coastal:
        z = {pick(std::array{0.8, 1.0, 0.8, 0.6, 1.2}, region), 15, 500, 8.5, 50, 1, 4};
        if (region == 4)   // ΑΓΙΟΣ ΝΙΚΟΛΑΟΣ: the old fishermen's quarter
            z = {1.2, 12, 300, 11, 60, 2, 0};
        ex = 4;
        break;
    case Kind::Residential:
        // The tables have seven and six entries, so the two values drift against each other from
        // region to region. Index 9 takes entry 2 of the first (1.6) and entry 3 of the second
        // (11), then density 1 and land use 1.
        z = {pick(std::array{1.6, 1.4, 1.6, 1.2, 1.8, 1.4, 1.2}, region), 12, 300,
             pick(std::array{11.0, 14.0, 11.0, 11.0, 14.0, 11.0}, region), 60,
             region % 3 == 0 ? 1 : 2, region % 4 == 1 ? 1 : 0};
        ex = 2;
        break;
    case Kind::Suburb: {
        // One remainder selects both plot limits, so they grow together: index 22 gives remainder
        // 1, hence 20 and 1000.
        const int a = region % 3;
        z = {pick(std::array{0.8, 0.6, 0.8, 0.4, 0.6, 0.8, 0.6, 0.4}, region),
             a == 0 ? 15.0 : a == 1 ? 20.0 : 25.0, a == 0 ? 500.0 : a == 1 ? 1000.0 : 2000.0,
             region % 2 ? 7.5 : 8.5, 50, 1, 1};
        ex = 1;
        break;
    }
    case Kind::Industrial:
        z = {1.0, 40, 4000, 11, 60, 1, 5};
        ex = 0;
        break;
    }
    return {z, ex};
}

const char *regionDecree(int region)
{
    // Tested before the row, so these two regions get this decree wherever they lie.
    if (region == 2 || region == 6)
        return "ΦΕΚ 610/Δ/1978";   // the traditional quarters
    switch (placeOf(region).row) {
    case 0:
    case 1: return "ΦΕΚ 416/Δ/1988";
    case 2: return "ΦΕΚ 1128/Δ/1996";
    default: return "ΦΕΚ 562/Δ/2002";
    }
}

bool regionHasDocuments(int region)
{
    return region != 6 && region != 20 && region != 23 && region != 26 && region != 27;
}

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

// The adjustments run in a fixed order and later ones override earlier ones. A Residential block
// with far 1.6 in local row 0 rises to 1.8 with land use 3; on an avenue it goes on to 2.2 with
// land use 2; in the fault zone it ends at 0.8.
Zone zoneOf(const Block &b)
{
    Zone z = regionBase(b.region).zone;
    const Kind kind = placeOf(b.region).kind;
    if (kind == Kind::Residential && b.localRow == 0) {   // the quarter's local centre
        z.landUse = 3;
        z.far = std::min(2.4, z.far + 0.2);
    }
    if (b.onAvenue && kind != Kind::Industrial) {
        z.landUse = 2;
        // The cap matters in the Centre, where a base of 2.4 stays at 2.4.
        z.far = std::min(2.4, z.far + 0.4);
        z.height = std::max(z.height, 14.0);
        z.density = 2;
    }
    if (b.nearCoast && kind == Kind::Coastal)
        z.height = std::min(z.height, 7.5);
    // Comes last so that no bonus above can lift these limits. The plot minimums are only ever
    // raised: 300 becomes 500, while 4000 stays.
    if (b.inFault) {
        z.far = std::min(z.far, 0.8);
        z.height = 7.5;
        z.cover = 50;
        z.artioFace = std::max(z.artioFace, 15.0);
        z.artioArea = std::max(z.artioArea, 500.0);
    }
    return z;
}

ZoneTexts zoneTexts(const Block &b, const Zone &z, std::uint64_t seed)
{
    ZoneTexts t{greekNumber(z.far), greekNumber(z.artioArea), greekNumber(z.height), greekNumber(z.cover),
                z.density == 2 ? u("ΠΥΚΝΟΔΟΜΗΜΕΝΟ") : u("ΑΡΑΙΟΔΟΜΗΜΕΝΟ"), u(landUses()[z.landUse].code)};
    // The stream depends only on the seed and the block's id, so a block's gaps do not change with
    // the order in which blocks are handled.
    Prng rng(streamSeed(seed, 5000000 + std::uint64_t(b.id)));
    QString *fields[6] = {&t.far, &t.artio, &t.ipsos, &t.cover, &t.pykno, &t.lu};
    // Each field takes its own draw in array order; reordering the array would move the gaps for a
    // given seed.
    for (QString *f : fields) {
        if (rng.chance(0.012))
            f->clear();
    }
    return t;
}

TermsRow termsOf(const Block &b, const Zone &z)
{
    static const std::array<const char *, 4> artioNotes{
        "Οικόπεδα που υπήρχαν πριν από την 12-1-1979",
        "Οικόπεδα που υπήρχαν πριν από την έγκριση του σχεδίου",
        "Γωνιακά οικόπεδα",
        "Οικόπεδα που προέρχονται από πράξη εφαρμογής",
    };
    // Indexed together with artioNotes by the same k, so a new exception needs an entry in all
    // three tables.
    static const std::array<double, 4> faceShare{0.6, 0.8, 0.7, 0.9}, areaShare{0.5, 0.7, 0.8, 0.6};
    const RegionBase base = regionBase(b.region);
    const Kind kind = placeOf(b.region).kind;
    TermsRow r;
    r.face[0] = z.artioFace;
    r.area[0] = z.artioArea;
    // Slot 0 holds the general rule, so exception k goes to slot k + 1 while its note stays at k.
    // Faces round to the nearest half: 12 * 0.8 = 9.6 becomes 9.5. Areas round to whole numbers.
    for (int k = 0; k < base.exceptions; ++k) {
        r.face[k + 1] = std::round(z.artioFace * faceShare[std::size_t(k)] * 2) / 2;
        r.area[k + 1] = std::round(z.artioArea * areaShare[std::size_t(k)]);
        r.artioNote[k] = u(artioNotes[std::size_t(k)]);
    }
    r.regionName = QString::fromUtf8(urbix::planningRegions()[std::size_t(b.region)].name);
    r.regionDecree = u(regionDecree(b.region));
    // The row is tested first, so an OldTown region in row 2 or beyond would get the extension
    // note, not the settlement one.
    if (placeOf(b.region).row >= 2)
        r.regionNotes = u("Περιοχή επέκτασης του σχεδίου πόλεως. Οι όροι δόμησης ισχύουν μετά την "
                          "κύρωση της πράξης εφαρμογής και την τακτοποίηση των οικοπέδων.");
    else if (kind == Kind::OldTown)
        r.regionNotes = u("Παραδοσιακός οικισμός. Κάθε νέα οικοδομή εγκρίνεται από την Επιτροπή "
                          "Πολεοδομικού και Αρχιτεκτονικού Ελέγχου.");
    r.far1 = z.far;
    // A Centre block in the fault zone gets the corner-plot note, since only one note fits here.
    if (kind == Kind::Centre)
        r.farNote1 = u("Στα γωνιακά οικόπεδα ο συντελεστής προσαυξάνεται κατά 10%");
    else if (b.inFault)
        r.farNote1 = u("Εντός της ζώνης του ρήγματος: απαιτείται γεωτεχνική μελέτη");
    r.coverFactor = z.cover;
    if (z.density == 2)
        r.coverPe = u("Σε οικόπεδα έως 200 τ.μ. η κάλυψη φθάνει το 70%");
    r.height1 = z.height;
    // Heights between the two limits, such as 11, get no note.
    if (z.height <= 8.5)
        r.heightNote1 = u("Δύο όροφοι, με στέγη επιπλέον 1,50 μ.");
    else if (z.height >= 14)
        r.heightNote1 = u("Με πυλωτή ο αριθμός ορόφων αυξάνεται κατά ένα");
    // Takes the region's height before the avenue, coast and fault adjustments, so it can differ
    // from height1 in the same row.
    if (kind != Kind::Industrial)
        r.regionHeight = regionBase(b.region).zone.height;
    if (kind == Kind::Coastal) {
        r.far2 = 0.8;
        r.farNote2 = u("Για ξενοδοχειακές εγκαταστάσεις σε γήπεδα άνω των 4000 τ.μ.");
    }
    if (kind == Kind::Centre || kind == Kind::OldTown) {
        r.far3 = std::min(2.4, z.far + 0.4);
        r.farNote3 = u("Για κτίρια κοινωφελών χρήσεων");
    }
    if (kind == Kind::Residential && z.density == 2)
        r.coverException = 70;
    if (kind == Kind::Suburb) {
        r.height2 = 4.5;
        r.heightNote2 = u("Για βοηθητικά κτίσματα");
    } else if (kind == Kind::OldTown) {
        r.height2 = 11;
        r.heightNote2 = u("Για κτίρια κοινής ωφέλειας");
    }
    r.densityCode = z.density;
    const LandUse &lu = landUses()[std::size_t(z.landUse)];
    r.lu = u(lu.name);
    r.luDecree = u(lu.decree);
    r.luNotes = u(lu.notes);
    // The file name is set only when the land use has a document and the region is not among those
    // listed as having none.
    if (lu.file && regionHasDocuments(b.region))
        r.luFile = QString::fromLatin1(lu.file);
    return r;
}

} // namespace demo
