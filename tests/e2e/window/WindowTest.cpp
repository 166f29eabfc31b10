// The test program in a real window on a virtual X display: a click turns the square green, a window
// of another shape shows the frame letterboxed and maps clicks through the bars, Escape ends the game.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/TempDir.h"

namespace {

bool haveCommand(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What happens inside the X session. The waits only let the window draw its next frames; each check
// that matters waits for the trace or for xdotool, not for a fixed time.
const char* const kSession = R"SH(#!/bin/sh
app="$1"; dir="$2"
"$app" --frame 320x480 --trace "$dir/trace.jsonl" --data-dir "$dir/data" >"$dir/app.log" 2>&1 &
pid=$!
wid=$(xdotool search --sync --onlyvisible --name '^Pawvella$' | head -n 1)
[ -n "$wid" ] || { echo "no window" >"$dir/failure.txt"; kill $pid; exit 1; }
waitfor() { for i in $(seq 200); do grep -q "$1" "$dir/trace.jsonl" 2>/dev/null && return 0; sleep 0.05; done; return 1; }
# A loaded machine may take a while to show the next frame: take the screenshot once the pixel the test
# looks at has the colour expected (or after 10 s, and let the test say what it got).
shotwhen() { for i in $(seq 100); do import -window root "$1"; [ "$(convert "$1" -format "%[hex:p{$2,$3}]" info:)" = "$4" ] && return 0; sleep 0.1; done; return 1; }
waitfor '"ev":"scene"'
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "$X $Y $WIDTH $HEIGHT" >"$dir/geometry-before.txt"
shotwhen "$dir/before.png" $((X + 160)) $((Y + 240)) FF0000

xdotool mousemove $((X + 160)) $((Y + 240)) click 1
waitfor '"key":"taps","value":1' || echo "first click not seen" >>"$dir/failure.txt"
shotwhen "$dir/tapped.png" $((X + 160)) $((Y + 240)) 00FF00

xdotool windowmove --sync "$wid" 40 400
xdotool windowsize --sync "$wid" 640 480
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "$X $Y $WIDTH $HEIGHT" >"$dir/geometry-after.txt"
shotwhen "$dir/letterboxed.png" $((X + 320)) $((Y + 240)) 00FF00
xdotool mousemove $((X + 20)) $((Y + 240)) click 1
xdotool mousemove $((X + 320)) $((Y + 240)) click 1
waitfor '"key":"taps","value":2' || echo "second click not seen" >>"$dir/failure.txt"

xdotool windowfocus --sync "$wid"
xdotool key Escape
wait $pid
echo $? >"$dir/status.txt"
)SH";

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry readGeometry(const std::string& path) {
    Geometry g;
    std::istringstream(readFile(path)) >> g.x >> g.y >> g.width >> g.height;
    return g;
}

::testing::AssertionResult hasColour(const std::string& path, int x, int y, int r, int g, int b) {
    engine::RefPtr<engine::Image> image = new engine::Image;
    image->release();
    if (!image->initWithFile(path)) return ::testing::AssertionFailure() << "cannot read " << path;
    if (x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) {
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside " << path;
    }
    const engine::Color4B got = image->getPixel(x, y);
    if (got.r == r && got.g == g && got.b == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " at (" << x << ", " << y << "): got rgb(" << int(got.r) << ","
                                         << int(got.g) << "," << int(got.b) << "), expected rgb(" << r << "," << g
                                         << "," << b << ")";
}

TEST(WindowTest, ClicksReachTheGameThroughTheLetterbox) {
    for (const char* tool : {"xvfb-run", "xdotool", "import"}) {
        if (!haveCommand(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    testsupport::TempDir dir;
    std::ofstream(dir.file("session.sh")) << kSession;
    const std::string command = "timeout 120 xvfb-run -a -s '-screen 0 720x1280x24' sh '" + dir.file("session.sh") +
                                "' '" RUNNER_TEST_APP "' '" + dir.path() + "' >'" + dir.file("xvfb.log") + "' 2>&1";
    std::system(command.c_str());
    const std::string diagnostics = readFile(dir.file("failure.txt")) + readFile(dir.file("app.log")) +
                                    readFile(dir.file("xvfb.log"));
    ASSERT_EQ(readFile(dir.file("status.txt")), "0\n") << diagnostics;
    EXPECT_TRUE(readFile(dir.file("failure.txt")).empty()) << diagnostics;

    const Geometry before = readGeometry(dir.file("geometry-before.txt"));
    EXPECT_EQ(before.width, 320);
    EXPECT_EQ(before.height, 480);
    EXPECT_TRUE(hasColour(dir.file("before.png"), before.x + 160, before.y + 240, 255, 0, 0));
    EXPECT_TRUE(hasColour(dir.file("tapped.png"), before.x + 160, before.y + 240, 0, 255, 0));

    // 640 x 480 shows the 320 x 480 frame at full size between two bars 160 pixels wide.
    const Geometry after = readGeometry(dir.file("geometry-after.txt"));
    ASSERT_EQ(after.width, 640);
    ASSERT_EQ(after.height, 480);
    EXPECT_TRUE(hasColour(dir.file("letterboxed.png"), after.x + 20, after.y + 240, 0, 0, 0));
    EXPECT_TRUE(hasColour(dir.file("letterboxed.png"), after.x + 620, after.y + 240, 0, 0, 0));
    EXPECT_TRUE(hasColour(dir.file("letterboxed.png"), after.x + 170, after.y + 240, 0, 0, 128));
    EXPECT_TRUE(hasColour(dir.file("letterboxed.png"), after.x + 320, after.y + 240, 0, 255, 0));

    // The click on the bar did nothing: two taps in all, and the game ended on Escape.
    const std::string trace = readFile(dir.file("trace.jsonl"));
    EXPECT_EQ(trace.find("\"key\":\"taps\",\"value\":3"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\"ev\":\"end\""), std::string::npos) << trace;
}

}  // namespace
