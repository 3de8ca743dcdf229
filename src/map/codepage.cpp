/*
 * Finds the encoding of a shapefile's attribute texts and converts them to Unicode.
 * chooseEncoding() reads what the .cpg or .dbf file declares, both located by sidecarFile();
 * readableEncoding() reduces a name to one that can be decoded; TextDecoder converts the bytes,
 * mostly through iconv. An empty name differs in meaning between them: undecided from
 * chooseEncoding(), CP1253 to readableEncoding(), UTF-8 to the decoder.
 */
#include "map/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace mapkit {

// completeBaseName() drops only the last extension, so plan.v2.shp leads to plan.v2.dbf. The exact
// name is tried first: it saves listing the folder and wins where several names differ only in
// case.
QString sidecarFile(const QString &shpPath, const QString &ext)
{
    const QFileInfo info(shpPath);
    const QString exact = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + ext;
    if (QFileInfo(exact).isFile())
        return exact;
    const QDir dir = info.dir();
    const QString wanted = (info.completeBaseName() + QLatin1Char('.') + ext).toLower();
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &n : names) {
        if (n.toLower() == wanted)
            return dir.filePath(n);
    }
    return QString();
}

QString chooseEncoding(const QString &shpPath)
{
    const QString cpg = sidecarFile(shpPath, QStringLiteral("cpg"));
    if (!cpg.isEmpty()) {
        QFile f(cpg);
        QString text;
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromLatin1(f.read(256)).trimmed().toUpper();
        // A .cpg that is empty or cannot be opened settles the matter too; the DBF header is read
        // only when there is no .cpg.
        if (text.isEmpty())
            return QStringLiteral("CP1253");
        if (text.contains(QLatin1String("UTF-8")) || text.contains(QLatin1String("UTF8")))
            return QStringLiteral("UTF-8");
        // "1253", "CP1253", "ANSI 1253", "WINDOWS-1253": a Windows code page by number.
        static const QRegularExpression windowsPage(QStringLiteral("^(?:CP|ANSI|WINDOWS)?[ _-]?(\\d{3,5})$"));
        const auto m = windowsPage.match(text);
        if (m.hasMatch())
            return QStringLiteral("CP") + m.captured(1);
        return QString();   // a named code page: GDAL knows the names
    }
    const QString dbf = sidecarFile(shpPath, QStringLiteral("dbf"));
    QFile f(dbf);
    if (dbf.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray header = f.read(32);
    if (header.size() < 32)
        return QString();
    const unsigned char ldid = static_cast<unsigned char>(header.at(29));
    if (ldid == 0x00 || ldid == 0x57)
        return QStringLiteral("CP1253");
    return QString();
}

QString readableEncoding(const QString &encoding)
{
    const QString e = encoding.trimmed().toUpper();
    if (e == QLatin1String("UTF-8") || e == QLatin1String("UTF8"))
        return e;
    const QString fallback = QStringLiteral("CP1253");
    if (e.isEmpty())
        return fallback;
    iconv_t cd = iconv_open("UTF-8", e.toLatin1().constData());
    if (cd == iconv_t(-1))
        return fallback;
    // One byte per character: every byte alone is a whole character or an invalid one, never the
    // start of a longer sequence (the lead byte of a double-byte page, half of a UTF-16 unit) nor
    // a shift that gives no character (UTF-7).
    bool singleByte = true;
    for (int b = 0; b < 256 && singleByte; ++b) {
        // Back to the initial state, so that a shift made by one byte does not change how the next
        // is read.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in = char(b);
        char out[16];
        char *ip = &in, *op = out;
        size_t inLeft = 1, outLeft = sizeof out;
        const bool converted = iconv(cd, &ip, &inLeft, &op, &outLeft) != size_t(-1);
        // EILSEQ marks an undefined byte, which is allowed: 0xD2 has no character in CP1253. An
        // incomplete sequence gives EINVAL and rules the page out, as 0x81 does in CP932, where it
        // begins a two-byte character.
        if (converted ? op == out : errno != EILSEQ)
            singleByte = false;
    }
    iconv_close(cd);
    return singleByte ? e : fallback;
}

TextDecoder::TextDecoder(const QString &encoding)
{
    const QString e = encoding.toUpper();
    mUtf8 = e.isEmpty() || e == QLatin1String("UTF-8") || e == QLatin1String("UTF8");
    if (!mUtf8) {
        mCd = iconv_open("UTF-8", e.toLatin1().constData());
        // mCd stays at iconv_t(-1) in this case, which is also how the destructor knows that there
        // is nothing to close.
        if (mCd == iconv_t(-1))
            mLatin1 = true;
    }
}

TextDecoder::~TextDecoder()
{
    if (mCd != iconv_t(-1))
        iconv_close(mCd);
}

QString TextDecoder::decode(const QByteArray &bytes)
{
    if (mUtf8)
        return QString::fromUtf8(bytes);
    if (mLatin1)
        return QString::fromLatin1(bytes);
    iconv(mCd, nullptr, nullptr, nullptr, nullptr);
    // UTF-8 takes at most four bytes per character, so this is enough when each byte is one
    // character: 10 bytes get 48.
    QByteArray out(bytes.size() * 4 + 8, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(mCd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            if (errno == E2BIG || outLeft < 4)
                break;
            // iconv has stopped at the byte it could not convert; stepping over it lets the loop
            // go on with the rest of the text.
            ++in;
            --inLeft;
            *o++ = '?';
            --outLeft;
        }
    }
    // outLeft is the unused tail: 38 left of 48 means that 10 bytes were written.
    out.resize(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

} // namespace mapkit
