/*
 * Turns text into polygons in two stages: glyph() flattens a letter, scales it to cap height 1,
 * sorts its rings into outlines and holes and caches the result; outline() then moves cached
 * letters into place. A letter not yet cached is inserted on first use, even from width() or
 * outline(). Scaling divides by the cap height found in the constructor, so isValid() should be
 * checked before any text is drawn.
 */
#include "vectortext.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>

namespace demo {

namespace {
constexpr double kTracking = 0.06;   // extra space after each letter, in cap heights
}

VectorText::VectorText(const QString &family)
    : mFont(family)
{
    // A size at which Qt's curve flattening gives smooth but light letters.
    mFont.setPixelSize(28);
    // Hinting would bend the outlines towards a pixel grid.
    mFont.setHintingPreference(QFont::PreferNoHinting);
    mFont.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    mFont.setKerning(false);
    // Qt silently substitutes another family for a missing one, so the name it really found is
    // compared.
    const QString found = QFontInfo(mFont).family();
    if (found.compare(family, Qt::CaseInsensitive) != 0) {
        mError = QStringLiteral("font \"%1\" not found (got \"%2\")").arg(family, found);
        return;
    }
    mCapHeight = QFontMetricsF(mFont).capHeight();
    mValid = mCapHeight > 0;
    if (!mValid)
        mError = QStringLiteral("font \"%1\" has no outlines").arg(family);
}

// References to elements of an unordered_map survive later insertions, so a returned glyph stays
// usable while others are added.
const VectorText::Glyph &VectorText::glyph(QChar ch)
{
    auto it = mGlyphs.find(ch.unicode());
    if (it != mGlyphs.end())
        return it->second;

    Glyph g;
    // A little more room than the font gives: letters drawn as separate polygons must not
    // touch (K and A do at the font's own spacing).
    g.advance = QFontMetricsF(mFont).horizontalAdvance(ch) / mCapHeight + kTracking;
    QPainterPath path;
    path.addText(0, 0, mFont, QString(ch));
    std::vector<Ring> rings;
    for (const QPolygonF &poly : path.toSubpathPolygons()) {
        Ring r;
        for (const QPointF &p : poly)
            r.push_back({p.x() / mCapHeight, -p.y() / mCapHeight});   // Qt's y runs down
        // Rings are kept without a repeated first point.
        if (r.size() > 1 && r.front().x == r.back().x && r.front().y == r.back().y)
            r.pop_back();
        if (r.size() >= 3 && signedArea(r) != 0)
            rings.push_back(std::move(r));
    }
    // A ring inside an even number of others is an outline, inside an odd number a hole.
    const std::size_t n = rings.size();
    // In a B the outer contour has depth 0 and the two inner ones depth 1. One vertex is enough
    // for the test as long as contours do not cross.
    std::vector<int> depth(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (i != j && pointInRing(rings[j], rings[i].front()))
                ++depth[i];
        }
    }
    std::vector<int> owner(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        if (depth[i] % 2 == 0) {
            owner[i] = int(g.polygons.size());
            Ring outer = rings[i];
            // Outlines are turned clockwise, holes below the other way.
            if (signedArea(outer) > 0)
                std::reverse(outer.begin(), outer.end());
            g.polygons.push_back({std::move(outer)});
        }
    }
    // A second pass, because a hole may come before its outline in the path and needs that
    // outline's owner index.
    for (std::size_t i = 0; i < n; ++i) {
        if (depth[i] % 2 == 0)
            continue;
        int best = -1;
        double bestArea = 0;
        for (std::size_t j = 0; j < n; ++j) {
            // The parent is one level further out and so has an even depth, which means its owner
            // is set; the smallest such ring is the closest.
            if (depth[j] == depth[i] - 1 && pointInRing(rings[j], rings[i].front())) {
                const double a = std::fabs(signedArea(rings[j]));
                if (best < 0 || a < bestArea) {
                    best = int(j);
                    bestArea = a;
                }
            }
        }
        if (best < 0)
            continue;
        Ring hole = rings[i];
        if (signedArea(hole) < 0)
            std::reverse(hole.begin(), hole.end());
        g.polygons[std::size_t(owner[std::size_t(best)])].push_back(std::move(hole));
    }
    return mGlyphs.emplace(ch.unicode(), std::move(g)).first->second;
}

void VectorText::prepare(const QString &text)
{
    for (QChar ch : text)
        glyph(ch);
}

double VectorText::width(const QString &text)
{
    double w = 0;
    for (QChar ch : text)
        w += glyph(ch).advance;
    return w;
}

std::vector<Polygon> VectorText::outline(const QString &text, Pt centre, double angle, double height)
{
    std::vector<Polygon> out;
    const Frame f(centre, angle);
    // x runs in cap heights from half the width left of the centre and is scaled only when placed;
    // subtracting 0.5 from y centres the capitals vertically.
    double x = -width(text) / 2;
    for (QChar ch : text) {
        const Glyph &g = glyph(ch);
        for (const Polygon &poly : g.polygons) {
            Polygon placed;
            placed.reserve(poly.size());
            for (const Ring &r : poly) {
                Ring pr;
                pr.reserve(r.size());
                for (Pt p : r)
                    pr.push_back(f.toMap((x + p.x) * height, (p.y - 0.5) * height));
                placed.push_back(std::move(pr));
            }
            out.push_back(std::move(placed));
        }
        x += g.advance;
    }
    return out;
}

} // namespace demo
