// libFuzzer entry: one input is a .dbf; beside it a .shp and .shx of as many null shapes as its
// header declares (up to 4096), so that the fast reader reads its values rather than giving the
// file up for a count that disagrees. Read both ways; the two must give the same.
#include "fuzzfiles.h"

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray dbf(reinterpret_cast<const char *>(data), qsizetype(size));
    quint32 count = size >= 8 ? qFromLittleEndian<quint32>(data + 4) : 0;
    if (count > 4096)
        count = 0;
    const auto header = [](qint32 bytes) {
        QByteArray h(100, '\0');
        qToBigEndian<qint32>(9994, h.data());
        qToBigEndian<qint32>(bytes / 2, h.data() + 24);
        qToLittleEndian<qint32>(1000, h.data() + 28);
        qToLittleEndian<qint32>(1, h.data() + 32);
        return h;
    };
    QByteArray shp = header(qint32(100 + 12 * count)), shx = header(qint32(100 + 8 * count));
    for (quint32 r = 0; r < count; ++r) {
        QByteArray rec(12, '\0'), entry(8, '\0');
        qToBigEndian<qint32>(qint32(r + 1), rec.data());
        qToBigEndian<qint32>(2, rec.data() + 4);
        qToBigEndian<qint32>(qint32(50 + 6 * r), entry.data());
        qToBigEndian<qint32>(2, entry.data() + 4);
        shp += rec;
        shx += entry;
    }
    const QString path = fuzzfiles::write(QStringLiteral("table.shp"), shp);
    fuzzfiles::write(QStringLiteral("table.shx"), shx);
    fuzzfiles::write(QStringLiteral("table.dbf"), dbf);
    fuzzfiles::compareReadings(path);
    return 0;
}
