#pragma once

#include <QtGlobal>

namespace mapkit {

// A position in map units.
struct Point
{
    double x = 0.0;
    double y = 0.0;

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    double X() const { return x; }
    double Y() const { return y; }
};

// An axis-aligned area in map units. Map y grows upwards, so a normal rectangle has top >= bottom.
// A default-made rectangle is null (no area, not even a point) until its sides are set.
class Rectangle
{
public:
    Rectangle() = default;
    Rectangle(double left, double bottom, double right, double top)
        : mLeft(left), mRight(right), mTop(top), mBottom(bottom), mNull(false) {}

    double left() const { return mLeft; }
    double right() const { return mRight; }
    double top() const { return mTop; }
    double bottom() const { return mBottom; }
    void setLeft(double v) { mLeft = v; mNull = false; }
    void setRight(double v) { mRight = v; mNull = false; }
    void setTop(double v) { mTop = v; mNull = false; }
    void setBottom(double v) { mBottom = v; mNull = false; }

    bool isNull() const { return mNull; }
    double width() const { return mRight - mLeft; }
    double height() const { return mTop - mBottom; }
    Point center() const { return {(mLeft + mRight) / 2.0, (mTop + mBottom) / 2.0}; }

    // Scales the rectangle by factor about its centre (2.0 doubles width and height).
    void scaleRectangle(double factor);

    // The same area with left <= right and bottom <= top.
    Rectangle normalized() const;
    bool contains(const Point &p) const;
    bool intersects(const Rectangle &other) const;
    // Smallest rectangle holding both; a null operand is ignored.
    Rectangle united(const Rectangle &other) const;

    bool operator==(const Rectangle &o) const = default;

private:
    double mLeft = 0.0;
    double mRight = 0.0;
    double mTop = 0.0;
    double mBottom = 0.0;
    bool mNull = true;
};

} // namespace mapkit
