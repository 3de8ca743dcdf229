#pragma once

#include "geometry.h"

#include <QFont>
#include <QString>

#include <unordered_map>
#include <vector>

namespace demo {

// A polygon with holes: the outer ring (clockwise, as shapefiles want it), then its holes.
using Polygon = std::vector<Ring>;

// Outlines of letters as map polygons, the way text looks in a plan converted from drawings.
// Needs a QGuiApplication; every glyph's outline is flattened once and then placed by
// transformation only, so the result depends on the font files alone.
class VectorText
{
public:
    explicit VectorText(const QString &family = QStringLiteral("DejaVu Sans"));

    bool isValid() const { return mValid; }
    QString errorString() const { return mError; }

    // Outlines the letters of text ahead of use. After it, width() and outline() of that text
    // only read, and may run on several threads at once.
    void prepare(const QString &text);

    // Width of the text at letter height 1.
    double width(const QString &text);
    // The letters of text, centred at centre, turned by angle (radians), capitals height high.
    std::vector<Polygon> outline(const QString &text, Pt centre, double angle, double height);

private:
    struct Glyph
    {
        std::vector<Polygon> polygons;  // at cap height 1, baseline at y = 0
        double advance = 0;
    };
    const Glyph &glyph(QChar ch);

    QFont mFont;
    double mCapHeight = 1;
    bool mValid = false;
    QString mError;
    std::unordered_map<char16_t, Glyph> mGlyphs;
};

} // namespace demo
