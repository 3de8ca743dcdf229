#pragma once

#include "map/mapview.h"
#include "map/printpage.h"
#include "map/status.h"

#include <QWidget>

#include <functional>

namespace mapkit {

// The map control: shows a MapView and lets the user work it with the mouse.
// Window positions and distances given to and by it are in twips (single precision, relative to
// the widget's top-left corner); map coordinates are doubles.
//
// Mouse signals carry the button (1 left, 2 right, 4 middle; for moves the buttons held), the
// shift state (1 shift, 2 ctrl, 4 alt) and the position in twips.
//
// trackRectangle() and pan() are called from a mouseDown handler and return at once; they take
// over the mouse until the button is released, and then call their continuation:
//     connect(map, &MapWidget::mouseDown, ..., [map](int, int, float, float) {
//         map->trackRectangle([map](const Rectangle &r) { map->setExtent(r); });
//     });
// The widget and its layers must outlive the drag; a continuation is called exactly once. Only
// the release of the button that started the drag ends it. Escape, hiding the widget or
// deactivating its window cancel the drag: the view stays as it was, and the continuation gets a
// null rectangle (trackRectangle) or is called with the map unmoved (pan).
//
// Besides what its user connects, the widget zooms with the wheel about the point under the
// pointer (a notch a factor of 1.25) and, while it has the focus, with + and - about its centre;
// the arrow keys move the view by a tenth of it. None of these touches the pointer or the
// mouse signals; they do nothing during a drag.
class MapWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MapWidget(QWidget *parent = nullptr);
    ~MapWidget() override;

    MapView &view() { return mView; }
    Layers &layers() { return mView.layers(); }

    // The area shown. Setting fits it to the widget's aspect ratio around its centre and redraws
    // at once.
    Rectangle extent() const { return mView.extent(); }
    void setExtent(const Rectangle &rect);
    Rectangle fullExtent() const { return mView.fullExtent(); }

    // Redraws every layer now (the after-layer-draw signal comes during this call).
    void refresh();

    // Pointer code: 0 default, 11 busy, 51 zoom in, 52 zoom out, 53 pan, 54 panning. Other codes
    // show the default pointer but are kept. While the code is 11 the busy pointer shows over
    // every window of the program and reaches the screen at once (beginBusyPointer()).
    int mousePointer() const { return mPointer; }
    void setMousePointer(int code);

    // Rubber band from the pressed point; done gets the rectangle in map units on release.
    void trackRectangle(std::function<void(const Rectangle &)> done);
    // The picture follows the mouse; on release the extent is moved, the map redrawn and done
    // called.
    void pan(std::function<void()> done = {});
    bool isTracking() const { return mDrag != Drag::None; }

    Point toMapPoint(float xTwips, float yTwips) const;
    double toMapDistance(float twips) const;
    // Map point -> window position in twips.
    QPointF fromMapPoint(const Point &p) const;

    // Draws the records once onto the picture being drawn (from afterLayerDraw) or the current one.
    void drawShape(const Recordset &records, const Symbol &symbol);

    // Prints the current view as a page (see drawPrintPage()) under docName. An empty outputFile
    // sends it to the default printer (an error when there is none); otherwise a PDF is written
    // there. Error codes: PrintNoPrinter, PrintCannotStart, PrintFailed (the job did not go out).
    static constexpr PrintError PrintNoPrinter = mapkit::PrintNoPrinter;
    static constexpr PrintError PrintCannotStart = mapkit::PrintCannotStart;
    static constexpr PrintError PrintFailed = mapkit::PrintFailed;
    Status printMap(const QString &docName, const QString &outputFile, bool landscape);
    // The texts of the printed page besides the document name; the figures of the last page.
    void setPageText(const PageText &text) { mPageText = text; }
    const PageText &pageText() const { return mPageText; }
    const PageFigures &lastPage() const { return mLastPage; }

    // The picture as last drawn.
    QImage picture() const { return mView.picture(); }

signals:
    void mouseDown(int button, int shift, float x, float y);
    void mouseMove(int button, int shift, float x, float y);
    // After each visible layer of a redraw (and of a printout), inside the drawing: drawShape()
    // from a handler paints over layer index and under the next one.
    void afterLayerDraw(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Drag { None, Rectangle, Pan };

    double twipsPerPixel() const;
    void finishDrag();
    void cancelDrag();
    // Shows view at the next paint, so that a burst of wheel steps costs one drawing.
    void showSoon(const Rectangle &view);

    MapView mView;
    int mPointer = 0;
    bool mNeedsDraw = true;
    bool mPressed = false;
    Drag mDrag = Drag::None;
    QPoint mDragStart;
    QPoint mDragNow;
    Qt::MouseButton mDragButton = Qt::NoButton;
    std::function<void(const Rectangle &)> mRectDone;
    std::function<void()> mPanDone;
    PageText mPageText;
    PageFigures mLastPage;
};

} // namespace mapkit
