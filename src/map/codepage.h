#pragma once

#include <QByteArray>
#include <QString>

#include <iconv.h>

namespace mapkit {

// A file beside shpPath with the same base name and extension ext, matched case-insensitively
// (plans copied from other systems come as OT.SHP with OT.DBF, or Ot.shp with ot.dbf); empty
// when there is none.
QString sidecarFile(const QString &shpPath, const QString &ext);

// The code page of a shapefile's DBF as far as the .cpg file and the DBF header tell: an
// encoding name ("CP1253", "UTF-8"), or empty when the file names it in a way only GDAL knows
// (a code page name in the .cpg, an LDID of its table). A file that declares nothing, or the
// system ANSI page (LDID 0x57: Windows-1253 on the Greek systems such plans come from), gives
// "CP1253".
QString chooseEncoding(const QString &shpPath);

// encoding when texts of a DBF can be read in it: UTF-8, or a code page of one byte per character
// that the system's converter knows; otherwise (empty, unknown, "UTF-16", "CP99999", a multi-byte
// Asian page) "CP1253", the page of a file that declares nothing.
QString readableEncoding(const QString &encoding);

// Decodes texts of one code page to Unicode; a byte the page does not define becomes '?'.
// Not thread-safe: one decoder per thread.
class TextDecoder
{
public:
    explicit TextDecoder(const QString &encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder &) = delete;
    TextDecoder &operator=(const TextDecoder &) = delete;

    QString decode(const QByteArray &bytes);

private:
    iconv_t mCd = iconv_t(-1);
    bool mUtf8 = false;
    bool mLatin1 = false;
};

} // namespace mapkit
