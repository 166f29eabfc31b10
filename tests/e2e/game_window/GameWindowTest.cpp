// The game in a real window under Xvfb: the home screen appears and a click on play reaches the
// dog selection. Skipped where xvfb-run or xdotool is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/XSession.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// $1 the program, $2 the assets, $3 the working directory. The game runs a 640 x 960 window for up to
// 20 s of frames; the session waits for the home screen in the trace, clicks play at the design point
// (320, 320) (640 pixels from the window's top), waits for the selection, then closes the window.
const char* kSession = R"SH(
dir=$3
"$1" --frame 640x960 --assets "$2" --data-dir "$dir/data" --trace "$dir/trace.jsonl" \
     --script "$dir/script.txt" >"$dir/game.log" 2>&1 &
game=$!
wait_for() { for i in $(seq 1 200); do grep -q "$1" "$dir/trace.jsonl" 2>/dev/null && return 0; sleep 0.1; done; return 1; }
wait_for '"name":"Home"' || { echo "no home screen"; kill $game; exit 1; }
wid=$(findwindow '^Pawvella') || { echo "no window"; kill $game; exit 1; }
sleep 0.5
import -window root "$dir/home.png"
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove $((X + 320)) $((Y + 640)) click 1
wait_for '"name":"Select"' || echo "no select screen"
import -window root "$dir/select.png"
kill $game 2>/dev/null
wait $game
exit 0
)SH";

TEST(GameWindowTest, TheHomeScreenAppearsAndPlayReachesTheSelection) {
    const std::string missing = testsupport::missingTool({"xvfb-run", "xdotool", "import"});
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    testsupport::TempDir dir;
    std::ofstream(dir.file("session.sh")) << testsupport::kSessionFunctions << kSession;
    std::ofstream(dir.file("script.txt")) << "wait 20\n";
    const std::string command = "timeout 120 xvfb-run -a -s '-screen 0 720x1280x24' sh '" + dir.file("session.sh") +
                                "' '" PAWVELLA_PROGRAM "' '" PAWVELLA_ASSET_DIR "' '" + dir.path() + "' >'" +
                                dir.file("xvfb.log") + "' 2>&1";
    std::system(command.c_str());
    const std::string trace = readFile(dir.file("trace.jsonl"));
    const std::string why = readFile(dir.file("xvfb.log")) + readFile(dir.file("game.log")) + trace;
    EXPECT_NE(trace.find("\"name\":\"Home\""), std::string::npos) << why;
    EXPECT_NE(trace.find("\"name\":\"Select\""), std::string::npos) << why;
    EXPECT_NE(trace.find("sound/button_play.mp3"), std::string::npos) << why;
    if (const char* keep = std::getenv("PAWVELLA_KEEP_SHOTS")) {
        std::system(("cp '" + dir.file("home.png") + "' '" + dir.file("select.png") + "' '" + keep + "'").c_str());
    }
}

}  // namespace
