#include "layout.h"
#include "planlayers.h"
#include "prng.h"

#include <algorithm>

namespace demo {

std::vector<Line> plotLines(const Block &b, std::uint64_t seed)
{
    const Frame &f = b.frame;
    const double hw = b.halfW, hd = b.halfD;
    std::vector<Line> lines;
    if (b.civic) {
        // A school or church: one building in its yard.
        const double bw = hw * 0.55, bd = hd * 0.45;
        lines.push_back({f.toMap(-bw, -bd), f.toMap(bw, -bd), f.toMap(bw, bd), f.toMap(-bw, bd), f.toMap(-bw, -bd)});
        return lines;
    }
    Prng rng(streamSeed(seed, 9000000 + std::uint64_t(b.id)));
    const KindTraits &tr = traitsOf(placeOf(b.region).kind);
    // Plots back to back: a rear line along the block, plot sides from each front to it.
    const double mid = rng.uniform(-0.2, 0.2) * hd;
    lines.push_back({f.toMap(-hw, mid), f.toMap(hw, mid)});
    for (int side = 0; side < 2; ++side) {
        const double front = side == 0 ? -hd : hd;
        double x = -hw + tr.plotWidth * rng.uniform(0.7, 1.4);
        while (x < hw - 0.6 * tr.plotWidth) {
            const double skew = tr.jitter * rng.uniform(-0.8, 0.8);
            lines.push_back({f.toMap(x, front), f.toMap(x + skew, mid)});
            x += tr.plotWidth * rng.uniform(0.7, 1.4);
        }
    }
    return lines;
}

std::vector<Ring> frontGardens(const Block &b)
{
    const KindTraits &tr = traitsOf(placeOf(b.region).kind);
    if (!tr.frontGardens || b.civic)
        return {};
    const Frame &f = b.frame;
    const double hw = b.halfW - tr.chamfer, hd = b.halfD, depth = 4;
    return {
        {f.toMap(-hw, -hd), f.toMap(hw, -hd), f.toMap(hw, -hd + depth), f.toMap(-hw, -hd + depth)},
        {f.toMap(-hw, hd - depth), f.toMap(hw, hd - depth), f.toMap(hw, hd), f.toMap(-hw, hd)},
    };
}

} // namespace demo
