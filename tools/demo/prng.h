#pragma once

#include <cstdint>

namespace demo {

// splitmix64: tiny, fast and the same on every platform, so a seed always gives the same town.
class Prng
{
public:
    explicit Prng(std::uint64_t seed) : mState(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform integer in [0, n).
    int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
    bool chance(double p) { return uniform() < p; }

private:
    std::uint64_t mState;
};

// A seed for one named stream of one town: streams never share a sequence.
inline std::uint64_t streamSeed(std::uint64_t seed, std::uint64_t stream)
{
    Prng p(seed ^ (stream * 0xD1B54A32D192ED03ull));
    return p.next();
}

} // namespace demo
