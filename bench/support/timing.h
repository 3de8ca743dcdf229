#pragma once
// Timing helpers of the benchmarks: wall-clock milliseconds, and the median of several runs.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace benchtiming {

// The middle of values (the upper of the two middles for an even count); 0 when empty.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// How long work takes, in milliseconds.
inline double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of runs timings of work, in milliseconds.
inline double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r)
        times.push_back(timeMs(work));
    return median(std::move(times));
}

} // namespace benchtiming
