#include "reports.h"

#include "map/featurestore.h"
#include "map/printpage.h"
#include "mapdata/datadate.h"
#include "mapdata/datafiles.h"
#include "mapdata/layerstack.h"
#include "mapdata/layertable.h"
#include "mapdata/planningrow.h"
#include "navigation/blockhighlight.h"
#include "printing/blockextract.h"
#include "printing/mapprintout.h"
#include "report/blockterms.h"
#include "report/reportpdf.h"
#include "report/reportwindows.h"
#include "report/termspreview.h"
#include "report/termsprint.h"
#include "rtf/reader.h"
#include "ui/messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <chrono>
#include <future>

namespace urbix::serve {

namespace {

KeptMessages &quiet()
{
    static KeptMessages m;
    return m;
}

QByteArray readAndRemove(const QString &path)
{
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    f.remove();
    return bytes;
}

Reply pdf(const QByteArray &bytes, const QString &name)
{
    if (bytes.isEmpty())
        return Reply::jsonError(500, QStringLiteral("the page could not be printed"));
    Reply r{200, QByteArrayLiteral("application/pdf"), bytes, {}};
    r.headers.append({QByteArrayLiteral("Content-Disposition"),
                      QByteArrayLiteral("inline; filename=\"") + name.toLatin1() + '"'});
    return r;
}

// The section heading, line caption and column caption of each value label, from where the
// page puts them: the heading is the last bold caption above, the line caption the nearest one
// to its left on its line, the column caption the nearest small one above it, under the heading,
// across its middle.
QHash<QString, TermPlace> placesOf(const TermsPreview &page)
{
    QHash<QString, TermPlace> places;
    const QList<QLabel *> values = page.valueLabels().values();
    QList<const QLabel *> texts;
    for (const QLabel *label : page.findChildren<QLabel *>()) {
        if (!values.contains(const_cast<QLabel *>(label)) && !label->text().trimmed().isEmpty())
            texts << label;
    }
    auto isHeading = [](const QLabel *t) { return t->font().bold() && t->font().pointSizeF() < 11; };
    for (auto it = page.valueLabels().cbegin(); it != page.valueLabels().cend(); ++it) {
        const QRect g = it.value()->geometry();
        const QLabel *heading = nullptr, *caption = nullptr, *column = nullptr;
        for (const QLabel *t : texts) {
            const QRect tg = t->geometry();
            if (isHeading(t) && tg.top() <= g.top() && (!heading || tg.top() > heading->geometry().top()))
                heading = t;
        }
        const int sectionTop = heading ? heading->geometry().bottom() : 0;
        for (const QLabel *t : texts) {
            const QRect tg = t->geometry();
            if (isHeading(t))
                continue;
            if (tg.right() <= g.left() + 2 && tg.top() < g.center().y() && tg.bottom() > g.center().y()
                && (!caption || tg.left() > caption->geometry().left()))
                caption = t;
            // Column captions are in the small type of the values.
            if (t->font().pointSizeF() < 9 && tg.bottom() <= g.top() && tg.top() > sectionTop && tg.left() <= g.center().x()
                && tg.right() >= g.center().x() && (!column || tg.top() > column->geometry().top()))
                column = t;
        }
        places.insert(it.key(), TermPlace{heading ? heading->text().trimmed() : QString(),
                                          caption ? caption->text().trimmed() : QString(),
                                          column ? column->text().trimmed() : QString(), g.left(), g.top()});
    }
    return places;
}

} // namespace

WindowlessReports::WindowlessReports(const QString &dataFolder, const mapkit::Layers *readFrom,
                                     QObject *parent)
    : QObject(parent)
    , mDataFolder(dataFolder)
    , mReports(std::make_unique<ReportWindows>(dataFolder, quiet()))
    , mExtractView(std::make_unique<mapkit::MapView>())
{
    buildLayers(mExtractView->layers(), dataFolder, quiet(), {}, readFrom);
    if (mReports->preview())
        mPlaces = placesOf(*mReports->preview());
}

WindowlessReports::~WindowlessReports() = default;

Reply WindowlessReports::run(std::function<Reply()> job, int waitMs)
{
    auto promise = std::make_shared<std::promise<Reply>>();
    std::future<Reply> result = promise->get_future();
    QMetaObject::invokeMethod(this, [promise, job = std::move(job)] { promise->set_value(job()); },
                              Qt::QueuedConnection);
    if (result.wait_for(std::chrono::milliseconds(waitMs)) != std::future_status::ready)
        return Reply::busy(false);
    return result.get();
}

Reply WindowlessReports::termsPdf(const PlanningRow &row)
{
    mReports->fillReport(row);
    if (!mReports->preview())
        return Reply::jsonError(500, QStringLiteral("the terms page is not available"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("terms.pdf"));
    // The page as the viewer prints it, header and footer included.
    if (const QString error = writeTermsPdf(*mReports, path); !error.isEmpty())
        return Reply::jsonError(500, error);
    return pdf(readAndRemove(path), QStringLiteral("terms.pdf"));
}

Reply WindowlessReports::extractPdf(const BlockInfo &block)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extract.pdf"));
    // The viewer's plan extract: the view as Find zooms to the block, the block named on the
    // page's line and outlined, the page's header and footer.
    const QString error = writeBlockExtract(*mExtractView, mDataFolder, QString::number(block.id), path);
    if (!error.isEmpty())
        return Reply::jsonError(500, error);
    return pdf(readAndRemove(path), QStringLiteral("extract.pdf"));
}

Reply WindowlessReports::landUseHtml(const PlanningRow &row)
{
    const LandUseDocument doc = landUseDocument(row, mDataFolder);
    if (doc.state != LandUseDocument::State::Found)
        return Reply::jsonError(404, QStringLiteral("the block names no land-use document in the plan"));
    // Read as the land-use window reads it: a regular file of the plan's folder, of a decree's
    // size at the most.
    QByteArray bytes;
    QString problem;
    QTextDocument text;
    if (!readDocumentFile(mDataFolder, doc.path, &bytes, &problem) || !rtf::readData(bytes, &text).isValid())
        return Reply::jsonError(500, QStringLiteral("the land-use document cannot be read"));
    QString html = text.toHtml();
    return Reply{200, QByteArrayLiteral("text/html; charset=utf-8"), html.toUtf8(), {}};
}

} // namespace urbix::serve
