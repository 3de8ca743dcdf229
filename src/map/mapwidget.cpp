/*
 * Shows a MapView's picture in a widget and turns mouse, wheel and keys into view changes and
 * signals in twips. A press records its start and emits mouseDown; a handler may then call
 * trackRectangle() or pan(), which start a drag and return at once. Moves update the drag, and its
 * callback runs when finishDrag() or cancelDrag() ends it. refresh() draws the map immediately,
 * while showSoon() and a resize only mark it stale, so that several steps before the next
 * paintEvent() cost one drawing.
 */
#include "map/mapwidget.h"

#include "map/cursors.h"
#include "map/viewsteps.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace mapkit {

namespace {

int buttonCode(Qt::MouseButtons b)
{
    int code = 0;
    if (b & Qt::LeftButton) code |= ButtonLeft;
    if (b & Qt::RightButton) code |= ButtonRight;
    if (b & Qt::MiddleButton) code |= ButtonMiddle;
    return code;
}

int shiftCode(Qt::KeyboardModifiers m)
{
    int code = 0;
    if (m & Qt::ShiftModifier) code |= ShiftKey;
    if (m & Qt::ControlModifier) code |= CtrlKey;
    if (m & Qt::AltModifier) code |= AltKey;
    return code;
}

} // namespace

MapWidget::MapWidget(QWidget *parent) : QWidget(parent)
{
    // Qt does not clear the background, so paintEvent() has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouseMove would be emitted only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    mView.setSize(size());
    // Runs inside the view's draw, so a directly connected slot can call drawShape() to paint
    // between two layers.
    mView.setAfterLayerDraw([this](int index) { emit afterLayerDraw(index); });
}

// The busy pointer is not tied to this widget and would outlast it.
MapWidget::~MapWidget()
{
    if (mPointer == PointerBusy)
        endBusyPointer();
}

double MapWidget::twipsPerPixel() const
{
    return TwipsPerLogicalPixel;
}

// The size is set first because the view fits the rectangle to the current aspect ratio.
void MapWidget::setExtent(const Rectangle &rect)
{
    mView.setSize(size());
    mView.setExtent(rect);
    refresh();
}

// Size, resolution and ratio must reach the view before it draws. The picture is ready on return;
// only its showing on screen waits for the paint event.
void MapWidget::refresh()
{
    mView.setSize(size());
    mView.setDpi(logicalDpiX());
    mView.setDevicePixelRatio(devicePixelRatioF());
    mView.draw();
    mNeedsDraw = false;
    update();
}

void MapWidget::setMousePointer(int code)
{
    // The busy pointer shows over every window, wherever the mouse is, until the code changes.
    if ((code == PointerBusy) != (mPointer == PointerBusy)) {
        // Acts only on a change into or out of busy, so setting the busy code twice still pairs
        // one begin with one end.
        if (code == PointerBusy)
            beginBusyPointer();
        else
            endBusyPointer();
    }
    mPointer = code;
    setCursor(cursorForPointer(code));
}

// Meant to be called from a mouseDown handler. The callback gets the dragged rectangle in map
// units, or a null one when the drag is given up.
void MapWidget::trackRectangle(std::function<void(const Rectangle &)> done)
{
    if (!done)
        return;
    if (!mPressed || mDrag != Drag::None) {
        // Not inside a press: there is nothing to drag; a rectangle of no size at the press point.
        const Point p = mView.toMap(mDragStart);
        done(Rectangle(p.x, p.y, p.x, p.y));
        return;
    }
    mDrag = Drag::Rectangle;
    // Starts the band at no size instead of stretching it to where the last drag ended.
    mDragNow = mDragStart;
    mRectDone = std::move(done);
}

// Unlike trackRectangle(), accepts an empty callback. Outside a press it reports completion at
// once and moves nothing.
void MapWidget::pan(std::function<void()> done)
{
    if (!mPressed || mDrag != Drag::None) {
        if (done)
            done();
        return;
    }
    mDrag = Drag::Pan;
    mDragNow = mDragStart;
    mPanDone = std::move(done);
}

Point MapWidget::toMapPoint(float xTwips, float yTwips) const
{
    const double tpp = twipsPerPixel();
    return mView.toMap(QPointF(xTwips / tpp, yTwips / tpp));
}

double MapWidget::toMapDistance(float twips) const
{
    return twips / twipsPerPixel() * mView.mapUnitsPerPixel();
}

QPointF MapWidget::fromMapPoint(const Point &p) const
{
    return mView.toPixel(p) * twipsPerPixel();
}

void MapWidget::drawShape(const Recordset &records, const Symbol &symbol)
{
    mView.drawShape(records, symbol);
    update();
}

void MapWidget::paintEvent(QPaintEvent *)
{
    // Catches a map marked stale, a first showing with no picture yet, and a move to a screen with
    // another pixel ratio.
    if (mNeedsDraw || mView.picture().deviceIndependentSize().toSize() != size()
        || mView.picture().devicePixelRatio() != devicePixelRatioF())
        refresh();
    QPainter p(this);
    const QImage &pic = mView.picture();
    // During a pan the finished picture is only shifted, with the back colour in the uncovered
    // strips; the map is redrawn on release.
    if (mDrag == Drag::Pan) {
        p.fillRect(rect(), mView.backColor());
        p.drawImage(mDragNow - mDragStart, pic);
        return;
    }
    p.drawImage(0, 0, pic);
    // The band is painted on the widget, not into the picture, so moving it needs no map drawing.
    // Normalizing allows a drag in any direction.
    if (mDrag == Drag::Rectangle)
        drawRubberBand(p, QRect(mDragStart, mDragNow).normalized());
}

