/*
 * Shows a field's value beside the mouse once it rests. mouseMove records the position and starts
 * the timer; timer compares it with the last look and, when they agree, ends the watch, searches
 * through findFeature and passes the text to showTip. The next move starts the watch again.
 * initialize and setLayer must come first, or there is nothing to search or show.
 */
#include "navigation/maptip.h"

#include "map/maplayer.h"
#include "map/mapwidget.h"
#include "map/units.h"
#include "ui/twips.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTimer>

namespace urbix {

void MapTip::initialize(mapkit::MapWidget *map, QTimer *tmr, QWidget *pic, QLabel *lbl)
{
    mMap = map;
    mTmr = tmr;
    mPic = pic;
    mLbl = lbl;
    if (mPic) {
        mPic->hide();
        QPalette p = mPic->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
        mPic->setPalette(p);
        mPic->setAutoFillBackground(true);
    }
    if (mLbl) {
        QPalette p = mLbl->palette();
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
        mLbl->setPalette(p);
        mLbl->setAutoFillBackground(false);   // the box's colour shows through
        mLbl->setWordWrap(false);
        mLbl->adjustSize();
    }
}

void MapTip::setLayer(const mapkit::MapLayer *layer, const QString &fld)
{
    mLayer = layer;
    mFld = fld;
}

void MapTip::mouseMove(float x, float y)
{
    mMouseX = x;
    mMouseY = y;
    if (!mTmr)
        return;
    if (mTmr->interval() == 0) {
        // The first tick compares with this, so a single move followed by rest is enough for a
        // search.
        mRestX = x;
        mRestY = y;
        mTmr->start(kWatchInterval);
    } else if (mPic) {
        mPic->hide();
    }
}

void MapTip::timer()
{
    // A tick can only come while watching; one that is late after the timer stopped is dropped.
    if (mTmr && mTmr->interval() == 0)
        return;
    // Exact comparison of floats works because the rest position is a plain copy.
    if (mMouseX != mRestX || mMouseY != mRestY) {
        // Still moving: look again at the next tick.
        mRestX = mMouseX;
        mRestY = mMouseY;
        return;
    }
    if (mTmr) {
        mTmr->stop();
        // stop leaves the interval at 100; without the zero, mouseMove would take the timer as
        // running and not restart it.
        mTmr->setInterval(0);
    }
    const mapkit::Recordset found = findFeature();
    if (found.eof()) {
        if (mPic)
            mPic->hide();
        return;
    }
    showTip(found.field(mFld).toString());
}

mapkit::Recordset MapTip::findFeature()
{
    if (!mMap || !mLayer || !mLayer->valid())
        return {};
    ++mSearches;
    const mapkit::Point point = mMap->toMapPoint(mMouseX, mMouseY);
    // A polygon must contain the point; for other shapes being near is enough.
    if (mLayer->shapeType() == mapkit::ShapePolygon)
        return mLayer->searchShape(point, mapkit::MapLayer::PointInPolygon);
    return mLayer->searchByDistance(point, mMap->toMapDistance(kPointDistance));
}

void MapTip::showTip(const QString &text)
{
    if (!mPic || !mLbl || !mMap)
        return;
    mLbl->setText(text);
    // The box width below is taken from the label, so the label must fit its text first.
    mLbl->adjustSize();
    mLbl->move(twipsToPixelPoint(kLabelLeft, 0));
    // The mouse position counts from the map's corner, the box's from their common parent.
    const double left = pixelsToTwips(mMap->x()) + mMouseX;
    const double top = pixelsToTwips(mMap->y()) + mMouseY + kBelowMouse;
    const double width = pixelsToTwips(mLbl->width()) + kExtraWidth;
    mPic->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), mPic->height());
    mPic->show();
    mPic->raise();
}

} // namespace urbix
