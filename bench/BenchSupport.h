#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

// Figures of several runs of one measurement. The median is what the table reports: on a
// machine shared with other work a single slow run must not move it.
struct TRunSummary {
    double Median = 0.0;
    double Min = 0.0;
    double Max = 0.0;
};

inline TRunSummary Summarise(std::vector<double> runs)
{
    TRunSummary summary;
    if (runs.empty())
        return summary;
    std::sort(runs.begin(), runs.end());
    const std::size_t middle = runs.size() / 2;
    summary.Median = runs.size() % 2 == 1 ? runs[middle] : (runs[middle - 1] + runs[middle]) / 2.0;
    summary.Min = runs.front();
    summary.Max = runs.back();
    return summary;
}

// Spread of the runs around their median, in percent: how far one run may be trusted.
inline double SpreadPercent(const TRunSummary& summary)
{
    if (summary.Median <= 0.0)
        return 0.0;
    return 100.0 * (summary.Max - summary.Min) / summary.Median;
}

using TBenchClock = std::chrono::steady_clock;

inline double MillisecondsSince(TBenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TBenchClock::now() - start).count();
}

inline double NanosecondsSince(TBenchClock::time_point start)
{
    return std::chrono::duration<double, std::nano>(TBenchClock::now() - start).count();
}

// Processor time of the whole process so far, its threads included, in milliseconds.
double ProcessCpuMilliseconds();

// The seed of every random sequence of the benchmark, so that two runs simulate and draw the
// same particles.
inline constexpr std::uint64_t BenchSeed = 0x5EED'F1AE'2025ULL;

// Makes UniformRandom a fixed sequence. The fireworks frame reseeds the built-in generator
// from the clock every frame; an injected source is not touched by that reseeding.
void InjectSeededRandomSource(std::uint64_t seed);
