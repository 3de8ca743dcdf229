#pragma once

#include "map/recordset.h"

#include <QString>

class QLabel;
class QTimer;
class QWidget;

namespace mapkit {
class MapLayer;
class MapWidget;
} // namespace mapkit

namespace urbix {

// A tip beside the resting mouse with the value of one field of the feature under it. It knows
// nothing of what the layer holds: it is given a map, a timer, a box with a label, a layer and
// a field. The timer's interval is its state: 0 idle (the timer stopped), 100 ms watching.
//
// The map's mouse moves go to mouseMove(), the timer's ticks to timer(). A tick that finds the
// mouse where the previous look saw it stops the timer and searches once; so a resting mouse
// costs one search and a moving one none. The box lies over the map, its top-left corner 290
// twips below the mouse.
class MapTip
{
public:
    static constexpr int kWatchInterval = 100;   // milliseconds
    static constexpr int kBelowMouse = 290;      // twips
    static constexpr int kLabelLeft = 50;        // twips, inside the box
    static constexpr int kExtraWidth = 100;      // twips beyond the label's width
    static constexpr float kPointDistance = 100; // twips: search distance for points and lines

    // Keeps the four, hides the box, gives it the system's tooltip colours and makes the label
    // size itself to its text over a transparent background. map, tmr, pic and lbl must outlive
    // the tip; pic lies in the same parent as the map.
    void initialize(mapkit::MapWidget *map, QTimer *tmr, QWidget *pic, QLabel *lbl);
    // The layer searched under the mouse and the field shown. A null or unread layer gives no
    // tip: nothing is found there. layer must outlive the tip or be replaced first.
    void setLayer(const mapkit::MapLayer *layer, const QString &fld);

    // A mouse move over the map, in twips from the map's top-left corner.
    void mouseMove(float x, float y);
    // A tick of the timer.
    void timer();

    // How many searches ran so far.
    int searchCount() const { return mSearches; }

private:
    mapkit::Recordset findFeature();
    void showTip(const QString &text);

    mapkit::MapWidget *mMap = nullptr;
    QTimer *mTmr = nullptr;
    QWidget *mPic = nullptr;
    QLabel *mLbl = nullptr;
    const mapkit::MapLayer *mLayer = nullptr;
    QString mFld;
    float mMouseX = 0, mMouseY = 0;
    float mRestX = 0, mRestY = 0;
    int mSearches = 0;
};

} // namespace urbix
