/*
 * Checks the script parser from both ends: text that must turn into a list of commands, and text
 * or files that must be refused with a message. Text goes straight to `parse`, while `load` is
 * given paths. Both report through their return value and an error string, and the commands are
 * read back through `commands()`. The tables give each case a new `Script` and a new error string,
 * so nothing left by one case can make the next one pass.
 */
#include "platform/runner/Script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace {

using Kind = platform::Script::Command::Kind;

// The text holds 14 lines, of which one is only a comment and one is blank, so 12 commands must
// come out in the order written. Indentation and a comment after a command must not change what is
// read.
TEST(ScriptTest, ReadsEveryCommandSkippingCommentsAndBlankLines) {
    platform::Script script;
    std::string error;
    ASSERT_TRUE(script.parse("# a scene of play\n"
                             "\n"
                             "wait 0.5   # half a second\n"
                             "tap 320 480\n"
                             "  down 1.5 -2\n"
                             "move 10 20\n"
                             "up 10 20\n"
                             "drag 100 100 300 500 4\n"
                             "key back\n"
                             "background\n"
                             "foreground\n"
                             "shot home.png\n"
                             "counts\n"
                             "memory\n",
                             error))
        << error;
    const auto& commands = script.commands();
    // The size is asserted before any indexing: with fewer commands, the checks below would read
    // past the end of the vector.
    ASSERT_EQ(commands.size(), 12u);
    EXPECT_EQ(commands[0].kind, Kind::Wait);
    // Waits are kept in frames at 60 a second: 0.5 * 60 = 30.
    EXPECT_EQ(commands[0].frames, 30);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].kind, Kind::Tap);
    EXPECT_EQ(commands[1].from, engine::Vec2(320, 480));
    EXPECT_EQ(commands[2].kind, Kind::Down);
    // Coordinates may be fractional or negative; a point left of or below the origin is not an
    // error.
    EXPECT_EQ(commands[2].from, engine::Vec2(1.5f, -2));
    EXPECT_EQ(commands[3].kind, Kind::Move);
    EXPECT_EQ(commands[4].kind, Kind::Up);
    EXPECT_EQ(commands[5].kind, Kind::Drag);
    EXPECT_EQ(commands[5].from, engine::Vec2(100, 100));
    EXPECT_EQ(commands[5].to, engine::Vec2(300, 500));
    EXPECT_EQ(commands[5].steps, 4);
    EXPECT_EQ(commands[6].kind, Kind::KeyBack);
    EXPECT_EQ(commands[7].kind, Kind::Background);
    EXPECT_EQ(commands[8].kind, Kind::Foreground);
    EXPECT_EQ(commands[9].kind, Kind::Shot);
    EXPECT_EQ(commands[9].fileName, "home.png");
    EXPECT_EQ(commands[9].line, 12);
    EXPECT_EQ(commands[10].kind, Kind::Counts);
    EXPECT_EQ(commands[11].kind, Kind::Memory);
}

TEST(ScriptTest, WaitRoundsToWholeFrames) {
    const struct {
        const char* seconds;
        int frames;
    } cases[] = {{"0", 0}, {"1", 60}, {"0.0166", 1}, {"0.024", 1}, {"0.025", 2}, {"2.5", 150}, {"1e-9", 0}};
    for (const auto& c : cases) {
        platform::Script script;
        std::string error;
        ASSERT_TRUE(script.parse(std::string("wait ") + c.seconds, error)) << c.seconds << ": " << error;
        EXPECT_EQ(script.commands().at(0).frames, c.frames) << "wait " << c.seconds;
    }
}

