// The test program in a real window on a virtual X display: a click turns the square green, a window
// of another shape shows the frame letterboxed between bands and maps clicks through them, F11 goes to
// full screen and back, Escape ends the game.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/TempDir.h"
#include "tests/support/XSession.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What happens inside the X session. The waits only let the window draw its next frames; each check
// that matters waits for the trace or for xdotool, not for a fixed time.
const char* const kSession = R"SH(
app="$1"; dir="$2"
"$app" --frame 320x480 --trace "$dir/trace.jsonl" --data-dir "$dir/data" >"$dir/app.log" 2>&1 &
pid=$!
wid=$(findwindow '^Pawvella$')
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

// Runs `session` (its $1 the test program, $2 the folder) on a virtual screen of `screen` pixels;
// returns what the session, the program and the X server said, for failure messages.
std::string runSession(const testsupport::TempDir& dir, const char* session, const std::string& screen) {
    std::ofstream(dir.file("session.sh")) << testsupport::kSessionFunctions << session;
    const std::string command = "timeout 120 xvfb-run -a -s '-screen 0 " + screen + "x24' sh '" + dir.file("session.sh") +
                                "' '" RUNNER_TEST_APP "' '" + dir.path() + "' >'" + dir.file("xvfb.log") + "' 2>&1";
    std::system(command.c_str());
    return readFile(dir.file("failure.txt")) + readFile(dir.file("app.log")) + readFile(dir.file("xvfb.log"));
}

// The bands beside the frame: the backdrop's blue, muted, never black (a band keeps no exact colour).
::testing::AssertionResult isBand(const std::string& path, int x, int y) {
    engine::RefPtr<engine::Image> image = new engine::Image;
    image->release();
    if (!image->initWithFile(path)) return ::testing::AssertionFailure() << "cannot read " << path;
    const engine::Color4B got = image->getPixel(x, y);
    if (got.b > 30 && got.b < 128 && got.r < got.b && got.g < got.b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " at (" << x << ", " << y << "): got rgb(" << int(got.r) << ","
                                         << int(got.g) << "," << int(got.b) << "), expected a muted blue band";
}

TEST(WindowTest, ClicksReachTheGameThroughTheLetterbox) {
    const std::string missing = testsupport::missingTool({"xvfb-run", "xdotool", "import"});
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    testsupport::TempDir dir;
    const std::string diagnostics = runSession(dir, kSession, "720x1280");
    ASSERT_EQ(readFile(dir.file("status.txt")), "0\n") << diagnostics;
    EXPECT_TRUE(readFile(dir.file("failure.txt")).empty()) << diagnostics;

    const Geometry before = readGeometry(dir.file("geometry-before.txt"));
    EXPECT_EQ(before.width, 320);
    EXPECT_EQ(before.height, 480);
    EXPECT_TRUE(hasColour(dir.file("before.png"), before.x + 160, before.y + 240, 255, 0, 0));
    EXPECT_TRUE(hasColour(dir.file("tapped.png"), before.x + 160, before.y + 240, 0, 255, 0));

    // 640 x 480 shows the 320 x 480 frame at full size between two bands 160 pixels wide.
    const Geometry after = readGeometry(dir.file("geometry-after.txt"));
    ASSERT_EQ(after.width, 640);
    ASSERT_EQ(after.height, 480);
    EXPECT_TRUE(isBand(dir.file("letterboxed.png"), after.x + 20, after.y + 240));
    EXPECT_TRUE(isBand(dir.file("letterboxed.png"), after.x + 620, after.y + 240));
    EXPECT_TRUE(hasColour(dir.file("letterboxed.png"), after.x + 170, after.y + 240, 0, 0, 128));
    EXPECT_TRUE(hasColour(dir.file("letterboxed.png"), after.x + 320, after.y + 240, 0, 255, 0));

    // The click on the bar did nothing: two taps in all, and the game ended on Escape.
    const std::string trace = readFile(dir.file("trace.jsonl"));
    EXPECT_EQ(trace.find("\"key\":\"taps\",\"value\":3"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\"ev\":\"end\""), std::string::npos) << trace;
}

// A wide screen with a window manager (matchbox, which keeps windows maximised, as a kiosk does): the
// window is landscape, F11 makes it the whole screen and back. Each time the frame is re-made upright in
// the middle, one frame pixel per screen pixel, between bands that take no clicks.
const char* const kFullScreenSession = R"SH(
app="$1"; dir="$2"
# Without its own binding, matchbox leaves F11 to the game.
mkdir -p "$dir/.matchbox" && : >"$dir/.matchbox/kbdconfig"
HOME="$dir" matchbox-window-manager -use_titlebar yes >"$dir/wm.log" 2>&1 &
wm=$!
sleep 0.5
"$app" --trace "$dir/trace.jsonl" --data-dir "$dir/data" >"$dir/app.log" 2>&1 &
pid=$!
wid=$(findwindow '^Pawvella$')
[ -n "$wid" ] || { echo "no window" >"$dir/failure.txt"; kill $pid $wm; exit 1; }
waitlog() { for i in $(seq 100); do grep -q "$1" "$dir/app.log" && return 0; sleep 0.05; done; return 1; }
# The screenshot once the window has its new size and the frame drawn for it is on screen: its edge at
# the expected place is the backdrop (or after 10 s, and let the test say what it got).
colour() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }
shoot() {
  for i in $(seq 100); do
    sleep 0.1
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" -gt "$HEIGHT" ] || continue
    frame=$((HEIGHT * 2 / 3))
    import -window root "$dir/$1.png"
    [ "$(colour "$dir/$1.png" $((X + (WIDTH - frame) / 2 + 2)) $((Y + HEIGHT / 2)))" = 000080 ] && break
  done
  echo "$X $Y $WIDTH $HEIGHT" >"$dir/geometry-$1.txt"
}
shoot windowed
xdotool mousemove $((X + 10)) $((Y + HEIGHT / 2)) click 1
xdotool windowfocus --sync "$wid"
xdotool key F11
waitlog 'full screen on' || echo "F11 did not go to full screen" >>"$dir/failure.txt"
waitlog 'now 1280x720'
shoot full
xdotool mousemove $((X + WIDTH - 10)) $((Y + HEIGHT / 2)) click 1
xdotool key F11
waitlog 'full screen off' || echo "F11 did not leave full screen" >>"$dir/failure.txt"
for i in $(seq 100); do [ "$(grep -c 'window: now' "$dir/app.log")" -ge 3 ] && break; sleep 0.05; done
shoot back
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.5
xdotool key Escape
wait $pid
echo $? >"$dir/status.txt"
kill $wm
)SH";

