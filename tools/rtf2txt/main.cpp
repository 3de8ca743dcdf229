// urbix-rtf2txt FILE
// Prints the plain text of an RTF document as UTF-8: paragraphs as lines, table cells separated by tabs.
// Exit status: 0 read (warnings about damage go to stderr), 1 not readable, 2 wrong usage.

#include "ui/quietqt.h"
#include "rtf/reader.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    // Standard error carries this command's own messages only.
    urbix::quietQtNotices();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: urbix-rtf2txt FILE\n");
        return 2;
    }
    QTextDocument doc;
    const rtf::ReadResult result = rtf::readFile(args[1], &doc);
    if (!result.isValid()) {
        std::fprintf(stderr, "urbix-rtf2txt: %s\n", qUtf8Printable(result.errorString));
        return 1;
    }
    for (const QString &warning : result.warnings)
        std::fprintf(stderr, "urbix-rtf2txt: %s\n", qUtf8Printable(warning));
    const QByteArray text = rtf::plainText(&doc).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}
