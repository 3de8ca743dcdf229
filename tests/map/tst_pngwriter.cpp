// The PNG writer: what it writes reads back as the very picture, whatever the size, the
// number of bands and the picture's content; a picture with see-through pixels keeps them.
#include "map/pngwriter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <cstdlib>

using namespace mapkit;

namespace {

// Makes test pictures, writes them with writePng into a temporary folder and reads them back. The
// round trip runs once for each data row and reads its file twice, through QImage and through
// decodeWithZlib, so an error that Qt's reader tolerates can still show. The decoder works in
// stages, each needing the one before: signature, chunks, inflated rows, then the filters undone
// from the top row down. The alpha test reads through Qt alone, and the last test covers writes
// that have to fail.
enum class Content { Flat, Map, Noise, Runs };

// The fixed seed gives the same random sequence on each call. Compare with the image returned, not
// with literal colours: the order in which the drawEllipse arguments draw their numbers is up to
// the compiler. Both sides of size must be positive, as they bound the random centres.
QImage picture(const QSize &size, Content content)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(255, 255, 198));
    QRandomGenerator rng(11);
    switch (content) {
    case Content::Flat:
        break;
    case Content::Map: {
        // Antialiased outlines over fills: the kind of picture the map draws.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        for (int i = 0; i < 200; ++i) {
            p.setBrush(QColor::fromRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
            p.drawEllipse(QPointF(rng.bounded(size.width()), rng.bounded(size.height())), 3 + rng.bounded(40), 2 + rng.bounded(30));
        }
        break;
    }
    case Content::Noise:
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                img.setPixel(x, y, 0xff000000u | (rng.generate() & 0xffffffu));
        }
        break;
    case Content::Runs:
        // Runs of every length around the longest copy (258) and a few bytes, per row.
        for (int y = 0; y < size.height(); ++y) {
            // Row 0 has runs of 1, 4, 13, 40, 121, 364 pixels and so on, three bytes each; the
            // last is cut at the row's edge. The colour is chosen at a run's start, so neighbours
            // can merge: those starting at x = 1 and x = 5 are both black.
            int x = 0, len = 1 + y % 7;
            while (x < size.width()) {
                const QRgb c = (y + x) % 3 ? qRgb(0, 0, 0) : qRgb(1, 2, 3);
                for (int k = 0; k < len && x < size.width(); ++k)
                    img.setPixel(x++, y, c);
                len = len * 3 + 1;
            }
        }
        break;
    }
    return img;
}

uint32_t be32(const uchar *p)
{
    // Big-endian: 00 00 01 2C gives 300. The casts come before the shifts because a uchar would be
    // promoted to a signed int, which a top byte of 0x80 or more overflows.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A second reader, apart from Qt's: checks the file's chunks and their CRCs, inflates the image
// data with zlib (which checks the stream's Adler-32) and undoes every row's filter. The pixels
// as 0xffRRGGBB, or an empty list with the reason in *why.
QList<QRgb> decodeWithZlib(const QByteArray &file, QSize *size, QString *why)
{
    const auto *d = reinterpret_cast<const uchar *>(file.constData());
    const qsizetype n = file.size();
    static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 8 || std::memcmp(d, signature, 8) != 0)
        return *why = QStringLiteral("no PNG signature"), QList<QRgb>();
    QByteArray idat;
    int w = 0, h = 0;
    bool ended = false;
    for (qsizetype at = 8; at < n && !ended;) {
        // A chunk takes at least 12 bytes: length, type and CRC of four each around the body,
        // which may be empty.
        if (at + 12 > n)
            return *why = QStringLiteral("a chunk cut short"), QList<QRgb>();
        const uint32_t len = be32(d + at);
        // Checked before the CRC and the body are read, since len comes from the file and could
        // point past its end.
        if (at + 12 + qsizetype(len) > n)
            return *why = QStringLiteral("a chunk longer than the file"), QList<QRgb>();
        const QByteArray type(reinterpret_cast<const char *>(d + at + 4), 4);
        // The CRC covers the type and the body but not the length field, hence len + 4 bytes from
        // at + 4.
        if (crc32(0, d + at + 4, len + 4) != be32(d + at + 8 + len))
            return *why = QStringLiteral("bad CRC of %1").arg(QString::fromLatin1(type)), QList<QRgb>();
        const uchar *body = d + at + 8;
        if (type == "IHDR") {
            w = int(be32(body));
            h = int(be32(body + 4));
            // Bit depth 8, colour type 2 (RGB), no interlace. A file with an alpha channel is
            // refused here.
            if (body[8] != 8 || body[9] != 2 || body[12] != 0)
                return *why = QStringLiteral("not 8-bit RGB without interlace"), QList<QRgb>();
        } else if (type == "IDAT") {
            // The IDAT bodies form one zlib stream, wherever it was split, so they are joined in
            // file order and inflated together.
            idat.append(reinterpret_cast<const char *>(body), len);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    if (!ended || w <= 0 || h <= 0)
        return *why = QStringLiteral("no IEND or no size"), QList<QRgb>();
    // Three bytes a pixel and the filter byte in front: 300 pixels make 901 bytes.
    const size_t stride = size_t(w) * 3 + 1;
    // With the spare byte, a stream one byte too long inflates but fails the length comparison; a
    // longer one makes uncompress return an error.
    std::vector<uchar> raw(stride * size_t(h) + 1);
    uLongf rawLen = uLongf(raw.size());
    if (uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef *>(idat.constData()), uLong(idat.size())) != Z_OK
        || rawLen != stride * size_t(h))
        return *why = QStringLiteral("the image data does not inflate to the rows"), QList<QRgb>();
    // The row above the first counts as zeros.
    std::vector<uchar> prev(stride - 1, 0), cur(stride - 1);
    QList<QRgb> pixels;
    for (int y = 0; y < h; ++y) {
        const uchar *row = raw.data() + size_t(y) * stride;
        const int filter = row[0];
        for (size_t i = 0; i + 1 < stride; ++i) {
            // The same channel of the pixel to the left, above, and above left; zero left of the
            // first pixel. The left one is read from cur, already restored, so bytes must be
            // handled in ascending order.
            const int a = i >= 3 ? cur[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
            int pred = 0;
            switch (filter) {
            case 0: pred = 0; break;
            case 1: pred = a; break;
            case 2: pred = b; break;
            case 3: pred = (a + b) / 2; break;
            case 4: {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                // Ties go to a, then b. With a = 10, b = 20, c = 15, p is 15 and the distances are
                // 5, 5 and 0, so c is taken.
                pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                return *why = QStringLiteral("row %1 has filter %2").arg(y).arg(filter), QList<QRgb>();
            }
            // The sum wraps modulo 256, as filters require: 250 + 10 gives 4.
            cur[i] = uchar(row[i + 1] + pred);
        }
        for (int x = 0; x < w; ++x)
            pixels.append(qRgb(cur[size_t(3 * x)], cur[size_t(3 * x + 1)], cur[size_t(3 * x + 2)]));
        // The restored row becomes the one above; the old bytes now in cur are overwritten before
        // they are read.
        prev.swap(cur);
    }
    *size = QSize(w, h);
    return pixels;
}

} // namespace

class TestPngWriter : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void transparentKept();
    void unwritable();

private:
    QTemporaryDir mDir;
};

void TestPngWriter::roundTrip_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("threads");
    QTest::newRow("one pixel") << QSize(1, 1) << int(Content::Flat) << 4;
    QTest::newRow("flat, one band") << QSize(300, 200) << int(Content::Flat) << 1;
    QTest::newRow("flat, bands") << QSize(300, 200) << int(Content::Flat) << 3;
    QTest::newRow("fewer rows than a band") << QSize(500, 63) << int(Content::Map) << 8;
    QTest::newRow("map, one band") << QSize(640, 480) << int(Content::Map) << 1;
    QTest::newRow("map, many bands") << QSize(640, 480) << int(Content::Map) << 7;
    QTest::newRow("noise (incompressible)") << QSize(257, 190) << int(Content::Noise) << 2;
    QTest::newRow("runs of every length") << QSize(2000, 140) << int(Content::Runs) << 2;
    QTest::newRow("map, more threads than bands") << QSize(1920, 1080) << int(Content::Map) << 64;
}

