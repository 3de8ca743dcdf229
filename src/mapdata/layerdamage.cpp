/*
 * Finds out what is wrong with a layer's files once a read has been tried, and words it for the
 * user in Greek. layerDamage looks at the folder and the layer and records the result in a
 * LayerDamage; layerDamageLine words one such record, and damagedLayersMessage joins the lines
 * under a heading. noLayerFoundMessage stands apart and lists the expected files from the layer
 * table. layerDamage must run after the layer's setFile or shareFile, because it relies on that
 * result and on the layer's record counts.
 */
#include "mapdata/layerdamage.h"

#include "map/maplayer.h"
#include "mapdata/datafiles.h"
#include "mapdata/layertable.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace urbix {

namespace {

// The sibling of a .shp with another extension, as the folder spells it (ot.SHX for ot.shp),
// or empty when the folder has none. A pipe or device under that name is none: the reader never
// opens it (see ShapefileFiles).
QString siblingFile(const QString &dataFolder, const QString &shpName, const char *extension)
{
    // Only the last extension is replaced, so a.b.shp leads to a.b.shx.
    const QString found = findDataFile(dataFolder, QFileInfo(shpName).completeBaseName() + QLatin1Char('.')
                                                       + QLatin1String(extension));
    return QFileInfo(found).isFile() ? found : QString();
}

// Composes the name from the .shp alone without looking in the folder, because it is used to name
// a file that is not there.
QString siblingName(const QString &shpName, const char *extension)
{
    return QFileInfo(shpName).completeBaseName() + QLatin1Char('.') + QLatin1String(extension);
}

// Made absolute first, so that the user sees the full folder even when the program was given a
// relative one.
QString folderText(const QString &dataFolder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()));
}

} // namespace

// The keys are layer names, not file names. An unknown name gives a null string, which
// layerDamageLine takes as a sign to leave the caption out.
QString layerCaption(const QString &layerName)
{
    // The menus' words where a menu entry shows the layer; plain words for the others.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("akto"), QStringLiteral("Ακτή")},
        {QStringLiteral("land"), QStringLiteral("Ξηρά")},
        {QStringLiteral("sea"), QStringLiteral("Θάλασσα")},
        {QStringLiteral("kx"), QStringLiteral("Κοινόχρηστοι χώροι")},
        {QStringLiteral("ot"), QStringLiteral("Οικοδομικά τετράγωνα")},
        {QStringLiteral("oikodom"), QStringLiteral("Πρασιές")},
        {QStringLiteral("odoi"), QStringLiteral("Ονοματολογία οδών")},
        {QStringLiteral("train"), QStringLiteral("Σιδηροδρομική Γραμμή")},
        {QStringLiteral("details"), QStringLiteral("Λεπτομέρειες οικοδομικών τετραγώνων")},
        {QStringLiteral("rigmal"), QStringLiteral("Ορια ρήγματος Αγ. Φιλύρας")},
        {QStringLiteral("notes"), QStringLiteral("Χαρακτηριστικά Σημεία")},
        {QStringLiteral("ottxt"), QStringLiteral("Αριθμοί Οικοδομικών τετραγώνων")},
        {QStringLiteral("per"), QStringLiteral("Περιοχές του σχεδίου")},
    };
    return captions.value(layerName);
}

// One kind is reported for each layer and the first test that matches wins: a layer without its
// .dbf is reported as such even if some of its records were damaged too.
LayerDamage layerDamage(const LayerRow &row, const QString &dataFolder, const QString &path,
                        const mapkit::MapLayer &layer, bool valid)
{
    LayerDamage d;
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone would pass for a missing file without
    // the isSymLink() test.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return d;   // missing: skipped without a word; a pipe, a device or a folder under the
                    // name is a file that does not read, and is named below
    d.layerName = QString::fromLatin1(row.name);   // a file that did not open names no layer
    d.fileName = QFileInfo(path).fileName();
    if (!valid) {
        // The index file is checked before the reader: when both are missing, the message names
        // the .shx.
        d.kind = siblingFile(dataFolder, d.fileName, "shx").isEmpty() ? LayerDamage::Kind::NoIndexFile
                 : layer.readerMissing()                                ? LayerDamage::Kind::NoReader
                                                                       : LayerDamage::Kind::Unreadable;
        return d;
    }
    if (siblingFile(dataFolder, d.fileName, "dbf").isEmpty()) {
        d.kind = LayerDamage::Kind::NoAttributeFile;
        return d;
    }
    if (layer.damagedRecords() > 0) {
        d.kind = LayerDamage::Kind::ReadShort;
        d.announced = layer.announcedRecords();
        // With 40 records announced and 28 damaged, 12 are whole. The lower bound keeps the count
        // from going negative if more are damaged than announced.
        d.whole = std::max(0, layer.announcedRecords() - layer.damagedRecords());
    }
    // The kind may still be None here although the names are filled in, so callers must test the
    // kind.
    return d;
}

