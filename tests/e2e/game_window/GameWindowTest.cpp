// The game in a real window under Xvfb: the home screen appears and a click on play reaches the
// dog selection; a photo's notice shows while the game plays on. Skipped where xvfb-run or xdotool is
// missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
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

// Runs `session` with the game's `script` in a fresh X server; the trace, and everything worth showing
// when a check fails.
struct SessionRun {
    std::string trace;
    std::string why;
};
SessionRun runSession(const testsupport::TempDir& dir, const char* session, const std::string& script) {
    std::ofstream(dir.file("session.sh")) << testsupport::kSessionFunctions << session;
    std::ofstream(dir.file("script.txt")) << script;
    const std::string command = "timeout 120 xvfb-run -a -s '-screen 0 720x1280x24' sh '" + dir.file("session.sh") +
                                "' '" PAWVELLA_PROGRAM "' '" PAWVELLA_ASSET_DIR "' '" + dir.path() + "' >'" +
                                dir.file("xvfb.log") + "' 2>&1";
    std::system(command.c_str());
    SessionRun run;
    run.trace = readFile(dir.file("trace.jsonl"));
    run.why = readFile(dir.file("xvfb.log")) + readFile(dir.file("game.log")) + run.trace;
    return run;
}

TEST(GameWindowTest, TheHomeScreenAppearsAndPlayReachesTheSelection) {
    const std::string missing = testsupport::missingTool({"xvfb-run", "xdotool", "import"});
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    testsupport::TempDir dir;
    const auto [trace, why] = runSession(dir, kSession, "wait 20\n");
    EXPECT_NE(trace.find("\"name\":\"Home\""), std::string::npos) << why;
    EXPECT_NE(trace.find("\"name\":\"Select\""), std::string::npos) << why;
    EXPECT_NE(trace.find("sound/button_play.mp3"), std::string::npos) << why;
    if (const char* keep = std::getenv("PAWVELLA_KEEP_SHOTS")) {
        std::system(("cp '" + dir.file("home.png") + "' '" + dir.file("select.png") + "' '" + keep + "'").c_str());
    }
}

// $1 the program, $2 the assets, $3 the working directory. The script plays in real time to the show
// screen, takes a photo, and a second later presses the background button. The session looks at the
// window half a second after the photo's alert and again once the game has ended by itself.
const char* kPhotoSession = R"SH(
dir=$3
"$1" --frame 640x960 --assets "$2" --data-dir "$dir/data" --pictures-dir "$dir/pictures" \
     --trace "$dir/trace.jsonl" --script "$dir/script.txt" >"$dir/game.log" 2>&1 &
game=$!
wait_for() { for i in $(seq 1 300); do grep -q "$1" "$dir/trace.jsonl" 2>/dev/null && return 0; sleep 0.1; done; return 1; }
wait_for '"name":"Show1"' || { echo "no show screen"; kill $game; exit 1; }
wid=$(findwindow '^Pawvella') || { echo "no window"; kill $game; exit 1; }
wait_for popAlertDialog || { echo "no alert"; kill $game; exit 1; }
sleep 0.5
import -window "$wid" "$dir/notice.png"
wait_for '"ev":"end"' || { echo "the game did not play on to its end"; kill $game; }
wait $game
exit 0
)SH";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

double timeOf(const std::string& line) { return std::stod(line.substr(line.find("\"t\":") + 4)); }

// A box that waits for OK would stop the game's frames until someone clicks it: the script's later
// tap would wait, and with it the end of the game. The notice lets both happen while it shows.
TEST(GameWindowTest, APhotosNoticeShowsWhileTheGamePlaysOn) {
    const std::string missing = testsupport::missingTool({"xvfb-run", "xdotool", "import"});
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    testsupport::TempDir dir;
    // Play, the first dog, the spa's next, the dress-up's next, the photo, then the background button.
    const auto [trace, why] = runSession(dir, kPhotoSession,
                                         "wait 0.3\ntap 320 320\nwait 0.6\ntap 160 320\nwait 0.6\n"
                                         "tap 580 900\nwait 1.2\ntap 580 900\nwait 1.2\n"
                                         "tap 500 80\nwait 1.2\ntap 320 80\nwait 5\n");

    std::string alert, laterPress;
    for (const std::string& line : linesOf(trace)) {
        if (line.find("popAlertDialog") != std::string::npos) alert = line;
        if (!alert.empty() && line.find("button_game.mp3") != std::string::npos) laterPress = line;
    }
    ASSERT_FALSE(alert.empty()) << why;
    EXPECT_NE(alert.find("Your image was saved to your Pictures folder!"), std::string::npos) << alert;
    ASSERT_FALSE(laterPress.empty()) << "the background button after the photo did nothing\n" << why;
    EXPECT_LT(timeOf(laterPress) - timeOf(alert), 4.0) << "pressed while the notice showed";
    EXPECT_NE(trace.find("\"ev\":\"end\""), std::string::npos) << why;

    // The notice's panel, in the dialog's purple, below the dog half a second after the alert.
    engine::RefPtr<engine::Image> shot = engine::Image::createWithFile(dir.file("notice.png"));
    ASSERT_TRUE(shot) << why;
    const engine::Color4B panel = shot->getPixel(300, 770);
    const engine::Color4B purple{142, 108, 240, 255};
    EXPECT_LE(std::max({std::abs(panel.r - purple.r), std::abs(panel.g - purple.g), std::abs(panel.b - purple.b)}), 12)
        << static_cast<int>(panel.r) << " " << static_cast<int>(panel.g) << " " << static_cast<int>(panel.b);
}

}  // namespace
