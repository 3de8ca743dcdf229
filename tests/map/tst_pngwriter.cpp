// The fast PNG writer: what it writes reads back as the very picture, whatever the size, the
// number of bands and the picture's content; a picture with see-through pixels keeps them.
#include "map/pngwriter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace mapkit;

namespace {

// Checks writePng by writing generated pictures to a temporary folder and loading them back with
// QImage. picture() paints the same content for a given kind and size on each run, since its
// random generator has a fixed seed. The data rows pair sizes and kinds with thread counts, and
// roundTrip() compares pixels, size and resolution for each row. Two further tests cover a
// see-through pixel and writes that must fail.
enum class Content { Flat, Map, Noise, Runs };

QImage picture(const QSize &size, Content content)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // An opaque ground under every kind of content: roundTrip() expects no alpha channel, and one
    // see-through pixel would break that.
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
            // In row 0 the runs are 1, 4, 13, 40, 121 and 364 pixels long, and so on until the
            // edge cuts the last one. The colour is picked from where a run starts, so neighbours
            // can match and merge: those starting at x = 1 and x = 5 are both black and make 17
            // pixels.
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
}

void TestPngWriter::roundTrip()
{
    QFETCH(QSize, size);
    QFETCH(int, content);
    QFETCH(int, threads);
    QImage img = picture(size, Content(content));
    img.setDotsPerMeterX(5669);    // 144 dpi
    img.setDotsPerMeterY(5669);
    const QString path = mDir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
    const Status s = writePng(img, path, threads);
    QVERIFY2(s.isOk(), qPrintable(s.errorString()));
    QImage back(path);
    QVERIFY(!back.isNull());
    QCOMPARE(back.size(), size);
    // The source format has an alpha channel, but no pixel uses it, so the file must come back
    // without one.
    QVERIFY(!back.hasAlphaChannel());     // 24-bit
    QCOMPARE(back.dotsPerMeterX(), 5669);
    // Images of different formats do not compare equal, so both sides go to RGB32 first.
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32), img.convertToFormat(QImage::Format_RGB32));
}

void TestPngWriter::transparentKept()
{
    QImage img = picture(QSize(100, 100), Content::Map);
    // One clear pixel in 10,000 must be enough to keep the alpha channel.
    img.setPixel(50, 50, qRgba(0, 0, 0, 0));
    const QString path = mDir.filePath(QStringLiteral("alpha.png"));
    QVERIFY(writePng(img, path, 2).isOk());
    QImage back(path);
    QVERIFY(back.hasAlphaChannel());
    QCOMPARE(qAlpha(back.pixel(50, 50)), 0);
    // An opaque pixel has the same value premultiplied or not, so the two pictures compare
    // directly.
    QCOMPARE(back.pixel(10, 10), img.pixel(10, 10));
}

void TestPngWriter::unwritable()
{
    const QImage img = picture(QSize(10, 10), Content::Flat);
    const Status s = writePng(img, mDir.filePath(QStringLiteral("no/such/folder/x.png")), 1);
    QVERIFY(!s.isOk());
    QVERIFY(s.errorString().contains(QLatin1String("cannot write")));
    // The folder exists here, so it is the null picture that must make the write fail.
    QVERIFY(!writePng(QImage(), mDir.filePath(QStringLiteral("null.png"))).isOk());
}

QTEST_MAIN(TestPngWriter)
#include "tst_pngwriter.moc"