// Covers wrong words, wrong argument counts, and numbers that are not finite, out of range or
// followed by other letters. The expected texts are fragments, so "from 1 up" also matches a
// message that goes on to name the upper limit.
TEST(ScriptTest, MalformedLineIsReportedWithItsNumberAndNothingIsKept) {
    const struct {
        const char* line;
        const char* expected;  // what the message must contain after "script:3: "
    } cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"wait", "'wait' takes one argument"},
        {"wait -1", "from 0 up"},
        {"wait soon", "'soon'"},
        {"wait 1 2", "'wait' takes one argument"},
        {"tap 320", "'tap' takes two arguments"},
        {"tap 320 480 1", "'tap' takes two arguments"},
        {"tap x 480", "numbers for coordinates"},
        {"down 1e999 0", "numbers for coordinates"},
        {"tap 0 -1e300", "numbers for coordinates"},
        {"move nan 0", "numbers for coordinates"},
        {"up 10 20px", "numbers for coordinates"},
        {"drag 0 0 10 10", "'drag' takes five arguments"},
        {"drag 0 0 10 10 0", "from 1 up"},
        {"drag 0 0 10 10 2.5", "from 1 up"},
        // Each move is queued as the drag begins: a billion of them would take all memory.
        {"drag 0 0 100 100 999999999", "from 1 up to 3600"},
        {"drag 0 0 100 100 3601", "from 1 up to 3600"},
        {"key menu", "'key' wants one of"},
        {"key", "'key' wants one of"},
        {"hold enter 1", "'hold' wants 'hold space SECONDS'"},
        {"hold space -1", "'hold' wants 'hold space SECONDS'"},
        {"background now", "no arguments"},
        {"shot", "one argument"},
        {"shot picture.jpg", "ending in .png"},
        {"shot .png", "ending in .png"},
        {"shot ../escape.png", "no folder"},
        {"TAP 1 2", "unknown command 'TAP'"},
    };
    for (const auto& c : cases) {
        platform::Script script;
        std::string error;
        // The bad line is always the third, after a good command and a comment and before another
        // good command. This shows that the comment is counted and that the good `wait 1` is
        // dropped too.
        const std::string text = std::string("wait 1\n# fine so far\n") + c.line + "\nshot never.png\n";
        EXPECT_FALSE(script.parse(text, error)) << c.line;
        // `rfind` with position 0 matches only at the start, so the message has to begin with the
        // line number.
        EXPECT_EQ(error.rfind("script:3: ", 0), 0u) << c.line << " gave: " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.line << " gave: " << error;
        EXPECT_TRUE(script.commands().empty()) << c.line;
    }
}

// Every refusal must name the path as well as the reason. A file with nothing to run counts as a
// failure here, so a run cannot pass by doing nothing.
TEST(ScriptTest, FileThatGivesNoCommandIsAnErrorNamingIt) {
    testsupport::TempDir dir;
    // Opening the stream creates the file; nothing is written, so it stays at zero bytes.
    std::ofstream(dir.file("empty.txt")).flush();
    std::ofstream(dir.file("comments.txt")) << "# nothing to do yet\n\n   \n";
    // Opening a FIFO waits for a writer that never comes; /dev/zero reads without end; a sparse file
    // past the limit costs no disk but its size in memory.
    ASSERT_EQ(::mkfifo(dir.file("fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.file("zero.txt").c_str()), 0);
    std::ofstream(dir.file("huge.txt")) << "wait 1\n";
    // One byte past the limit is the smallest size that must be refused. The file starts with a
    // valid command, so only its size can be the reason.
    std::filesystem::resize_file(dir.file("huge.txt"), platform::Script::kLargestFile + 1);
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"nowhere.txt", "cannot read"},
        {"", "a folder"},  // the folder itself
        {"empty.txt", "has no command"},
        {"comments.txt", "has no command"},
        {"fifo.txt", "a pipe"},
        {"zero.txt", "a device"},
        {"huge.txt", "more than the 16777216 allowed"},
    };
    for (const auto& c : cases) {
        platform::Script script;
        std::string error;
        const std::string path = dir.file(c.name);
        EXPECT_FALSE(script.load(path, error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