void TestPngWriter::roundTrip()
{
    QFETCH(QSize, size);
    QFETCH(int, content);
    QFETCH(int, threads);
    QImage img = picture(size, Content(content));
    // 144 / 0.0254 is 5669.29; PNG stores whole pixels per metre, so the rounded figure comes back
    // exactly.
    img.setDotsPerMeterX(5669);    // 144 dpi
    img.setDotsPerMeterY(5669);
    // The row's tag becomes the file name, so tags must be distinct and free of slashes.
    const QString path = mDir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
    const Status s = writePng(img, path, threads);
    QVERIFY2(s.isOk(), qPrintable(s.errorString()));
    QImage back(path);
    QVERIFY(!back.isNull());
    QCOMPARE(back.size(), size);
    // The source format has an alpha channel, but all its pixels are opaque.
    QVERIFY(!back.hasAlphaChannel());     // 24-bit
    QCOMPARE(back.dotsPerMeterX(), 5669);
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32), img.convertToFormat(QImage::Format_RGB32));

    // The same pixels through a reader of its own.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QSize decodedSize;
    QString why;
    const QList<QRgb> pixels = decodeWithZlib(file.readAll(), &decodedSize, &why);
    // No picture here is empty, so an empty list can only mean a failure.
    QVERIFY2(!pixels.isEmpty(), qPrintable(why));
    QCOMPARE(decodedSize, size);
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (pixels[y * size.width() + x] != (rgb.pixel(x, y) | 0xff000000u))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
        }
    }
}

void TestPngWriter::transparentKept()
{
    QImage img = picture(QSize(100, 100), Content::Map);
    // A single see-through pixel among 10,000 has to be enough to keep the alpha channel.
    img.setPixel(50, 50, qRgba(0, 0, 0, 0));
    const QString path = mDir.filePath(QStringLiteral("alpha.png"));
    QVERIFY(writePng(img, path, 2).isOk());
    QImage back(path);
    QVERIFY(back.hasAlphaChannel());
    QCOMPARE(qAlpha(back.pixel(50, 50)), 0);
    QCOMPARE(back.pixel(10, 10), img.pixel(10, 10));
}

void TestPngWriter::unwritable()
{
    const QImage img = picture(QSize(10, 10), Content::Flat);
    const Status s = writePng(img, mDir.filePath(QStringLiteral("no/such/folder/x.png")), 1);
    QVERIFY(!s.isOk());
    QVERIFY(s.errorString().contains(QLatin1String("cannot write")));
    // The folder exists this time, so the null image alone must cause the failure.
    QVERIFY(!writePng(QImage(), mDir.filePath(QStringLiteral("null.png"))).isOk());
}

QTEST_MAIN(TestPngWriter)
#include "tst_pngwriter.moc"
