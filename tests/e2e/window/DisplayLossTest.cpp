// The test program in a window on a virtual X display that freezes or goes away under it: the game
// ends within seconds, with what it stored flushed and its trace ended, and a stop signal is answered
// even while the window system holds the frame loop.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/GameInstallation.h"
#include "tests/support/TempDir.h"
#include "tests/support/XSession.h"

namespace {

using testsupport::readWholeFile;

// The server on a display of its own; the game taps once (a stored setting, not yet flushed) and then
// drags for a minute, so that every frame goes to the server; then the server is frozen or ended.
const char* const kSession = R"SH(
app="$1"; dir="$2"; how="$3"
Xvfb -displayfd 3 -screen 0 640x960x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
for i in $(seq 600); do [ -s "$dir/display" ] && break; sleep 0.05; done
DISPLAY=":$(cat "$dir/display")" "$app" --frame 320x480 --script "$dir/script.txt" --data-dir "$dir/data" \
  --trace "$dir/trace.jsonl" >"$dir/app.log" 2>&1 &
pid=$!
for i in $(seq 1200); do grep -q '"key":"taps"' "$dir/trace.jsonl" 2>/dev/null && break; sleep 0.05; done
sleep 0.3
case "$how" in
  freeze) kill -STOP $server ;;
  # Long enough for the game to be held in the window system, well short of the limit for a frozen one.
  freeze-then-stop) kill -STOP $server; sleep 2; kill -TERM $pid ;;
  end) kill -TERM $server ;;
esac
wait $pid
echo $? >"$dir/status.txt"
kill -CONT $server 2>/dev/null; kill $server 2>/dev/null; wait $server 2>/dev/null
)SH";

TEST(DisplayLossTest, AFrozenOrLostDisplayEndsTheGameWithNothingLost) {
    const std::string missing = testsupport::missingTool({"Xvfb"});
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    struct Case {
        const char* how;
        int status;
        const char* said;
        const char* orSaid;  // another answer that is as right, or nullptr
    };
    // Before, the first two hung for ever in the window system, and the third ended with exit(1) from
    // inside X, the trace without its "end" and the stored tap lost.
    const Case cases[] = {
        {"freeze", 1, "the window system has not answered for seconds", nullptr},
        {"freeze-then-stop", 0, "a stop signal came while the window system was not answering", nullptr},
        // Usually the next X call sees the closed connection. On a heavily loaded machine the watch once saw
        // a call held for seconds first, and ended the game as a display that went away: as right an answer.
        {"end", 1, "the connection to the X display broke", "the display froze or went away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        testsupport::TempDir dir;
        std::ofstream(dir.file("session.sh")) << kSession;
        std::ofstream(dir.file("script.txt")) << "wait 0.2\ntap 320 480\ndrag 100 100 500 800 3600\nwait 86400\n";
        const std::string command = "timeout 120 sh '" + dir.file("session.sh") + "' '" RUNNER_TEST_APP "' '" +
                                    dir.path() + "' " + c.how + " >'" + dir.file("session.log") + "' 2>&1";
        std::system(command.c_str());
        const std::string said = readWholeFile(dir.file("app.log")) + readWholeFile(dir.file("session.log")) +
                                 readWholeFile(dir.file("xvfb.log"));

        EXPECT_EQ(readWholeFile(dir.file("status.txt")), std::to_string(c.status) + "\n") << said;
        EXPECT_TRUE(said.find(c.said) != std::string::npos ||
                    (c.orSaid && said.find(c.orSaid) != std::string::npos))
            << said;
        const std::string trace = readWholeFile(dir.file("trace.jsonl"));
        EXPECT_NE(trace.find("\"ev\":\"flush\""), std::string::npos) << trace;
        const size_t lastLine = trace.rfind('\n', trace.size() - 2);
        EXPECT_NE(trace.find("\"ev\":\"end\"", lastLine == std::string::npos ? 0 : lastLine), std::string::npos)
            << "the trace ends with its end:\n" << trace;
        EXPECT_NE(readWholeFile(dir.file("data/settings.xml")).find("taps"), std::string::npos) << said;
    }
}

}  // namespace
