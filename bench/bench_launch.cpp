// Launch to the first home frame: the real program, headless with a one-frame script, against the floor
// program (launch_floor.cpp) doing the same unavoidable work with the libraries directly. Both are
// started as processes, in turn, so that they see the same machine load; each iteration is one round
// of both. Figures: the median launch of each and the ratio program / floor. Target: at most 1.25.
// PAWVELLA_LAUNCH_PROGRAM names another build of the program to measure (an older one, say).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

using benchprocess::median;

// Runs `arguments` to its end with its output thrown away; the wall-clock seconds it took, or -1 when
// it did not exit with status 0.
double runSeconds(const std::vector<std::string>& arguments) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = benchprocess::start(arguments);
    if (child < 0) return -1;
    const bool succeeded = benchprocess::wait(child).succeeded;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return succeeded ? seconds : -1;
}

void BM_LaunchProgramVersusFloor(benchmark::State& state) {
    // Both on the dummy driver: nothing to hear, the same device for both.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* other = std::getenv("PAWVELLA_LAUNCH_PROGRAM");
    const std::string program = other && *other ? other : PAWVELLA_PROGRAM;
    char pattern[] = "/tmp/pawvella-launch-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/script.txt") << "wait 0.0167\n";  // the first frame, then the end
    const std::vector<std::string> launch = {program,       "--headless", "--assets", PAWVELLA_ASSET_DIR,
                                             "--data-dir",  dir + "/data", "--script", dir + "/script.txt"};
    const std::vector<std::string> floor = {LAUNCH_FLOOR_PROGRAM, PAWVELLA_ASSET_DIR};
    // A first launch also puts the catalogue in place; launches after it are what a player waits for.
    if (runSeconds(launch) < 0 || runSeconds(floor) < 0) {
        state.SkipWithError("the program or the floor failed");
        return;
    }
    std::vector<double> programSeconds, floorSeconds;
    for (auto _ : state) {
        const double a = runSeconds(launch);
        const double b = runSeconds(floor);
        if (a < 0 || b < 0) {
            state.SkipWithError("the program or the floor failed");
            break;
        }
        programSeconds.push_back(a);
        floorSeconds.push_back(b);
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    if (programSeconds.empty()) return;
    const double programMedian = median(programSeconds);
    const double floorMedian = median(floorSeconds);
    state.counters["program_ms"] = programMedian * 1e3;
    state.counters["floor_ms"] = floorMedian * 1e3;
    state.counters["ratio_program_over_floor"] = programMedian / floorMedian;
    std::printf("launch to the first home frame: program %.1f ms, floor %.1f ms (medians of %zu rounds): "
                "ratio %.3f (target <= 1.25: %s)\n",
                programMedian * 1e3, floorMedian * 1e3, programSeconds.size(), programMedian / floorMedian,
                programMedian / floorMedian <= 1.25 ? "met" : "NOT met");
}

}  // namespace

BENCHMARK(BM_LaunchProgramVersusFloor)->Unit(benchmark::kMillisecond)->Iterations(21);

BENCHMARK_MAIN();
