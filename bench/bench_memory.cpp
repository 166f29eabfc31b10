// The peak resident memory of one whole play-through: the real program, headless at 640x960, plays the
// road from launch to home with dog 1 and ends; the peak is what the system reports when it has ended.
// The floor is launch_floor (the same GL context, the home screen's pictures, the audio device, with the
// libraries directly), whose peak is what the rasteriser and the libraries take by themselves. Program and
// floor run in turn, round after round; figures are medians.
// Options: --before=PROGRAM also measures another build in the same rounds; --rounds=N (5).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "tests/support/PlayThrough.h"

namespace {
constexpr double kGoalMegabytes = 170;
}

int main(int argc, char** argv) {
    std::string before;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--before=", 0) == 0) before = argument.substr(9);
        if (argument.rfind("--rounds=", 0) == 0) rounds = std::atoi(argument.c_str() + 9);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char pattern[] = "/tmp/pawvella-memory-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const testsupport::ScreenShape shape(640, 960);
    const testsupport::PlayThrough road(shape, 1);
    std::ofstream(dir + "/road.txt") << road.launch() << road.road();

    auto game = [&](const std::string& program) {
        return std::vector<std::string>{program,      "--headless",     "--frame",          "640x960",
                                        "--assets",   PAWVELLA_ASSET_DIR, "--data-dir",     dir + "/data",
                                        "--pictures-dir", dir + "/pictures", "--script",    dir + "/road.txt"};
    };
    std::vector<std::pair<std::string, std::vector<std::string>>> subjects = {
        {"floor", {LAUNCH_FLOOR_PROGRAM, PAWVELLA_ASSET_DIR}}, {"play-through", game(PAWVELLA_PROGRAM)}};
    if (!before.empty()) subjects.push_back({"play-through (before)", game(before)});

    std::map<std::string, std::vector<double>> peaks;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [label, command] : subjects) {
            const pid_t child = benchprocess::start(command);
            const benchprocess::Ended ended = child < 0 ? benchprocess::Ended{} : benchprocess::wait(child);
            if (!ended.succeeded) {
                std::fprintf(stderr, "%s failed\n", label.c_str());
                return 1;
            }
            peaks[label].push_back(static_cast<double>(ended.peakResidentKb) / 1024);
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());

    std::printf("peak resident memory, medians of %d rounds:\n", rounds);
    const double floor = benchprocess::median(peaks["floor"]);
    for (const auto& [label, command] : subjects) {
        const double peak = benchprocess::median(peaks[label]);
        std::printf("%-24s %7.1f MB   %5.2f x the floor\n", label.c_str(), peak, peak / floor);
    }
    const double peak = benchprocess::median(peaks["play-through"]);
    std::printf("goal  %-40s %7.1f MB (target <= %.0f MB: %s)\n", "peak of a play-through at 640x960", peak,
                kGoalMegabytes, peak <= kGoalMegabytes ? "met" : "NOT met");
    return 0;
}
