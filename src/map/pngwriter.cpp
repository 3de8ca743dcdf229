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

// Row y as a PNG scanline (filter byte 1: each byte less the one three to its left), from
// opaque 32-bit pixels; false when a pixel is not fully opaque.
bool filterRow(const QImage &image, int y, uchar *o)
{
    const int w = image.width();
    const QRgb *px = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    *o++ = 1;
    uchar pr = 0, pg = 0, pb = 0;
    for (int x = 0; x < w; ++x) {
        const QRgb c = px[x];
        if (qAlpha(c) != 255)
            return false;
        const uchar r = uchar(qRed(c)), g = uchar(qGreen(c)), b = uchar(qBlue(c));
        o[0] = uchar(r - pr);
        o[1] = uchar(g - pg);
        o[2] = uchar(b - pb);
        o += 3;
        pr = r; pg = g; pb = b;
    }
    return true;
}

// Deflate with the fixed codes of the format: runs of a repeated byte as copies of the byte
// before, everything else as literals. Rows filtered by their left neighbour turn the flat
// areas of a map into long runs of zeros, so this compresses a map picture nearly as well as
// zlib's fastest level at several times its speed.
class FixedDeflater
{
public:
    // out must have room for the worst case: nine bits a byte, and a few more.
    static size_t bound(size_t n) { return n + n / 8 + 64; }

    explicit FixedDeflater(uchar *out) : mStart(out), mOut(out) { tables(); }

    // Bytes written so far (complete after end()).
    size_t size() const { return size_t(mOut - mStart); }

    void begin(bool final) { put(final ? 3u : 2u, 3); }   // BFINAL, BTYPE 01 (fixed codes)

    void encode(const uchar *data, size_t n)
    {
        size_t i = 0;
        while (i < n) {
            const uchar b = data[i];
            if (i > 0 && data[i - 1] == b) {
                size_t run = 1;
                const size_t limit = n - i;
                const uint64_t pattern = 0x0101010101010101ull * b;
                while (run + 8 <= limit) {
                    uint64_t word;
                    std::memcpy(&word, data + i + run, 8);
                    if (word != pattern)
                        break;
                    run += 8;
                }
                while (run < limit && data[i + run] == b)
                    ++run;
                i += run;
                while (run >= 3) {
                    size_t len = std::min<size_t>(run, 258);
                    if (run - len > 0 && run - len < 3)
                        len = run - 3;      // leave a copy of three, not one or two literals
                    if (len < 3)
                        len = run;
                    put(mLen[len].bits, mLen[len].count);
                    run -= len;
                }
                for (; run > 0; --run)
                    literal(b);
                continue;
            }
            literal(b);
            ++i;
        }
    }

    // The end of the block; a non-final stream then ends on a byte boundary with an empty
    // stored block, so that the next band's stream can follow it.
    void end(bool final)
    {
        put(0, 7);     // end of block: code 256, seven zero bits
        if (!final) {
            put(0, 3);     // BFINAL 0, BTYPE 00 (stored)
            align();
            for (uchar b : {uchar(0), uchar(0), uchar(0xff), uchar(0xff)})
                *mOut++ = b;
        } else {
            align();
        }
    }

private:
    struct Code { uint32_t bits; int count; };

    static uint32_t reversed(uint32_t code, int len)
    {
        uint32_t r = 0;
        for (int i = 0; i < len; ++i)
            r |= ((code >> i) & 1u) << (len - 1 - i);
        return r;
    }

    void tables()
    {
        for (int s = 0; s < 288; ++s) {
            if (s < 144) mSym[s] = {reversed(0x30u + s, 8), 8};
            else if (s < 256) mSym[s] = {reversed(0x190u + (s - 144), 9), 9};
            else if (s < 280) mSym[s] = {reversed(uint32_t(s - 256), 7), 7};
            else mSym[s] = {reversed(0xc0u + (s - 280), 8), 8};
        }
        static const int base[28] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                     35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227};
        static const int extra[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                      3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
        for (int len = 3; len <= 258; ++len) {
            int k = 27;
            while (base[k] > len)
                --k;
            const Code sym = len == 258 ? mSym[285] : mSym[257 + k];
            const int extraBits = len == 258 ? 0 : extra[k];
            const uint32_t extraValue = len == 258 ? 0 : uint32_t(len - base[k]);
            // The symbol, its extra bits, then distance 1: distance code 0, five zero bits.
            mLen[len] = {sym.bits | (extraValue << sym.count), sym.count + extraBits + 5};
        }
    }

    void literal(uchar b) { put(mSym[b].bits, mSym[b].count); }

    void put(uint32_t bits, int count)
    {
        mAcc |= uint64_t(bits) << mCount;
        mCount += count;
        if (mCount >= 32) {
            const uint32_t word = uint32_t(mAcc);
            const uchar bytes[4] = {uchar(word), uchar(word >> 8), uchar(word >> 16), uchar(word >> 24)};
            std::memcpy(mOut, bytes, 4);
            mOut += 4;
            mAcc >>= 32;
            mCount -= 32;
        }
    }

    void align()
    {
        while (mCount > 0) {
            *mOut++ = uchar(mAcc);
            mAcc >>= 8;
            mCount = std::max(0, mCount - 8);
        }
        mAcc = 0;
    }

    uchar *mStart;
    uchar *mOut;
    uint64_t mAcc = 0;
    int mCount = 0;
    Code mSym[288];
    Code mLen[259];
};

struct Band
{
    int y0 = 0, y1 = 0;
    bool last = false;
    bool opaque = true;
    uLong adler = 1;
    size_t rawSize = 0;
    std::vector<uchar> deflated;
};

// A raw deflate stream of the band's scanlines, joinable to the next band's (see FixedDeflater).
void compressBand(const QImage &image, Band &band)
{
    const size_t stride = size_t(image.width()) * 3 + 1;
    std::vector<uchar> row(stride);
    band.rawSize = stride * size_t(band.y1 - band.y0);
    band.deflated.resize(FixedDeflater::bound(band.rawSize));
    FixedDeflater deflater(band.deflated.data());
    deflater.begin(band.last);
    for (int y = band.y0; y < band.y1; ++y) {
        if (!filterRow(image, y, row.data())) {
            band.opaque = false;
            return;
        }
        band.adler = adler32(band.adler, row.data(), uInt(stride));
        deflater.encode(row.data(), stride);
    }
    deflater.end(band.last);
    band.deflated.resize(deflater.size());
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
    // Bands of at least 64 rows: fewer would compress worse and gain nothing.
    const int n = std::clamp(std::min(threads, h / 64), 1, 64);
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
    head.insert(head.end(), {'I', 'D', 'A', 'T', 0x78, 0x01});
    uLong crc = crc32(0, head.data() + typeAt, uInt(head.size() - typeAt));
    std::vector<uchar> tail;
    put32(tail, uint32_t(adler));
    for (const Band &b : bands)
        crc = crc32(crc, b.deflated.data(), uInt(b.deflated.size()));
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
