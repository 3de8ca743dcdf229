#pragma once

#include "printing/printdialogs.h"

#include <QPrinter>
#include <QStringList>

namespace testsupport {

// The dialogs of the preview and the file name, answered by the test: the save dialog gives
// answer, and the preview draws its pages into the PDF file previewFile. captions records the
// title of every dialog asked for, in order.
class ScriptedDialogs : public urbix::PrintDialogs
{
public:
    QString answer;
    QString previewFile;
    QStringList captions;

    QString pdfFileName(QWidget *, const QString &caption, const QString &) override
    {
        captions << caption;
        return answer;
    }
    void preview(QWidget *, const QString &caption, QPrinter &printer,
                 const std::function<void(QPrinter &)> &paint) override
    {
        captions << caption;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(previewFile);
        paint(printer);
    }
};

} // namespace testsupport