TEST(WindowTest, FullScreenAndBackKeepsTheFrameUprightBetweenBands) {
    const std::string missing = testsupport::missingTool({"xvfb-run", "xdotool", "import", "matchbox-window-manager"});
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    testsupport::TempDir dir;
    const std::string diagnostics = runSession(dir, kFullScreenSession, "1280x720");
    ASSERT_EQ(readFile(dir.file("status.txt")), "0\n") << diagnostics;
    EXPECT_TRUE(readFile(dir.file("failure.txt")).empty()) << diagnostics;

    const Geometry full = readGeometry(dir.file("geometry-full.txt"));
    EXPECT_EQ(full.width, 1280) << diagnostics;
    EXPECT_EQ(full.height, 720) << diagnostics;
    // 480 x 720 from x = 400: its first and last columns are exactly the backdrop, so nothing was scaled.
    EXPECT_TRUE(hasColour(dir.file("full.png"), 400, 360, 0, 0, 128));
    EXPECT_TRUE(hasColour(dir.file("full.png"), 879, 360, 0, 0, 128));
    EXPECT_TRUE(hasColour(dir.file("full.png"), 640, 360, 255, 0, 0));
    EXPECT_TRUE(isBand(dir.file("full.png"), 399, 360));
    EXPECT_TRUE(isBand(dir.file("full.png"), 880, 360));

    for (const char* name : {"windowed", "back"}) {
        const Geometry window = readGeometry(dir.file(std::string("geometry-") + name + ".txt"));
        const std::string shot = dir.file(std::string(name) + ".png");
        EXPECT_GT(window.width, window.height) << name;
        EXPECT_LT(window.height, 720) << name << ": still full screen";
        EXPECT_TRUE(hasColour(shot, window.x + window.width / 2, window.y + window.height / 2, 255, 0, 0)) << name;
        EXPECT_TRUE(isBand(shot, window.x + 20, window.y + window.height / 2)) << name;
        EXPECT_TRUE(isBand(shot, window.x + window.width - 20, window.y + window.height / 2)) << name;
    }
    // The two clicks on the bands were no taps; the one on the square was.
    const std::string trace = readFile(dir.file("trace.jsonl"));
    EXPECT_NE(trace.find("\"key\":\"taps\",\"value\":1"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("\"key\":\"taps\",\"value\":2"), std::string::npos) << trace;
}

}  // namespace
