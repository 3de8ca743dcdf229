#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <memory>

#include <QPrinter>

namespace urbix {

// Where the program's print jobs go. Every print passes through one object of this kind: in the
// application the system's default printer, without a dialog and without changing its settings;
// in tests a folder of PDF files, one a job, so that what was printed can be read back.
class PrintSeam
{
public:
    virtual ~PrintSeam() = default;

    // A printer set up for a new job named docName in the given orientation, ready for a
    // QPainter. nullptr when there is nothing to print on; *error then says why, in Greek.
    // The job ends, and the page goes out, when the printer is destroyed (or its painter ends).
    virtual std::unique_ptr<QPrinter> startJob(const QString &docName,
                                               QPageLayout::Orientation orientation,
                                               QString *error) = 0;

    // The output file a print routine that takes a file name (the map's printMap) is given for
    // the next job: empty for the default printer, a PDF file otherwise.
    virtual QString nextOutputFile(const QString &docName) = 0;
};

// The system's default printer.
class DefaultPrinterSeam : public PrintSeam
{
public:
    std::unique_ptr<QPrinter> startJob(const QString &docName, QPageLayout::Orientation orientation,
                                       QString *error) override;
    QString nextOutputFile(const QString &) override { return {}; }
};

// Writes each job to <folder>/job-<n>.pdf, n counting from 1, and remembers the files in order.
class PdfFolderSeam : public PrintSeam
{
public:
    explicit PdfFolderSeam(const QString &folder) : mFolder(folder) {}

    std::unique_ptr<QPrinter> startJob(const QString &docName, QPageLayout::Orientation orientation,
                                       QString *error) override;
    QString nextOutputFile(const QString &docName) override;

    // The files of the jobs started so far, oldest first.
    const QStringList &files() const { return mFiles; }

private:
    QString mFolder;
    QStringList mFiles;
};

// The seam the program prints through: the default printer unless setPrintSeam() gave another.
PrintSeam &printSeam();
// Makes seam the one the program prints through (nullptr: the default printer again). The caller
// keeps ownership and must reset it before the seam goes.
void setPrintSeam(PrintSeam *seam);

// The message shown when no printer is set up on this computer.
QString noPrinterMessage();
// The message shown when the printer does not take a job.
QString printerFailedMessage();

} // namespace urbix
