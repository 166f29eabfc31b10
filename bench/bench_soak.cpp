// The resident memory of the game in a long sitting: the real program plays the whole road 100 times in
// one process, the two dogs in turn, and its resident size is read after the first, the tenth and the
// hundredth play-through. The floor is the first play-through's figure, taken in the same process: once
// it has loaded what stays cached, later ones should not grow (goal: within 5 per cent of it).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/GameInstallation.h"
#include "tests/support/PlayThrough.h"

namespace {

constexpr int kRounds = 100;
constexpr double kGrowthTarget = 1.05;

struct Figures {
    double after1 = 0, after10 = 0, after100 = 0;
};
Figures last;

void BM_SoakResidentMemory(benchmark::State& state) {
    const testsupport::ScreenShape shape(640, 960);
    const testsupport::PlayThrough road(shape, 1);
    const testsupport::PlayThrough otherDog(shape, 2);
    std::string script = road.launch();
    for (int round = 1; round <= kRounds; ++round) {
        script += (round % 2 == 1 ? road : otherDog).road();
        if (round == 1 || round == 10 || round == kRounds) script += "memory\n";
    }
    for (auto _ : state) {
        testsupport::GameInstallation game(PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR);
        if (game.play(script, shape.frameOption()) != 0) {
            state.SkipWithError(("the game failed: " + game.errors()).c_str());
            return;
        }
        std::vector<double> resident;
        for (const std::string& line : game.traced("memory")) {
            resident.push_back(std::atof(line.c_str() + line.find("\"resident_kb\":") + 14));
        }
        if (resident.size() != 3) {
            state.SkipWithError("the trace lacks its memory lines");
            return;
        }
        last = {resident[0], resident[1], resident[2]};
    }
    state.counters["resident_after_1_kb"] = last.after1;
    state.counters["resident_after_10_kb"] = last.after10;
    state.counters["resident_after_100_kb"] = last.after100;
}

}  // namespace

BENCHMARK(BM_SoakResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (last.after1 > 0) {
        std::printf("\n");
        for (const auto& [label, value] : {std::pair{"resident after 10 / after 1 play-through", last.after10 / last.after1},
                                           std::pair{"resident after 100 / after 1 play-through", last.after100 / last.after1}}) {
            std::printf("ratio %-46s %8.3f (target <= %.2f: %s)\n", label, value, kGrowthTarget,
                        value <= kGrowthTarget ? "met" : "NOT met");
        }
    }
    benchmark::Shutdown();
    return 0;
}
