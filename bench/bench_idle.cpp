// What a game left alone costs: the real program in a window, on the home screen and on the spa at rest
// (the dog blinking and wagging every two seconds), and on the home screen full screen, its CPU time read
// from /proc over a fixed stretch once the screen has settled, in nanoseconds (the scheduler's account of
// every thread: the floor uses a few clock ticks in 5 s, too few to set anything against). The floor is idle_floor, a window that only
// takes its events at 60 a second. The home screen at rest still plays its music, so it is also measured
// against the same window playing the same music through the mixer: the same work, done directly.
// Programs and floors run in turn, one at a time, round after round, so they share the machine's load; the
// figures are medians of the rounds.
//
// Needs an X display (run it under xvfb-run -a -s "-screen 0 1280x1024x24"). Options:
//   --before=PROGRAM  also measures another build of the program (an older one) in the same rounds
//   --floor-before=PROGRAM  and that build's idle_floor playing the music, which the older program's home
//                     is then also set against
//   --rounds=N        rounds (5)        --seconds=S  the measured stretch of each run (5)

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "tests/support/PlayThrough.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Subject {
    std::string label;
    std::vector<std::string> command;
    std::string readyScene;  // the trace's scene line that says the screen is up ("" for the floor)
    double settleSeconds;    // after that, before measuring: the screen's entrance
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The share of one core `subject` uses over `seconds` once it is ready; -1 when it failed.
double measure(const Subject& subject, const std::string& tracePath, double seconds) {
    std::remove(tracePath.c_str());
    const pid_t child = benchprocess::start(subject.command);
    if (child < 0) return -1;
    const auto started = Clock::now();
    bool ready = subject.readyScene.empty();
    while (!ready && Clock::now() - started < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready = readFile(tracePath).find("\"name\":\"" + subject.readyScene + "\"") != std::string::npos;
    }
    double share = -1;
    if (ready) {
        std::this_thread::sleep_for(std::chrono::duration<double>(subject.settleSeconds));
        const double cpuBefore = benchprocess::cpuSecondsPrecise(child);
        const auto wallBefore = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double cpuAfter = benchprocess::cpuSecondsPrecise(child);
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        if (cpuBefore >= 0 && cpuAfter >= 0) share = (cpuAfter - cpuBefore) / wall;
    }
    kill(child, SIGTERM);
    benchprocess::wait(child);
    return share;
}

}  // namespace

