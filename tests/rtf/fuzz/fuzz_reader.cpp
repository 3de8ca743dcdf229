// libFuzzer entry: any bytes through the RTF reader, then through plain-text output and layout, as the
// land-use window would show them.
#include "rtf/reader.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument doc;
    const rtf::ReadResult result =
        rtf::readData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &doc);
    if (result.isValid()) {
        (void)rtf::plainText(&doc);
        doc.setTextWidth(600);
        (void)doc.documentLayout()->documentSize();
    }
    return 0;
}
