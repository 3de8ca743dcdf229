#pragma once
// The parts of the service made by the viewer's windows: the printed terms page, the printed map
// extract of a block, the land-use document, and the layout of the terms page (which caption
// each value stands under). Windows live on the program's main thread, so the request threads
// hand these jobs to it and wait a bounded time.
#include "plan.h"
#include "reply.h"

#include "map/mapview.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace urbix {
class PlanningRow;
class ReportWindows;
} // namespace urbix

namespace urbix::serve {

// Where a value label of the terms page stands: the section heading above it, the caption on
// its line and the caption over its column (each empty where there is none), and its place on
// the page in pixels, so that a reader can lay the values out in the page's lines and columns.
struct TermPlace
{
    QString section;
    QString caption;
    QString column;
    int x = 0;
    int y = 0;
}; 

class WindowlessReports : public QObject
{
    Q_OBJECT
public:
    // Made on the main thread, with the plan's folder; its map shares the features of readFrom's
    // layers (the plan's, read once) instead of reading them again.
    explicit WindowlessReports(const QString &dataFolder, const mapkit::Layers *readFrom = nullptr,
                               QObject *parent = nullptr);
    ~WindowlessReports() override;

    // Runs job on the main thread and returns its reply; 503 when it did not end within waitMs
    // (its reply is then dropped).
    Reply run(std::function<Reply()> job, int waitMs);

    // Main thread only: the printed terms page of row, as a PDF.
    Reply termsPdf(const PlanningRow &row);
    // Main thread only: the viewer's plan extract of the block (zoomed to it as Find zooms,
    // named on the page, outlined), as a PDF.
    Reply extractPdf(const BlockInfo &block);
    // Main thread only: the land-use document row names, as HTML.
    Reply landUseHtml(const PlanningRow &row);

    // The places of the value labels, read from the terms page once at start.
    const QHash<QString, TermPlace> &termPlaces() const { return mPlaces; }

private:
    QString mDataFolder;
    std::unique_ptr<ReportWindows> mReports;
    std::unique_ptr<mapkit::MapView> mExtractView;
    QHash<QString, TermPlace> mPlaces;
};

} // namespace urbix::serve
