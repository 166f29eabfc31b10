// A long headless run needs no more memory than a short one, nor than a window's: each frame ends as a
// window's buffer swap does, with its drawing done, rather than queued until the pixels are read.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/GameInstallation.h"
#include "tests/support/PlayThrough.h"

namespace {

// The largest resident size of any child process waited for so far, in KiB.
long peakOfChildren() {
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// The resident high-water mark of the last run, from its closing `memory` line, in KiB.
long peakOfRun(const testsupport::GameInstallation& game) {
    const std::vector<std::string> lines = game.traced("memory");
    if (lines.empty()) return -1;
    const std::string& line = lines.back();
    const size_t at = line.find("\"peak_kb\":");
    return at == std::string::npos ? -1 : std::atol(line.c_str() + at + 10);
}

// Under the address sanitizer freed memory is held back for a while; keep that hold small, so what is
// measured is the game's.
void holdLittleFreedMemory() {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(sanitizer ? sanitizer : "") + ":quarantine_size_mb=16";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
}

}  // namespace

TEST(LongRunTest, ResidentMemoryStaysFlatOverThousandsOfFrames) {
    holdLittleFreedMemory();
    testsupport::GameInstallation game(PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR);
    // A small frame keeps the run to seconds; the home screen draws the same pictures on any frame.
    ASSERT_EQ(game.play("wait 2\n", "64x96"), 0) << game.errors();
    const long shortRun = peakOfChildren();
    ASSERT_EQ(game.play("wait 40\n", "64x96"), 0) << game.errors();  // 2400 frames
    const long longRun = peakOfChildren();
    EXPECT_LT(longRun - shortRun, 32 * 1024) << "KiB: " << shortRun << " after 120 frames, " << longRun
                                            << " after 2400";
}

TEST(LongRunTest, AHeadlessRunHoldsNoMoreDrawingThanARasterizerThatDrawsAtOnce) {
    // Grooming paints into the coat canvases between frames, so a frame hands the rasterizer several
    // passes. Left in flight, the software rasterizer keeps each pass's bins until it runs short of
    // them (tens of MB); a window's swap waits for the frame, and so must a headless frame. The same
    // sitting with the rasterizer drawing each pass on the spot (no threads: nothing in flight) is
    // the measure; other GL drivers ignore the variable, and both runs are the same.
    holdLittleFreedMemory();
    testsupport::GameInstallation game(PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR);
    const testsupport::PlayThrough road(testsupport::ScreenShape(160, 240), 1);
    const std::string sitting = road.launch() + road.homeToSpa() + road.groomAll() + "memory\n";

    setenv("LP_NUM_THREADS", "0", 1);
    ASSERT_EQ(game.play(sitting, "160x240"), 0) << game.errors();
    unsetenv("LP_NUM_THREADS");
    const long atOnce = peakOfRun(game);
    ASSERT_EQ(game.play(sitting, "160x240"), 0) << game.errors();
    const long threaded = peakOfRun(game);
    ASSERT_GT(atOnce, 0);
    ASSERT_GT(threaded, 0);
    EXPECT_LT(threaded - atOnce, 12 * 1024) << "KiB: " << atOnce << " drawn at once, " << threaded << " threaded";
}
