#pragma once
// Plans for the zone-map and switch tests: the small plan of the layer-stack tests with a block
// layer that carries the seven zone fields.
//
// Blocks of ot.shp (the boxes of fixture::blocks()), zone fields in this order:
//          per_map  far_map  artio_map  ipsos_map  cover_map  pykno_map        lu_map
//   812    300      1,2      (empty)    (empty)    60         ΠΥΚΝΟΔΟΜΗΜΕΝΟ    ΓΚ
//    57    301      0,8      (empty)    0          60         ΑΡΑΙΟΔΟΜΗΜΕΝΟ    ΑΚ
//    58    301      1,2      (empty)    (empty)    50         ΑΡΑΙΟΔΟΜΗΜΕΝΟ    (empty)
//    90    302      (empty)  (empty)    11         70         ΠΥΚΝΟΔΟΜΗΜΕΝΟ    ΤΑ
// Header-only: each test program includes it.

#include "../mapdata/layerfixture.h"

#include <QStringList>

namespace zonefixture {

inline const QStringList &zoneFields()
{
    static const QStringList f = {"per_map", "far_map", "artio_map", "ipsos_map", "cover_map",
                                  "pykno_map", "lu_map"};
    return f;
}

inline const std::vector<QStringList> &zoneRows()
{
    static const std::vector<QStringList> rows = {
        {"300", "1,2", "", "", "60", "ΠΥΚΝΟΔΟΜΗΜΕΝΟ", "ΓΚ"},
        {"301", "0,8", "", "0", "60", "ΑΡΑΙΟΔΟΜΗΜΕΝΟ", "ΑΚ"},
        {"301", "1,2", "", "", "50", "ΑΡΑΙΟΔΟΜΗΜΕΝΟ", ""},
        {"302", "", "", "11", "70", "ΠΥΚΝΟΔΟΜΗΜΕΝΟ", "ΤΑ"},
    };
    return rows;
}

// Writes folder/ot.shp with boxes and, for box i, otcn_id i+1 and the texts rows[i] in the
// fields named (each a text field). Fewer texts than fields leave the rest empty.
inline bool writeZoneBlocks(const QString &folder, const std::vector<fixture::Box> &boxes,
                            const QStringList &fields, const std::vector<QStringList> &rows)
{
    std::vector<fixture::Field> defs = {{"otcn_id", OFTInteger}, {"otno", OFTString}};
    std::vector<QByteArray> names;
    for (const QString &f : fields)
        names.push_back(f.toUtf8());
    for (const QByteArray &n : names)
        defs.push_back({n.constData(), OFTString});
    return fixture::writeBoxes(folder, "ot.shp", boxes, defs, [&](OGRFeature &feature, int i) {
        feature.SetField("otcn_id", i + 1);
        feature.SetField("otno", QByteArray::number(i + 1).constData());
        const QStringList &row = rows[size_t(i)];
        for (int k = 0; k < row.size() && k < fields.size(); ++k) {
            if (!row[k].isEmpty())
                feature.SetField(names[size_t(k)].constData(), row[k].toUtf8().constData());
        }
    });
}

// The plan of fixture::writePlan (but for the files in skip) with the zone blocks above.
inline bool writeZonePlan(const QString &folder, const QStringList &skip = {})
{
    QStringList without = skip;
    without << "ot.shp";
    if (!fixture::writePlan(folder, without))
        return false;
    if (skip.contains("ot.shp"))
        return true;
    std::vector<fixture::Box> boxes;
    for (const fixture::Block &b : fixture::blocks())
        boxes.push_back(b.box);
    return writeZoneBlocks(folder, boxes, zoneFields(), zoneRows());
}

} // namespace zonefixture
