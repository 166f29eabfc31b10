#pragma once

// A benchmark main that also prints ratios between benchmarks of the same run: each figure is measured
// against a floor taken on the same machine at the same moment, so a shared, noisy machine still gives
// comparable numbers.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

struct Ratio {
    std::string label;
    std::string measured;  // benchmark name
    std::string floor;     // benchmark name of the floor
    double target;         // the ratio aimed for
    bool lowerIsBetter;    // measured/floor should stay below target (else floor/measured above it)
};

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0) secondsPerIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> secondsPerIteration;
};

inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const Ratio& ratio : ratios) {
        auto measured = reporter.secondsPerIteration.find(ratio.measured);
        auto floor = reporter.secondsPerIteration.find(ratio.floor);
        if (measured == reporter.secondsPerIteration.end() || floor == reporter.secondsPerIteration.end()) continue;
        double value = ratio.lowerIsBetter ? measured->second / floor->second : floor->second / measured->second;
        bool met = ratio.lowerIsBetter ? value <= ratio.target : value >= ratio.target;
        std::printf("ratio %-40s %8.3f (target %s %.2f: %s)\n", ratio.label.c_str(), value,
                    ratio.lowerIsBetter ? "<=" : ">=", ratio.target, met ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratio
