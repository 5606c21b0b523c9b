#pragma once

// Pairs of timings in one run: a step of the program beside its baseline doing the same work,
// pair after pair (who goes first alternates), each pair giving one ratio. Every figure prints
// the minimum and median of its ratios and one line "FIGURE|name|median|min|goal|met" that
// scripts/bench gathers into its summary table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchpairs {

/// Pairs every figure runs.
inline constexpr int kPairs = 7;

/// Seconds one call of `work` takes, from as many calls as fill `minSeconds` (at least one);
/// `prepare` runs before each call, untimed.
inline double secondsPerCall(const std::function<void()> &prepare, const std::function<void()> &work, double minSeconds)
{
    using Clock = std::chrono::steady_clock;
    int calls = 0;
    double total = 0;
    do {
        if (prepare) prepare();
        const auto start = Clock::now();
        work();
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        ++calls;
    } while (total < minSeconds);
    return total / calls;
}

/// The ratios of one figure and its goal (0: no goal).
struct Figure {
    std::vector<double> ratios;
    double goal = 0;
};

inline std::map<std::string, Figure> &figures()
{
    static std::map<std::string, Figure> f;
    return f;
}

inline double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// One figure's pair: `baseline` and `measured` time only their own work; what either needs
/// beforehand (values to write, the previous result freed) is done by its `prepare`, untimed,
/// before each call. A side that makes a result keeps it until its next `prepare` frees it, so
/// that neither side pays for freeing inside its timed region.
struct Pair {
    std::string figure;
    double goal = 0;
    double minSeconds = 0.05;
    std::function<void()> baseline;
    std::function<void()> measured;
    std::function<void()> prepareBaseline; ///< before each call of `baseline`, untimed (may be empty)
    std::function<void()> prepareMeasured; ///< before each call of `measured`, untimed (may be empty)
};

inline void runPair(benchmark::State &state, const Pair &pair)
{
    std::vector<double> ratios;
    int n = 0;
    for (auto _ : state) {
        double base = 0, measured = 0;
        if (n++ % 2 == 0) {
            base = secondsPerCall(pair.prepareBaseline, pair.baseline, pair.minSeconds);
            measured = secondsPerCall(pair.prepareMeasured, pair.measured, pair.minSeconds);
        } else {
            measured = secondsPerCall(pair.prepareMeasured, pair.measured, pair.minSeconds);
            base = secondsPerCall(pair.prepareBaseline, pair.baseline, pair.minSeconds);
        }
        state.SetIterationTime(measured);
        if (base > 0) ratios.push_back(measured / base);
    }
    if (ratios.empty()) return;
    Figure &f = figures()[pair.figure];
    f.goal = pair.goal;
    f.ratios.insert(f.ratios.end(), ratios.begin(), ratios.end());
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = median(ratios);
}

/// Registers a pair as a benchmark of `kPairs` iterations; each iteration times `baseline` and
/// `measured` (each as `secondsPerCall` does), in alternating order. The benchmark shows the
/// measured time; its counters give the ratio's min and median. `goal` 0: the figure has none.
inline void registerPair(const std::string &name, const std::string &figure, double goal, std::function<void()> baseline,
                         std::function<void()> measured, std::function<void()> prepareBaseline = {},
                         std::function<void()> prepareMeasured = {})
{
    Pair pair;
    pair.figure = figure;
    pair.goal = goal;
    pair.baseline = std::move(baseline);
    pair.measured = std::move(measured);
    pair.prepareBaseline = std::move(prepareBaseline);
    pair.prepareMeasured = std::move(prepareMeasured);
    benchmark::RegisterBenchmark(name.c_str(), [pair = std::move(pair)](benchmark::State &s) { runPair(s, pair); })
        ->Iterations(kPairs)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

/// The goal as the summary writes it: "<= 1.5", or "-" without one.
inline std::string goalText(double goal)
{
    if (goal <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "<= %g", goal);
    return text;
}

/// Prints each figure's min and median ratio and its summary line.
inline void printFigures()
{
    std::printf("\n%-60s %7s %7s %7s\n", "ratio program / baseline", "min", "median", "goal");
    for (const auto &[name, f] : figures()) {
        const double lowest = *std::min_element(f.ratios.begin(), f.ratios.end());
        std::printf("%-60s %7.2f %7.2f %7s\n", name.c_str(), lowest, median(f.ratios), goalText(f.goal).c_str());
    }
    for (const auto &[name, f] : figures()) {
        const double med = median(f.ratios);
        const double lowest = *std::min_element(f.ratios.begin(), f.ratios.end());
        std::printf("FIGURE|%s|%.2f|%.2f|%s|%s\n", name.c_str(), med, lowest, goalText(f.goal).c_str(),
                    f.goal > 0 ? (med <= f.goal ? "met" : "not met") : "-");
    }
    std::fflush(stdout);
}

} // namespace benchpairs
