/*
 * Writes the town's shapefiles side by side, one task and one thread per layer. The tasks read the
 * shared const town, take block terms, garden strips and plot lines from helper functions, and
 * hand the shapes to a ShapeWriter of their own. Label letters are prepared before the threads
 * start, because two layers draw from the same VectorText. Each task leaves its count and error in
 * its own LayerResult, and these are gathered after the joins. The block id goes out as otcn_id in
 * four layers, which ties their features together.
 */
#include "planlayers.h"

#include "mapdata/regions.h"
#include "shapewriter.h"
#include "terms.h"

#include <cmath>
#include <functional>
#include <thread>

namespace demo {

namespace {

using F = FieldKind;

// Outcome of one layer; an empty error means that it was written.
struct LayerResult
{
    std::size_t count = 0;
    QString error;
};

// Last call of each task. The count is taken before the writer is closed, and a failing close()
// supplies the layer's error.
void finish(ShapeWriter &w, LayerResult &result)
{
    result.count = w.count();
    if (!w.close())
        result.error = w.errorString();
}

// Text as outlines, shrunk to fit the room it has.
std::vector<Polygon> labelOutline(VectorText &text, const Label &l)
{
    // width() is taken as the length at height 1, so it scales with h. A text of width 12 at
    // height 6 needs 72; with room for 60 the height drops to 60 / 12 = 5. A maxLength of 0 or
    // less sets no limit.
    double h = l.height;
    if (l.maxLength > 0) {
        const double w = text.width(l.text);
        if (w * h > l.maxLength)
            h = l.maxLength / w;
    }
    return text.outline(l.text, l.centre, l.angle, h);
}

// Where a block's number goes: its centre, or for a cut block the centre of what is left.
Pt labelPoint(const Block &b)
{
    if (!b.cut)
        return b.frame.origin;
    const Pt c = centroidOf(b.ring);
    // The centroid of a bent remainder can lie outside it; the number then goes to the centre of
    // the uncut rectangle.
    return pointInRing(b.ring, c) ? c : b.frame.origin;
}

} // namespace

bool writePlanLayers(const Town &town, const QString &folder, std::uint64_t seed, VectorText &text,
                     LayerCounts *counts, QString *error)
{
    // Every label's letters are outlined once here, so that the writers below only read them.
    for (const Label &l : town.streetNames)
        text.prepare(l.text);
    for (const Label &l : town.landmarks)
        text.prepare(l.text);

    // The layers are independent files: write them side by side.
    std::vector<std::pair<const char *, std::function<void(LayerResult &)>>> tasks;
    // Layers without Greek text declare no code page; those with it say 1253, but for notes.
    const std::vector<FieldDef> idOnly{{"ID", F::Integer, 9}};

    // The tasks capture locals by reference, which holds because all threads are joined before
    // this function returns. The first argument of setInt and setText is the field's position in
    // the list given to the writer.
    tasks.push_back({"akto", [&](LayerResult &result) {
        ShapeWriter w(folder, "akto", ShapeKind::Line, idOnly, TextEncoding::Undeclared);
        w.setInt(0, 1);
        w.addLine(town.coast);
        if (!town.mole.empty()) {   // the breakwater's shore, as a closed line
            Line shore = town.mole;
            // The mole leaves out its closing point like a ring, but a line layer draws only what
            // it is given, so the first point is repeated.
            shore.push_back(shore.front());
            w.setInt(0, 2);
            w.addLine(shore);
        }
        finish(w, result);
    }});
    tasks.push_back({"land", [&](LayerResult &result) {
        ShapeWriter w(folder, "land", ShapeKind::Polygon, idOnly, TextEncoding::Undeclared);
        w.setInt(0, 1);
        w.addRing(town.land);
        finish(w, result);
    }});
    tasks.push_back({"sea", [&](LayerResult &result) {
        ShapeWriter w(folder, "sea", ShapeKind::Polygon, idOnly, TextEncoding::Undeclared);
        w.setInt(0, 1);
        w.addRing(town.sea);
        finish(w, result);
    }});
    tasks.push_back({"kx", [&](LayerResult &result) {
        ShapeWriter w(folder, "kx", ShapeKind::Polygon, {{"ID", F::Integer, 9}, {"EIDOS", F::Text, 30}});
        for (std::size_t i = 0; i < town.kx.size(); ++i) {
            // Ids count from 1 in the order of the vector.
            w.setInt(0, int(i + 1));
            w.setText(1, QString::fromUtf8(town.kx[i].kind));
            w.addRing(town.kx[i].ring);
        }
        finish(w, result);
    }});
    tasks.push_back({"ot", [&](LayerResult &result) {
        ShapeWriter w(folder, "ot", ShapeKind::Polygon,
                      {{"otcn_id", F::Integer, 9}, {"otno", F::Text, 10}, {"per_map", F::Text, 3},
                       {"area", F::Real, 14, 2}, {"far_map", F::Text, 10}, {"artio_map", F::Text, 10},
                       {"ipsos_map", F::Text, 10}, {"cover_map", F::Text, 10}, {"pykno_map", F::Text, 20},
                       {"lu_map", F::Text, 10}});
        const auto regions = urbix::planningRegions();
        for (const Block &b : town.blocks) {
            // The texts depend on the block, its zone and the seed, so the same town and seed
            // label the map alike on each run.
            const ZoneTexts z = zoneTexts(b, zoneOf(b), seed);
            w.setInt(0, b.id);
            w.setText(1, QString::number(b.otno));
            // b.region is an index into planningRegions(), not the region's code, so the code is
            // looked up.
            w.setText(2, regions[std::size_t(b.region)].codeText());
            // Rounded to the two decimals of the field: 1234.567 becomes 123457 / 100 = 1234.57.
            w.setReal(3, std::round(b.area * 100) / 100);
            w.setText(4, z.far);
            w.setText(5, z.artio);
            w.setText(6, z.ipsos);
            w.setText(7, z.cover);
            w.setText(8, z.pykno);
            w.setText(9, z.lu);
            w.addRing(b.ring);
        }
        finish(w, result);
    }});
    tasks.push_back({"oikodom", [&](LayerResult &result) {
        ShapeWriter w(folder, "oikodom", ShapeKind::Polygon, {{"otcn_id", F::Integer, 9}},
                      TextEncoding::Undeclared);
        for (const Block &b : town.blocks) {
            // Each strip is a feature of its own, so an otcn_id can occur several times here, or
            // not at all for a block without strips.
            for (const Ring &r : frontGardens(b)) {
                w.setInt(0, b.id);
                w.addRing(r);
            }
        }
        finish(w, result);
    }});
    tasks.push_back({"odoi", [&](LayerResult &result) {
        ShapeWriter w(folder, "odoi", ShapeKind::Polygon, {{"ID", F::Integer, 9}, {"ONOMA", F::Text, 50}});
        for (std::size_t i = 0; i < town.streetNames.size(); ++i) {
            w.setInt(0, int(i + 1));
            w.setText(1, town.streetNames[i].text);
            // All letters of a name go in with one call, under the id and text set just above.
            w.addPolygons(labelOutline(text, town.streetNames[i]));
        }
        finish(w, result);
    }});
    tasks.push_back({"train", [&](LayerResult &result) {
        ShapeWriter w(folder, "train", ShapeKind::Line, {{"ID", F::Integer, 9}, {"EIDOS", F::Text, 20}});
        w.setInt(0, 1);
        w.setText(1, QString::fromUtf8("ΓΡΑΜΜΗ"));
        w.addLine(town.rail);
        w.setInt(0, 2);
        w.setText(1, QString::fromUtf8("ΤΡΑΒΕΡΣΕΣ"));
        // The ties are passed together under id 2, apart from the track line with id 1.
        w.addLines(town.railTies);
        finish(w, result);
    }});
    tasks.push_back({"detail", [&](LayerResult &result) {
        ShapeWriter w(folder, "detail", ShapeKind::Line, {{"otcn_id", F::Integer, 9}}, TextEncoding::Undeclared);
        for (const Block &b : town.blocks) {
            const std::vector<Line> lines = plotLines(b, seed);
            // A block without plot lines gets no feature, so this layer can hold fewer features
            // than there are blocks.
            if (lines.empty())
                continue;
            w.setInt(0, b.id);
            w.addLines(lines);
        }
        finish(w, result);
    }});
    tasks.push_back({"rigma", [&](LayerResult &result) {
        ShapeWriter w(folder, "rigma", ShapeKind::Line, {{"ID", F::Integer, 9}, {"ORIO", F::Text, 30}});
        // fault[0] is the southern edge of the zone and fault[1] the northern; the names rely on
        // that order.
        for (int k = 0; k < 2; ++k) {
            w.setInt(0, k + 1);
            w.setText(1, QString::fromUtf8(k == 0 ? "ΝΟΤΙΟ ΟΡΙΟ ΡΗΓΜΑΤΟΣ" : "ΒΟΡΕΙΟ ΟΡΙΟ ΡΗΓΜΑΤΟΣ"));
            w.addLine(town.fault[std::size_t(k)]);
        }
        finish(w, result);
    }});
    tasks.push_back({"notes", [&](LayerResult &result) {
        // Like many plans drawn on Greek Windows systems: Windows-1253 text, nothing declared.
        ShapeWriter w(folder, "notes", ShapeKind::Polygon, {{"ID", F::Integer, 9}, {"ONOMA", F::Text, 50}},
                      TextEncoding::Undeclared);
        for (std::size_t i = 0; i < town.landmarks.size(); ++i) {
            w.setInt(0, int(i + 1));
            w.setText(1, town.landmarks[i].text);
            w.addPolygons(labelOutline(text, town.landmarks[i]));
        }
        finish(w, result);
    }});
    tasks.push_back({"ottxt", [&](LayerResult &result) {
        ShapeWriter w(folder, "ottxt", ShapeKind::Point, {{"otcn_id", F::Integer, 9}, {"otno", F::Text, 10}},
                      TextEncoding::Undeclared);
        for (const Block &b : town.blocks) {
            // The same id as in the ot layer, so a number can be matched to its block.
            w.setInt(0, b.id);
            w.setText(1, QString::number(b.otno));
            w.addPoint(labelPoint(b));
        }
        finish(w, result);
    }});
    tasks.push_back({"per", [&](LayerResult &result) {
        ShapeWriter w(folder, "per", ShapeKind::Polygon, {{"PER_ID", F::Integer, 9}, {"Region_nam", F::Text, 50}});
        const auto regions = urbix::planningRegions();
        // Walks planningRegions() and takes the ring at the same index, so town.regions must hold
        // one ring for each region, in that order.
        for (std::size_t i = 0; i < regions.size(); ++i) {
            w.setInt(0, regions[i].code);
            w.setText(1, regions[i].displayName());
            w.addRing(town.regions[i]);
        }
        finish(w, result);
    }});
    // Sized in full before any thread starts and not resized afterwards, so each thread can write
    // its own element without a lock.
    std::vector<LayerResult> results(tasks.size());
    std::vector<std::thread> threads;
    // i is captured by value, since the loop moves on while the thread runs; tasks and results are
    // only referred to.
    for (std::size_t i = 0; i < tasks.size(); ++i)
        threads.emplace_back([&tasks, &results, i] { tasks[i].second(results[i]); });
    for (std::thread &t : threads)
        t.join();
    bool ok = true;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        // Counts are appended in task order, not in order of finishing, and include layers that
        // failed. Entries already in counts are kept.
        if (counts)
            counts->push_back({QString::fromLatin1(tasks[i].first), results[i].count});
        if (!results[i].error.isEmpty()) {
            // Only the first error in task order is reported; later ones still make the result
            // false.
            if (ok && error)
                *error = results[i].error;
            ok = false;
        }
    }
    return ok;
}

} // namespace demo
