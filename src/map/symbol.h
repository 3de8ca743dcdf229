#pragma once

#include "map/units.h"

#include <QString>

namespace mapkit {

// Fill styles of polygons.
enum FillStyle {
    FillSolid = 0,
    FillTransparent = 1,
    FillHorizontal = 2,
    FillVertical = 3,
    FillUpwardDiagonal = 4,
    FillDownwardDiagonal = 5,
    FillCross = 6,
    FillDiagonalCross = 7,
    FillLightGray = 8,
    FillGray = 9,
    FillDarkGray = 10,
};

// Line styles of lines.
enum LineStyle { LineSolid = 0, LineDash = 1, LineDot = 2, LineDashDot = 3, LineDashDotDot = 4 };

// Marker styles of points.
enum MarkerStyle { MarkerCircle = 0, MarkerSquare = 1, MarkerTriangle = 2, MarkerCross = 3 };

// How one feature is drawn. The meaning of style and size follows the shape drawn: fill style for
// polygons, line style and width (pixels) for lines, marker style and diameter (pixels) for points.
// Polygons are filled with color and outlined with outlineColor, 1 pixel wide: the outline keeps
// neighbouring areas of the same fill apart, as a town plan needs (outline false: no outline).
// Hatch and grey fill styles draw their pattern in color over a transparent ground.
struct Symbol
{
    quint32 color = 0x00000000;     // 0x00BBGGRR; the top byte is ignored
    int style = 0;
    int size = 1;                   // line width or marker diameter, pixels; 0 = thinnest line
    bool outline = true;
    quint32 outlineColor = 0x00000000;

    QColor qcolor() const { return colorFromBgr(color); }
    bool operator==(const Symbol &other) const = default;
};

// A font by name and size in points. A new font has no name (the system's sans serif) and the
// default size.
struct Font
{
    static constexpr double DefaultSize = 10.0;

    QString name;
    double size = DefaultSize;
    bool bold = false;
    bool italic = false;

    bool operator==(const Font &other) const = default;
};

// How the text of a label is drawn.
struct TextSymbol
{
    Font font;
    quint32 color = 0x00000000;     // 0x00BBGGRR
    bool operator==(const TextSymbol &other) const = default;
};

} // namespace mapkit