void MapWidget::resizeEvent(QResizeEvent *)
{
    mView.setSize(size());
    mNeedsDraw = true;
}

void MapWidget::mousePressEvent(QMouseEvent *event)
{
    // A drag owns the mouse until its button is released: another button pressed meanwhile
    // neither moves its start nor reaches the mouseDown handlers.
    if (mDrag != Drag::None)
        return;
    // The press state must be complete before the signal: trackRectangle() and pan() called from
    // its handler read it.
    mPressed = true;
    mDragButton = event->button();
    mDragStart = event->position().toPoint();
    const double tpp = twipsPerPixel();
    emit mouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                   float(event->position().x() * tpp), float(event->position().y() * tpp));
}

void MapWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (mDrag != Drag::None) {
        mDragNow = event->position().toPoint();
        update();
    }
    const double tpp = twipsPerPixel();
    // Reports all buttons held, where mouseDown reports just the one pressed. It is emitted during
    // drags too.
    emit mouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()),
                   float(event->position().x() * tpp), float(event->position().y() * tpp));
}

void MapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Another button let go during a drag does not end it.
    if (mDrag != Drag::None && event->button() != mDragButton)
        return;
    // Cleared before finishDrag(), so a callback that asks for another drag is answered at once
    // instead of starting one with no button down.
    mPressed = false;
    if (mDrag != Drag::None) {
        mDragNow = event->position().toPoint();
        finishDrag();
    }
}

void MapWidget::keyPressEvent(QKeyEvent *event)
{
    if (mDrag != Drag::None) {
        if (event->key() == Qt::Key_Escape)
            cancelDrag();
        return;   // the drag owns the map until it ends
    }
    // The extent already includes steps not yet painted, so quick key repeats add up.
    const Rectangle view = mView.extent();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:   // the + key without Shift
        showSoon(zoomedAbout(view, view.center(), kZoomStep));
        return;
    case Qt::Key_Minus:
        showSoon(zoomedAbout(view, view.center(), 1.0 / kZoomStep));
        return;
    case Qt::Key_Left:
        showSoon(pannedBy(view, -kPanStep, 0));
        return;
    case Qt::Key_Right:
        showSoon(pannedBy(view, kPanStep, 0));
        return;
    case Qt::Key_Up:
        // Map y grows upwards, so moving the view up takes a positive step.
        showSoon(pannedBy(view, 0, kPanStep));
        return;
    case Qt::Key_Down:
        showSoon(pannedBy(view, 0, -kPanStep));
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void MapWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (mDrag != Drag::None || delta == 0 || mView.extent().isNull()) {
        event->ignore();
        return;
    }
    // Taken from the old extent, before the zoom changes what lies under the mouse.
    const Point under = mView.toMap(event->position());
    showSoon(zoomedAbout(mView.extent(), under, wheelZoomFactor(delta)));
    event->accept();
}

void MapWidget::showSoon(const Rectangle &view)
{
    if (view.isNull())
        return;
    mView.setSize(size());
    mView.setExtent(view);
    mNeedsDraw = true;
    update();
}

void MapWidget::hideEvent(QHideEvent *event)
{
    // The release will not come to a hidden widget: the drag is given up.
    mPressed = false;
    if (mDrag != Drag::None)
        cancelDrag();
    QWidget::hideEvent(event);
}

void MapWidget::changeEvent(QEvent *event)
{
    // A window that lost the focus in the middle of a drag (another window came up, the user
    // switched away) did not see its end: the drag is given up.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && mDrag != Drag::None) {
        mPressed = false;
        cancelDrag();
    }
    QWidget::changeEvent(event);
}

// The drag state is cleared and the callback moved out before it runs, so the callback can safely
// set a new one. A cancelled pan leaves the extent alone but still reports its end.
void MapWidget::cancelDrag()
{
    const Drag drag = mDrag;
    mDrag = Drag::None;
    mDragButton = Qt::NoButton;
    update();   // the picture as it was, without the band or the offset
    if (drag == Drag::Rectangle) {
        auto done = std::move(mRectDone);
        mRectDone = nullptr;
        if (done)
            done(Rectangle());
    } else if (drag == Drag::Pan) {
        auto done = std::move(mPanDone);
        mPanDone = nullptr;
        if (done)
            done();
    }
}

void MapWidget::finishDrag()
{
    const Drag drag = mDrag;
    mDrag = Drag::None;
    mDragButton = Qt::NoButton;
    if (drag == Drag::Rectangle) {
        const Point a = mView.toMap(mDragStart);
        const Point b = mView.toMap(mDragNow);
        auto done = std::move(mRectDone);
        mRectDone = nullptr;
        update();
        // Sorted per axis because pixel y runs down and map y up. With left 0, top 100 and 2 units
        // per pixel, dragging from (10, 10) to (30, 50) gives x 20 to 60 and y 0 to 80. The
        // callback is not tested, as trackRectangle() refuses an empty one.
        done(Rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)));
        return;
    }
    if (drag == Drag::Pan) {
        const double upp = mView.mapUnitsPerPixel();
        const QPoint d = mDragNow - mDragStart;
        Rectangle r = mView.extent();
        if (!d.isNull() && upp > 0) {
            // The map follows the mouse, so the view moves the other way: at 2 units per pixel, a
            // drag of 10 right and 5 down shifts the extent by -20 in x and +10 in y.
            r = Rectangle(r.left() - d.x() * upp, r.bottom() + d.y() * upp, r.right() - d.x() * upp, r.top() + d.y() * upp);
            setExtent(r);
        } else {
            update();
        }
        // Called after the redraw, so the callback finds the new extent and picture.
        auto done = std::move(mPanDone);
        mPanDone = nullptr;
        if (done)
            done();
    }
}

} // namespace mapkit
