#pragma once
// What the user is told about a plan folder whose shapefiles are not whole: a layer file that is
// there but cannot be read, or reads short, and a folder that holds none of the plan's layers.
// A layer file that is missing is no damage: a plan may leave a layer out.

#include <QString>
#include <QStringList>

namespace mapkit {
class MapLayer;
}

namespace urbix {

struct LayerRow;

// The damage of one layer row, as the stack found it after reading the row's file.
struct LayerDamage
{
    enum class Kind {
        None,            // read whole, or the file is missing
        Unreadable,      // the .shp is there and nothing could be read of it
        NoReader,        // the .shp is there, only GDAL reads it, and the program's GDAL module is missing
        NoIndexFile,     // the .shp is there, its .shx is not: nothing read
        NoAttributeFile, // the .shp is there, its .dbf is not: shapes read without attributes
        ReadShort,       // some records could not be read whole
    };
    Kind kind = Kind::None;
    QString layerName;   // as the map names it
    QString fileName;    // the .shp as found in the folder
    int announced = 0;   // ReadShort: records the .shx announces
    int whole = 0;       // ReadShort: records read whole
};

// The damage of the row's file at path (as found in dataFolder; empty when the file is missing),
// after layer.setFile(path) gave valid.
LayerDamage layerDamage(const LayerRow &row, const QString &dataFolder, const QString &path,
                        const mapkit::MapLayer &layer, bool valid);

// What a layer of the stack is, in the words of the menus where one shows it ("Οικοδομικά
// τετράγωνα" for ot); empty for a name that is not the stack's.
QString layerCaption(const QString &layerName);

// One line of the damaged-layers message, e.g. "Οικοδομικά τετράγωνα — ot (ot.shp): διαβάστηκαν
// ολόκληρες 12 από τις 40 εγγραφές". Empty for Kind::None.
QString layerDamageLine(const LayerDamage &damage);

// The message for the damaged layers of dataFolder, one line each, in the stack's order.
QString damagedLayersMessage(const QList<LayerDamage> &damaged, const QString &dataFolder);

// The message for a folder in which none of the thirteen layer files was found: which folder was
// read and which files it should hold.
QString noLayerFoundMessage(const QString &dataFolder);

} // namespace urbix
