/*
 * Builds the data folders the report tests read and reads back the PDF files they print. A folder
 * gets its urbixdb.mdb either as a copy of the ready fixture or from rows given in the test, and
 * land-use documents are written beside it as small RTF files. Folders must exist beforehand.
 */
#include "reportfixture.h"

#include "demo/ottotalschema.h"
#include "jetwriter.h"
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace reportfixture {

QString fixtureDatabase()
{
    return QStringLiteral(URBIX_TEST_SOURCE_DIR "/../mapdata/data/mdb/urbixdb.mdb");
}

bool copyFixtureDatabase(const QString &folder)
{
    const QString target = QDir(folder).filePath(QStringLiteral("urbixdb.mdb"));
    // QFile::copy() refuses to overwrite, so an earlier database has to go first.
    QFile::remove(target);
    return QFile::copy(fixtureDatabase(), target);
}

bool writeDatabase(const QString &folder,
                   const std::map<int, std::map<std::string, std::string>> &rows)
{
    const std::vector<jet::Column> columns = demo::ottotalColumns();
    jet::Database db(jet::Format::Jet4);
    if (!db.addTable("ottotal", columns))
        return false;
    for (const auto &[id, fields] : rows) {
        std::vector<jet::Value> values(columns.size());
        // The first column takes the id; columns without a given field keep their empty value.
        values[0] = std::int32_t(id);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto it = fields.find(columns[i].name);
            if (it != fields.end())
                values[i] = it->second;
        }
        if (!db.addRow("ottotal", values))
            return false;
    }
    return db.save(QFile::encodeName(QDir(folder).filePath(QStringLiteral("urbixdb.mdb")))
                       .toStdString());
}

bool writeDocument(const QString &folder, const QString &name, const QString &text)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray body;
    for (const QChar c : text) {
        if (c.unicode() < 128)
            body.append(char(c.unicode()));
        else
            body.append("\\u" + QByteArray::number(qint16(c.unicode())) + "?");
    }
    file.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 " + body + "\\par}");
    return true;
}

QString pdfText(const QString &pdf)
{
    return testsupport::pdfText(pdf);
}

int pdfPages(const QString &pdf)
{
    const QString out = testsupport::runProgram(QStringLiteral("pdfinfo"), {pdf}).out;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace reportfixture