QString layerDamageLine(const LayerDamage &d)
{
    const QString caption = layerCaption(d.layerName);
    // Both names go into one arg() call, so a percent sign followed by a digit in a file name is
    // not taken for a placeholder. The later arg() calls apply to their own literal, not to this
    // head.
    const QString head = (caption.isEmpty() ? QString() : caption + QStringLiteral(" — "))
        + QStringLiteral("%1 (%2): ").arg(d.layerName, d.fileName);
    // The default locale writes the record counts with the user's digit grouping.
    const QLocale locale;
    // Without a default label, a compiler can warn when a new kind has no text; the return after
    // the switch covers values outside the enumeration.
    switch (d.kind) {
    case LayerDamage::Kind::None:
        return {};
    case LayerDamage::Kind::Unreadable:
        return head + QStringLiteral("δεν διαβάστηκε· το αρχείο είναι κατεστραμμένο ή δεν είναι shapefile");
    case LayerDamage::Kind::NoReader:
        return head + QStringLiteral("δεν διαβάστηκε· λείπει από το πρόγραμμα το urbix-gdal, που διαβάζει τέτοια "
                                     "αρχεία (εγκαταστήστε ξανά το πρόγραμμα)");
    case LayerDamage::Kind::NoIndexFile:
        return head + QStringLiteral("δεν διαβάστηκε· λείπει το αρχείο %1").arg(siblingName(d.fileName, "shx"));
    case LayerDamage::Kind::NoAttributeFile:
        return head + QStringLiteral("λείπει το αρχείο %1· τα σχήματα διαβάστηκαν χωρίς τα στοιχεία τους")
                          .arg(siblingName(d.fileName, "dbf"));
    case LayerDamage::Kind::ReadShort:
        return head + QStringLiteral("διαβάστηκαν ολόκληρες %1 από τις %2 εγγραφές")
                          .arg(locale.toString(d.whole), locale.toString(d.announced));
    }
    return {};
}

// Lines keep the order of the list. An entry of Kind::None would leave a blank line, so callers
// pass only real damage.
QString damagedLayersMessage(const QList<LayerDamage> &damaged, const QString &dataFolder)
{
    QStringList lines;
    lines << QStringLiteral("Ορισμένα επίπεδα του χάρτη είναι κατεστραμμένα και δεν εμφανίζονται ολόκληρα:");
    for (const LayerDamage &d : damaged)
        lines << layerDamageLine(d);
    // The empty string becomes a blank line before the folder.
    lines << QString() << QStringLiteral("Φάκελος του σχεδίου: %1").arg(folderText(dataFolder));
    return lines.join(QLatin1Char('\n'));
}

QString noLayerFoundMessage(const QString &dataFolder)
{
    QStringList files;
    for (const LayerRow &row : layerTable())
        files << QString::fromLatin1(row.file);
    // The last file is taken off the list to stand after the Greek "and": three files a, b, c read
    // as "a, b" and "c". This needs a layer table with at least one row.
    const QString last = files.takeLast();
    return QStringLiteral("Στον φάκελο %1 δεν βρέθηκε κανένα επίπεδο του χάρτη.\n\n"
                          "Ο φάκελος του σχεδίου πρέπει να έχει τα αρχεία %2 και %3, το καθένα με τα "
                          ".shx και .dbf του, και τη βάση δεδομένων urbixdb.mdb.")
        .arg(folderText(dataFolder), files.join(QStringLiteral(", ")), last);
}

} // namespace urbix
