#include "map/pngwriter.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace mapkit {

namespace {

void put32(std::vector<uchar> &out, uint32_t v)
{
    const uchar b[4] = {uchar(v >> 24), uchar(v >> 16), uchar(v >> 8), uchar(v)};
    out.insert(out.end(), b, b + 4);
}

// A chunk: length, type, data, CRC of type and data.
void chunk(std::vector<uchar> &out, const char type[4], const uchar *data, size_t size)
{
    put32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size)
        out.insert(out.end(), data, data + size);
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Row y as a PNG scanline without a filter (type 0), from opaque 32-bit pixels; false when a
// pixel is not fully opaque. Unfiltered rows of a map picture compress best: its areas repeat
// three-byte pixels, which deflate copies from three bytes back; a map server writes them so too.
bool scanline(const QImage &image, int y, uchar *o)
{
    const int w = image.width();
    const QRgb *px = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    *o++ = 0;
    QRgb all = 0xff000000u;
    for (int x = 0; x < w; ++x) {
        const QRgb c = px[x];
        all &= c;
        o[0] = uchar(qRed(c));
        o[1] = uchar(qGreen(c));
        o[2] = uchar(qBlue(c));
        o += 3;
    }
    return qAlpha(all) == 255;
}

// zlib's second level: as small as its default level on map pictures (often smaller), in a
// third of the time.
constexpr int Level = 2;

struct Band
{
    int y0 = 0, y1 = 0;
    bool last = false;
    bool opaque = true;
    bool failed = false;
    uLong adler = 1;
    uLong crc = 0;          // of the deflated bytes
    size_t rawSize = 0;
    std::vector<uchar> deflated;
};

// The band's scanlines as raw deflate data that the next band's can follow: every band but the
// last ends with a flush to a byte boundary (an empty stored block), the last one ends the stream.
// So the bands, compressed each on a thread of its own, join into the one stream a PNG holds.
void compressBand(const QImage &image, Band &band)
{
    const size_t stride = size_t(image.width()) * 3 + 1;
    std::vector<uchar> row(stride);
    band.rawSize = stride * size_t(band.y1 - band.y0);
    z_stream z {};
    if (deflateInit2(&z, Level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        band.failed = true;
        return;
    }
    band.deflated.resize(deflateBound(&z, uLong(band.rawSize)) + 16);
    z.next_out = band.deflated.data();
    z.avail_out = uInt(band.deflated.size());
    for (int y = band.y0; y < band.y1 && !band.failed; ++y) {
        if (!scanline(image, y, row.data())) {
            band.opaque = false;
            break;
        }
        band.adler = adler32(band.adler, row.data(), uInt(stride));
        z.next_in = row.data();
        z.avail_in = uInt(stride);
        const bool end = y + 1 == band.y1;
        const int flush = !end ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH;
        const int r = deflate(&z, flush);
        if ((flush == Z_FINISH && r != Z_STREAM_END) || (flush != Z_FINISH && r != Z_OK) || z.avail_in != 0)
            band.failed = true;
    }
    band.deflated.resize(band.deflated.size() - z.avail_out);
    deflateEnd(&z);
    band.crc = crc32(0, band.deflated.data(), uInt(band.deflated.size()));
}
} // namespace

Status writePng(const QImage &source, const QString &path, int threads)
{
    if (source.isNull())
        return Status::error(QStringLiteral("no picture to write"));
    QImage image = source;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32
        && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const int h = image.height();
    // Bands of at least 48 rows: fewer would compress worse and gain nothing.
    const int n = std::clamp(std::min(threads, h / 48), 1, 64);
    std::vector<Band> bands(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        bands[size_t(i)].y0 = h * i / n;
        bands[size_t(i)].y1 = h * (i + 1) / n;
        bands[size_t(i)].last = i == n - 1;
    }
    {
        std::vector<std::thread> pool;
        for (int i = 1; i < n; ++i)
            pool.emplace_back([&image, &bands, i] { compressBand(image, bands[size_t(i)]); });
        compressBand(image, bands[0]);
        for (std::thread &t : pool)
            t.join();
    }
    if (std::any_of(bands.begin(), bands.end(), [](const Band &b) { return b.failed; }))
        return Status::error(QStringLiteral("cannot compress the picture for %1").arg(path));
    const bool opaque = std::all_of(bands.begin(), bands.end(), [](const Band &b) { return b.opaque; });
    if (!opaque) {
        // See-through pixels: PNG keeps them unpremultiplied, as Qt's writer does.
        if (!source.save(path, "PNG"))
            return Status::error(QStringLiteral("cannot write %1").arg(path));
        return Status::ok();
    }

    std::vector<uchar> head;
    static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    head.insert(head.end(), signature, signature + 8);
    std::vector<uchar> ihdr;
    put32(ihdr, uint32_t(image.width()));
    put32(ihdr, uint32_t(h));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk(head, "IHDR", ihdr.data(), ihdr.size());
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::vector<uchar> phys;
        put32(phys, uint32_t(image.dotsPerMeterX()));
        put32(phys, uint32_t(image.dotsPerMeterY()));
        phys.push_back(1);     // per metre
        chunk(head, "pHYs", phys.data(), phys.size());
    }
    // One IDAT of one zlib stream: its header, the bands' deflate data one after the other,
    // the Adler-32 of all scanlines. Written piece by piece, its CRC likewise.
    size_t total = 2 + 4;
    uLong adler = 1;
    for (const Band &b : bands) {
        total += b.deflated.size();
        adler = adler32_combine(adler, b.adler, z_off_t(b.rawSize));
    }
    put32(head, uint32_t(total));
    const size_t typeAt = head.size();
    head.insert(head.end(), {'I', 'D', 'A', 'T', 0x78, 0x5e});   // deflate, 32 KB window, a fast level
    uLong crc = crc32(0, head.data() + typeAt, uInt(head.size() - typeAt));
    std::vector<uchar> tail;
    put32(tail, uint32_t(adler));
    for (const Band &b : bands)
        crc = crc32_combine(crc, b.crc, z_off_t(b.deflated.size()));
    crc = crc32(crc, tail.data(), uInt(tail.size()));
    put32(tail, uint32_t(crc));
    chunk(tail, "IEND", nullptr, 0);

    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    auto write = [&](const std::vector<uchar> &bytes) {
        ok = ok && file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
    };
    write(head);
    for (const Band &b : bands)
        write(b.deflated);
    write(tail);
    ok = ok && file.flush();
    if (!ok) {
        file.close();
        file.remove();    // no half-written picture left behind
        return Status::error(QStringLiteral("cannot write %1").arg(path));
    }
    return Status::ok();
}

} // namespace mapkit
