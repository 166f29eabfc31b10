// A long headless run needs no more memory than a short one: each frame's drawing is handed to the
// rasterizer as a window's buffer swap would, rather than queued until the pixels are read.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "tests/support/GameInstallation.h"

namespace {

// The largest resident size of any child process waited for so far, in KiB.
long peakOfChildren() {
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

}  // namespace

TEST(LongRunTest, ResidentMemoryStaysFlatOverThousandsOfFrames) {
    // Under the address sanitizer freed memory is held back for a while; keep that hold small, so what
    // is measured is the game's.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(sanitizer ? sanitizer : "") + ":quarantine_size_mb=16";
    setenv("ASAN_OPTIONS", options.c_str(), 1);

    testsupport::GameInstallation game(PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR);
    // A small frame keeps the run to seconds; the home screen draws the same pictures on any frame.
    ASSERT_EQ(game.play("wait 2\n", "64x96"), 0) << game.errors();
    const long shortRun = peakOfChildren();
    ASSERT_EQ(game.play("wait 40\n", "64x96"), 0) << game.errors();  // 2400 frames
    const long longRun = peakOfChildren();
    EXPECT_LT(longRun - shortRun, 32 * 1024) << "KiB: " << shortRun << " after 120 frames, " << longRun
                                            << " after 2400";
}