int main(int argc, char** argv) {
    std::string before, floorBefore;
    int rounds = 5;
    double seconds = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--before=", 0) == 0) before = argument.substr(9);
        if (argument.rfind("--floor-before=", 0) == 0) floorBefore = argument.substr(15);
        if (argument.rfind("--rounds=", 0) == 0) rounds = std::atoi(argument.c_str() + 9);
        if (argument.rfind("--seconds=", 0) == 0) seconds = std::atof(argument.c_str() + 10);
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_idle needs a display: xvfb-run -a -s \"-screen 0 1280x1024x24\" %s\n", argv[0]);
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char pattern[] = "/tmp/pawvella-idle-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const testsupport::ScreenShape shape(640, 960);
    const testsupport::PlayThrough road(shape, 1);
    // Long enough never to end while measured; the benchmark ends each run itself.
    const std::string rest = "wait 600\n";
    std::ofstream(dir + "/home.txt") << road.launch() << rest;
    std::ofstream(dir + "/spa.txt") << road.launch() << road.homeToSpa() << rest;
    const std::string trace = dir + "/trace.jsonl";

    auto game = [&](const std::string& program, const std::string& script, bool fullscreen) {
        std::vector<std::string> command = {program, "--assets", PAWVELLA_ASSET_DIR, "--data-dir", dir + "/data",
                                            "--pictures-dir", dir + "/pictures", "--script", dir + "/" + script,
                                            "--trace", trace};
        if (fullscreen) {
            command.push_back("--fullscreen");
        } else {
            command.insert(command.end(), {"--frame", "640x960"});
        }
        return command;
    };
    const std::string homeMusic = std::string("--music=") + PAWVELLA_ASSET_DIR + "/sound/play_bgm.mp3";
    std::vector<Subject> subjects = {{"floor", {IDLE_FLOOR_PROGRAM, "640", "960"}, "", 2},
                                     {"floor with music", {IDLE_FLOOR_PROGRAM, "640", "960", homeMusic}, "", 2},
                                     {"floor full screen", {IDLE_FLOOR_PROGRAM, "fullscreen"}, "", 2}};
    if (!floorBefore.empty()) subjects.push_back({"floor with music (before)", {floorBefore, "640", "960", homeMusic}, "", 2});
    std::vector<std::pair<std::string, std::string>> builds = {{"", PAWVELLA_PROGRAM}};
    if (!before.empty()) builds.push_back({" (before)", before});
    for (const auto& [suffix, program] : builds) {
        subjects.push_back({"home" + suffix, game(program, "home.txt", false), "Home", 2});
        // The music is the one thing a still home screen still does: without it, the rest shows.
        std::vector<std::string> silent = game(program, "home.txt", false);
        silent.push_back("--nosound");
        subjects.push_back({"home, no sound" + suffix, silent, "Home", 2});
        subjects.push_back({"spa at rest" + suffix, game(program, "spa.txt", false), "Spa", 3});
        subjects.push_back({"home full screen" + suffix, game(program, "home.txt", true), "Home", 2});
    }

    std::map<std::string, std::vector<double>> shares;
    for (int round = 0; round < rounds; ++round) {
        for (const Subject& subject : subjects) {
            const double share = measure(subject, trace, seconds);
            if (share < 0) {
                std::fprintf(stderr, "%s failed to run or to reach its screen\n", subject.label.c_str());
                return 1;
            }
            shares[subject.label].push_back(share);
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());

    std::printf("CPU of one core over %.0f s, medians of %d rounds:\n", seconds, rounds);
    const double floor = benchprocess::median(shares["floor"]);
    const double floorMusic = benchprocess::median(shares["floor with music"]);
    // An older program's home is set against its own build's floor with music, when there is one.
    const double floorMusicBefore =
        floorBefore.empty() ? floorMusic : benchprocess::median(shares["floor with music (before)"]);
    const double floorFull = benchprocess::median(shares["floor full screen"]);
    auto over = [](double share, double against) { return against > 0 ? share / against : 0; };
    for (const Subject& subject : subjects) {
        const double share = benchprocess::median(shares[subject.label]);
        const double against = subject.label.find("full screen") != std::string::npos ? floorFull : floor;
        std::printf("%-28s %6.2f %%   %7.2f x the floor", subject.label.c_str(), share * 100, over(share, against));
        // The home screen plays its music at rest; the floor that plays it too does the same work.
        if (subject.label.rfind("home", 0) == 0 && subject.label.find("full screen") == std::string::npos &&
            subject.label.find("no sound") == std::string::npos) {
            const bool older = subject.label.find("(before)") != std::string::npos;
            std::printf("   %7.2f x the floor with music%s", over(share, older ? floorMusicBefore : floorMusic),
                        older && !floorBefore.empty() ? " (before)" : "");
        }
        std::printf("\n");
    }
    const double home = benchprocess::median(shares["home"]);
    const double silent = benchprocess::median(shares["home, no sound"]);
    const double spa = benchprocess::median(shares["spa at rest"]);
    std::printf("ratio %-40s %8.3f (target <= 2.00: %s)\n", "home at rest / floor", over(home, floor),
                home <= 2 * floor ? "met" : "NOT met");
    std::printf("ratio %-40s %8.3f (target <= 2.00: %s)\n", "home at rest / floor with music",
                over(home, floorMusic), home <= 2 * floorMusic ? "met" : "NOT met");
    std::printf("ratio %-40s %8.3f (target <= 2.00: %s)\n", "home, no sound / floor", over(silent, floor),
                silent <= 2 * floor ? "met" : "NOT met");
    std::printf("goal  %-40s %7.2f %% (target < 3 %%: %s)\n", "home at rest", home * 100, home < 0.03 ? "met" : "NOT met");
    std::printf("goal  %-40s %7.2f %% (target < 10 %%: %s)\n", "spa at rest", spa * 100, spa < 0.10 ? "met" : "NOT met");
    return 0;
}
