/*
 * Joins the parts of a layer, whose offsets and text codes each count from the part's own start,
 * into one FeatureStore in the order of the parts. With several parts, each column is joined on
 * its own thread while the geometry is copied by one thread per part, the caller's included. No
 * locks are needed because the threads write to separate elements or columns. The parts are
 * emptied on the way, and must all have the columns of the first, in the same order.
 */
#include "map/storejoin.h"

#include <QHash>

#include <thread>

namespace mapkit {

namespace {

void joinGeometry(std::vector<StorePart> &parts, FeatureStore &store)
{
    // Where each part goes in the joined arrays; then every part is copied by its own thread.
    struct Offsets { size_t features, vertices, rings; };
    // Entry k is where part k starts and the last entry holds the totals: parts of 3 and 2 records
    // give features 0, 3, 5.
    std::vector<Offsets> at(parts.size() + 1, Offsets{0, 0, 0});
    for (size_t k = 0; k < parts.size(); ++k) {
        const StorePart &g = parts[k];
        at[k + 1] = {at[k].features + g.boxes.size(), at[k].vertices + g.xy.size() / 2,
                     at[k].rings + g.partVertices.size() - 1};
    }
    const Offsets &total = at.back();
    // Every array gets its full size before a thread starts, since growing one later would move
    // memory that others are writing to.
    store.boxes.resize(total.features);
    store.featureParts.assign(total.features + 1, 0);
    store.xy.resize(total.vertices * 2);
    store.partVertices.assign(total.rings + 1, 0);
    auto copy = [&](size_t k) {
        StorePart &g = parts[k];
        const Offsets &o = at[k];
        std::copy(g.xy.begin(), g.xy.end(), store.xy.begin() + std::ptrdiff_t(o.vertices * 2));
        // Entry 0 is skipped, as its place is the closing entry of the part before. After 10
        // vertices, a part's 0, 4, 9 adds 14 and 19.
        for (size_t i = 1; i < g.partVertices.size(); ++i)
            store.partVertices[o.rings + i] = g.partVertices[i] + uint32_t(o.vertices);
        for (size_t i = 1; i < g.featureParts.size(); ++i)
            store.featureParts[o.features + i] = g.featureParts[i] + uint32_t(o.rings);
        std::copy(g.boxes.begin(), g.boxes.end(), store.boxes.begin() + std::ptrdiff_t(o.features));
        // Given back as soon as copied ("= {}" would keep the memory until the parts go).
        decltype(g.xy)().swap(g.xy);
        decltype(g.boxes)().swap(g.boxes);
        std::vector<uint32_t>().swap(g.partVertices);
        std::vector<uint32_t>().swap(g.featureParts);
    };
    std::vector<std::thread> copiers;
    for (size_t k = 1; k < parts.size(); ++k)
        copiers.emplace_back(copy, k);
    if (!parts.empty())
        copy(0);
    for (auto &t : copiers)
        t.join();
    Rectangle ext;
    for (const auto &b : store.boxes) {
        if (b.minX <= b.maxX)
            ext = ext.united(Rectangle(b.minX, b.minY, b.maxX, b.maxY));
    }
    store.extent = ext;
}

void joinColumn(std::vector<StorePart> &parts, Column &out, size_t col, size_t features)
{
    QHash<QString, uint32_t> codes;
    if (out.type == Column::Type::String) {
        out.dict = QStringList{QString()};
        out.codes.reserve(features);
    } else {
        out.numbers.reserve(features);
        out.nulls.reserve(features);
    }
    for (StorePart &part : parts) {
        Column &in = part.columns[col];
        if (out.type != Column::Type::String) {
            out.numbers.insert(out.numbers.end(), in.numbers.begin(), in.numbers.end());
            out.nulls.insert(out.nulls.end(), in.nulls.begin(), in.nulls.end());
            in = Column();
            continue;
        }
        // Maps the part's codes to the joined ones; 0 stays null. If the joined dictionary has A =
        // 1 and B = 2, a part with B = 1 and C = 2 gets remap 0, 2, 3, and C is appended.
        std::vector<uint32_t> remap(size_t(in.dict.size()), 0);
        for (qsizetype i = 1; i < in.dict.size(); ++i) {
            auto it = codes.constFind(in.dict.at(i));
            if (it == codes.cend()) {
                it = codes.insert(in.dict.at(i), uint32_t(out.dict.size()));
                out.dict.append(in.dict.at(i));
            }
            remap[size_t(i)] = *it;
        }
        for (uint32_t code : in.codes)
            out.codes.push_back(remap[code]);
        in = Column();
    }
}

} // namespace

void joinParts(std::vector<StorePart> &parts, FeatureStore &store)
{
    store.columns.clear();
    if (parts.empty())
        return;
    // Counted before joinGeometry starts, which releases the boxes as it goes.
    size_t features = 0;
    for (const StorePart &p : parts)
        features += p.boxes.size();
    // All columns are in place before the threads start, because they hold references into this
    // vector and joinColumn clears the parts' names and types.
    for (const Column &c : parts[0].columns) {
        Column out;
        out.name = c.name;
        out.type = c.type;
        store.columns.push_back(std::move(out));
    }
    std::vector<std::thread> tasks;
    for (size_t col = 0; col < store.columns.size(); ++col) {
        if (parts.size() > 1)
            tasks.emplace_back([&parts, &store, col, features] { joinColumn(parts, store.columns[col], col, features); });
        else
            joinColumn(parts, store.columns[col], col, features);
    }
    joinGeometry(parts, store);
    for (auto &t : tasks)
        t.join();
}

} // namespace mapkit
