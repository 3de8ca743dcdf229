// libFuzzer entry: one input is a whole layer, its .shp, .shx and .dbf one after the other, the
// first six bytes giving the lengths of the .shp and the .shx (24-bit little-endian numbers; the
// .dbf is the rest). The layer is read by the viewer's reader and by GDAL alone; the two must give
// the same (pack-seed.py makes such an input from a shapefile). Then the layer is drawn as the
// viewer would draw it, whole as a zone map of its last field and zoomed in on its middle,
// hatched and labelled: damaged coordinates and values (huge, infinite, NaN) must not take the
// drawing down either.
#include "fuzzfiles.h"

#include "map/featurestore.h"
#include "map/mapview.h"
#include "map/renderers.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

void draw(const QString &shp)
{
    for (int pass = 0; pass < 2; ++pass) {
        mapkit::MapView view;
        view.setThreadCount(1);
        view.setSize(QSize(96, 64));
        auto layer = std::make_unique<mapkit::MapLayer>();
        if (!layer->setFile(shp))
            return;
        const mapkit::Rectangle whole = layer->extent();
        layer->symbol().style = pass == 0 ? 0 : 4;
        const QStringList fields = layer->fieldNames();
        if (pass == 0 && !fields.isEmpty()) {
            // A zone map of the last field, its classes the values of the first records.
            auto zones = std::make_unique<mapkit::ValueRenderer>();
            zones->setField(fields.last());
            const mapkit::FeatureStore &store = *layer->store();
            const int classes = int(std::min<size_t>(3, store.count()));
            zones->setValueCount(classes);
            for (int i = 0; i < classes; ++i)
                zones->setValue(i, store.columns.back().text(size_t(i)));
            layer->setRenderer(std::move(zones));
        } else if (pass == 1 && !fields.isEmpty()) {
            auto labels = std::make_unique<mapkit::LabelRenderer>();
            labels->setField(fields.first());
            layer->setRenderer(std::move(labels));
        }
        if (!view.layers().add(std::move(layer)))
            return;
        if (pass == 0) {
            view.setExtent(whole);
        } else {
            const double cx = whole.left() + whole.width() / 2, cy = whole.bottom() + whole.height() / 2;
            const double w = whole.width() / 1000, h = whole.height() / 1000;
            view.setExtent(mapkit::Rectangle(cx - w, cy - h, cx + w, cy + h));
        }
        view.draw();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    const auto length = [data](int at) { return size_t(data[at]) | size_t(data[at + 1]) << 8 | size_t(data[at + 2]) << 16; };
    const char *bytes = reinterpret_cast<const char *>(data) + 6;
    const size_t rest = size - 6;
    const size_t shpLength = std::min(length(0), rest);
    const size_t shxLength = std::min(length(3), rest - shpLength);
    const QString shp = fuzzfiles::write(QStringLiteral("layer.shp"), QByteArray(bytes, qsizetype(shpLength)));
    fuzzfiles::write(QStringLiteral("layer.shx"), QByteArray(bytes + shpLength, qsizetype(shxLength)));
    fuzzfiles::write(QStringLiteral("layer.dbf"),
                     QByteArray(bytes + shpLength + shxLength, qsizetype(rest - shpLength - shxLength)));
    fuzzfiles::compareReadings(shp);
    draw(shp);
    return 0;
}
