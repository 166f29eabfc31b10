// Runs the runner's test program headless as a player would run the game: a command line, a script,
// and then the screenshots, the trace and the exit status it leaves behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/GameInstallation.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::readWholeFile;
using testsupport::shellQuoted;

struct RunResult {
    int status = -1;
    std::string errors;  // standard error
};

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// One run of the test program with its data, shots and output inside `dir`.
class Program {
public:
    explicit Program(const testsupport::TempDir& dir) : dir(dir) {}

    RunResult runScript(const std::string& script, const std::vector<std::string>& extra = {},
                        const std::string& shotDir = "shots") {
        std::ofstream(dir.file("script.txt")) << script;
        std::vector<std::string> arguments = {"--script", dir.file("script.txt"), "--shot-dir", dir.file(shotDir)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return run(arguments);
    }

    RunResult run(std::vector<std::string> arguments) { return runWith("", {"--headless"}, arguments); }

    // `environment` is a command's prefix ("env -u DISPLAY"); `how` the options that choose the output.
    RunResult runWith(const std::string& environment, const std::vector<std::string>& how,
                      const std::vector<std::string>& arguments) {
        std::string command = environment + " " + shellQuoted(RUNNER_TEST_APP);
        for (const std::string& option : how) command += " " + shellQuoted(option);
        command += " --data-dir " + shellQuoted(dir.file("data")) + " --trace " + shellQuoted(dir.file("trace.jsonl"));
        for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
        command += " >" + shellQuoted(dir.file("stdout.txt")) + " 2>" + shellQuoted(dir.file("stderr.txt"));
        const int raw = std::system(command.c_str());
        RunResult result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.errors = readWholeFile(dir.file("stderr.txt"));
        return result;
    }

    std::vector<std::string> traceLines() const {
        std::vector<std::string> lines;
        std::istringstream in(readWholeFile(dir.file("trace.jsonl")));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string shot(const std::string& name, const std::string& shotDir = "shots") const {
        return dir.file(shotDir + "/" + name);
    }

private:
    const testsupport::TempDir& dir;
};

double timeOf(const std::string& line) {
    const size_t at = line.find("\"t\":");
    return at == std::string::npos ? -1 : std::strtod(line.c_str() + at + 4, nullptr);
}

bool isEvent(const std::string& line, const std::string& event) {
    return line.find("\"ev\":\"" + event + "\"") != std::string::npos;
}

std::string traceText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The colour of one pixel of a screenshot, column x, row y from the top.
engine::Color4B pixelOf(const std::string& path, int x, int yFromTop) {
    engine::RefPtr<engine::Image> image = new engine::Image;
    image->release();  // the holder keeps the one reference
    if (!image->initWithFile(path)) return {};
    return image->getPixel(x, yFromTop);
}

::testing::AssertionResult hasColour(const std::string& path, int x, int yFromTop, engine::Color4B expected) {
    const engine::Color4B got = pixelOf(path, x, yFromTop);
    if (got.r == expected.r && got.g == expected.g && got.b == expected.b && got.a == expected.a) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << path << " at (" << x << ", " << yFromTop << "): got rgba(" << int(got.r)
                                         << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
                                         << "), expected rgba(" << int(expected.r) << "," << int(expected.g) << ","
                                         << int(expected.b) << "," << int(expected.a) << ")";
}

const engine::Color4B kBackdrop{0, 0, 128, 255};
const engine::Color4B kRed{255, 0, 0, 255};
const engine::Color4B kGreen{0, 255, 0, 255};
// The frame is 640 x 960 pixels on a 640 x 960 design: design (x, y) is pixel (x, 960 - y).
constexpr int kFrameHeight = 960;
// The stage adds up frame times in single precision; a few seconds of that drift far less than this,
// and a frame too many or too few (1/60 s) is still caught.
constexpr double kOneStepOfFloatTime = 1e-4;

TEST(RunnerTest, SameScriptGivesTheSameScreenshotsByteForByte) {
    testsupport::TempDir dir;
    Program program(dir);
    const std::string script = "wait 0.5\nshot a.png\ntap 320 480\nwait 0.3\nshot b.png\n"
                               "drag 320 480 200 300 7\nwait 1.1\nshot c.png\n";
    ASSERT_EQ(program.runScript(script, {}, "first").status, 0);
    ASSERT_EQ(program.runScript(script, {}, "second").status, 0);
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        const std::string first = readWholeFile(program.shot(name, "first"));
        ASSERT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == readWholeFile(program.shot(name, "second"))) << name << " differs between two runs";
    }
}

TEST(RunnerTest, TapOnTheSquareTurnsItGreenAndDragMovesIt) {
    testsupport::TempDir dir;
    Program program(dir);
    ASSERT_EQ(program.runScript("wait 0.1\nshot before.png\n"
                                "tap 320 480\nshot tapped.png\n"
                                "tap 20 900   # on the backdrop: nothing\nshot missed.png\n"
                                "drag 320 480 150 250 5\nshot dragged.png\n")
                  .status,
              0);
    EXPECT_TRUE(hasColour(program.shot("before.png"), 320, kFrameHeight - 480, kRed));
    EXPECT_TRUE(hasColour(program.shot("tapped.png"), 320, kFrameHeight - 480, kGreen));
    EXPECT_TRUE(hasColour(program.shot("missed.png"), 320, kFrameHeight - 480, kGreen));
    EXPECT_TRUE(hasColour(program.shot("dragged.png"), 150, kFrameHeight - 250, kGreen));
    EXPECT_TRUE(hasColour(program.shot("dragged.png"), 320, kFrameHeight - 480, kBackdrop));

    // Each tap the square took is a stored setting, so the trace shows exactly one.
    int taps = 0;
    for (const std::string& line : program.traceLines()) taps += line.find("\"key\":\"taps\"") != std::string::npos;
    EXPECT_EQ(taps, 1) << traceText(program.traceLines());
}

TEST(RunnerTest, MalformedLineStopsTheRunBeforeItStarts) {
    testsupport::TempDir dir;
    Program program(dir);
    const RunResult result = program.runScript("shot first.png\nwait 0.5\ntap 320\nshot last.png\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("script:3: "), std::string::npos) << result.errors;
    EXPECT_FALSE(fileExists(program.shot("first.png")));
    EXPECT_TRUE(program.traceLines().empty()) << traceText(program.traceLines());
}

TEST(RunnerTest, BadCommandLineExitsWithStatusTwo) {
    testsupport::TempDir dir;
    Program program(dir);
    const RunResult unknown = program.run({"--no-such-option"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.errors.find("--no-such-option"), std::string::npos) << unknown.errors;
    EXPECT_NE(unknown.errors.find("usage: runner_test_app [options]"), std::string::npos) << unknown.errors;

    const RunResult badFrame = program.run({"--frame", "big"});
    EXPECT_EQ(badFrame.status, 2);
    EXPECT_NE(badFrame.errors.find("WIDTHxHEIGHT"), std::string::npos) << badFrame.errors;

    // Each of these sat at gigabytes without drawing a frame: more pixels than any screen has, and a
    // side longer than the GL context's limit (16384 here), refused before the first frame; and one
    // within this context's limit but over what a tablet's GPU allows a texture (4096).
    const std::vector<std::pair<std::string, std::string>> hugeFrames = {
        {"16384x16384", "16384x16384 has more pixels than an 8K screen"},
        {"20000x1000", "at most 4096 pixels a side"},
        {"5000x1000", "at most 4096 pixels a side"},
    };
    for (const auto& [frame, said] : hugeFrames) {
        SCOPED_TRACE(frame);
        const RunResult huge = program.runScript("wait 1\n", {"--frame", frame});
        EXPECT_EQ(huge.status, 2) << huge.errors;
        EXPECT_NE(huge.errors.find(said), std::string::npos) << huge.errors;
        EXPECT_EQ(traceText(program.traceLines()).find("\"ev\":\"scene\""), std::string::npos);
    }

    const RunResult noScript = program.run({"--script", dir.file("missing.txt")});
    EXPECT_EQ(noScript.status, 2);
    EXPECT_NE(noScript.errors.find("missing.txt"), std::string::npos) << noScript.errors;

    // Each of these used to run to the end and exit 0 without a word.
    const RunResult emptyScript = program.runScript("");
    EXPECT_EQ(emptyScript.status, 2);
    EXPECT_NE(emptyScript.errors.find("script.txt has no command"), std::string::npos) << emptyScript.errors;
    const RunResult folder = program.run({"--script", dir.path()});
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.errors.find("a folder"), std::string::npos) << folder.errors;
    EXPECT_TRUE(program.traceLines().empty()) << traceText(program.traceLines());
}

TEST(RunnerTest, HelpAndVersionArePrintedAndNothingIsStarted) {
    testsupport::TempDir dir;
    Program program(dir);
    const RunResult help = program.run({"--help"});
    EXPECT_EQ(help.status, 0) << help.errors;
    const std::string helpText = readWholeFile(dir.file("stdout.txt"));
    for (const char* option : {"--frame", "--headless", "--assets", "--fullscreen", "--nosound", "--noquit", "--version"}) {
        EXPECT_NE(helpText.find(option), std::string::npos) << option << " missing from:\n" << helpText;
    }
    EXPECT_FALSE(fileExists(dir.file("trace.jsonl"))) << "--help started the game";

    const RunResult version = program.run({"--version"});
    EXPECT_EQ(version.status, 0) << version.errors;
    EXPECT_EQ(readWholeFile(dir.file("stdout.txt")), "runner_test_app " PAWVELLA_VERSION "\n");
}

TEST(RunnerTest, TraceHasTheSceneThenTheEndInGameTime) {
    testsupport::TempDir dir;
    Program program(dir);
    ASSERT_EQ(program.runScript("wait 0.5\ntap 320 480\nwait 0.5\n").status, 0);
    const std::vector<std::string> lines = program.traceLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(isEvent(lines.front(), "scene")) << lines.front();
    EXPECT_NE(lines.front().find("\"name\":\"RunnerTest\""), std::string::npos) << lines.front();
    EXPECT_TRUE(isEvent(lines.back(), "end")) << lines.back();
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(timeOf(lines[i - 1]), timeOf(lines[i])) << traceText(lines);
    }
    EXPECT_LT(timeOf(lines.front()), timeOf(lines.back()));
    // 30 + 2 + 30 frames of 1/60 s.
    EXPECT_NEAR(timeOf(lines.back()), 62.0 / 60, kOneStepOfFloatTime) << lines.back();
}

TEST(RunnerTest, BackgroundStopsTheFrameLoopAndForegroundStartsIt) {
    testsupport::TempDir dir;
    Program program(dir);
    ASSERT_EQ(program.runScript("wait 0.5\nshot running.png\n"
                                "background\nwait 1\nshot away.png\n"
                                "foreground\nwait 0.5\nshot back.png\n")
                  .status,
              0);
    // The marker slides while frames run: nothing moves in the background, it moves again after.
    EXPECT_TRUE(readWholeFile(program.shot("running.png")) == readWholeFile(program.shot("away.png")));
    EXPECT_FALSE(readWholeFile(program.shot("away.png")) == readWholeFile(program.shot("back.png")));

    const std::vector<std::string> lines = program.traceLines();
    const std::string text = traceText(lines);
    const size_t background = text.find("\"value\":\"background\"");
    const size_t foreground = text.find("\"value\":\"foreground\"");
    ASSERT_NE(background, std::string::npos) << "no background notification\n" << text;
    ASSERT_NE(foreground, std::string::npos) << "no foreground notification\n" << text;
    EXPECT_LT(background, foreground);
    // Game time stood still for the second in the background.
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(timeOf(lines.back()), 1.0, kOneStepOfFloatTime) << lines.back();
}

TEST(RunnerTest, BackKeyEndsTheGameAndTheRestOfTheScriptIsSkipped) {
    testsupport::TempDir dir;
    Program program(dir);
    ASSERT_EQ(program.runScript("wait 0.1\nkey back\nwait 1\nshot never.png\n").status, 0);
    EXPECT_FALSE(fileExists(program.shot("never.png")));
    const std::vector<std::string> lines = program.traceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(isEvent(lines.back(), "end")) << lines.back();
    EXPECT_LT(timeOf(lines.back()), 0.5) << lines.back();
}

TEST(RunnerTest, HeadlessRunWithoutAScriptLastsFiveSeconds) {
    testsupport::TempDir dir;
    Program program(dir);
    ASSERT_EQ(program.run({}).status, 0);
    const std::vector<std::string> lines = program.traceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(isEvent(lines.back(), "end")) << lines.back();
    EXPECT_NEAR(timeOf(lines.back()), 5.0, kOneStepOfFloatTime) << lines.back();
}

// However long the disk takes, a headless run's file written in the background has landed, and its end
// has been told, by the next frame: the trace is the same on every run.
TEST(RunnerTest, HeadlessTimeWaitsForAFileBeingWritten) {
    testsupport::TempDir dir;
    Program program(dir);
    ::setenv("RUNNER_TEST_SLOW_WRITE", dir.file("slow.txt").c_str(), 1);
    const RunResult result = program.runScript("wait 0.1\n");
    ::unsetenv("RUNNER_TEST_SLOW_WRITE");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(readWholeFile(dir.file("slow.txt")), "ok");
    const std::vector<std::string> lines = program.traceLines();
    std::vector<std::string> written;
    for (const std::string& line : lines) {
        if (isEvent(line, "setting") && line.find("\"written\"") != std::string::npos) written.push_back(line);
    }
    ASSERT_EQ(written.size(), 1u) << traceText(lines);
    EXPECT_NEAR(timeOf(written[0]), 0.0, kOneStepOfFloatTime) << "told at the first frame\n" << traceText(lines);
}

TEST(RunnerTest, StatisticsSwitchedOnAreShownOnceASecond) {
    testsupport::TempDir dir;
    Program program(dir);
    ::setenv("RUNNER_TEST_DISPLAY_STATS", "1", 1);
    const RunResult result = program.runScript("wait 3.1\n");
    ::unsetenv("RUNNER_TEST_DISPLAY_STATS");
    ASSERT_EQ(result.status, 0) << result.errors;
    int shown = 0;
    for (size_t at = result.errors.find("stats: 60.0 frames/s"); at != std::string::npos;
         at = result.errors.find("stats: 60.0 frames/s", at + 1)) {
        ++shown;
    }
    EXPECT_EQ(shown, 3) << result.errors;

    const RunResult quiet = program.runScript("wait 3.1\n");
    EXPECT_EQ(quiet.errors.find("stats:"), std::string::npos) << quiet.errors;
}

TEST(RunnerTest, UnwritableTraceIsLoggedAndTheRunGoesOn) {
    testsupport::TempDir dir;
    Program program(dir);
    const RunResult result =
        program.runScript("wait 0.1\nshot a.png\n", {"--trace", dir.file("no/such/folder/trace.jsonl")});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.errors.find("no/such/folder/trace.jsonl"), std::string::npos) << result.errors;
    EXPECT_TRUE(fileExists(program.shot("a.png")));
}

// A trace or a script where no plain file is: a pipe blocked the run for ever, /dev/zero as the script
// read until memory ran out, /dev/full took every trace line without a word.
TEST(RunnerTest, AScriptOrTraceThatIsNoPlainFileIsRefusedBeforeTheRunStarts) {
    testsupport::TempDir dir;
    Program program(dir);
    std::ofstream(dir.file("script.txt")) << "wait 0.1\n";
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    struct Case {
        const char* option;
        std::string path;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"--trace", dir.file("pipe"), "a pipe, not a file"},
        {"--trace", "/dev/full", "a device"},
        {"--trace", "/dev/zero", "a device"},
        {"--trace", dir.path(), "a folder"},
        {"--script", dir.file("pipe"), "a pipe, not a file"},
        {"--script", "/dev/zero", "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.path);
        std::vector<std::string> arguments = {"--script", dir.file("script.txt"), c.option, c.path};
        // Bounded, so that a run that waits on the pipe fails instead of hanging the suite.
        const RunResult result = program.runWith("timeout 60", {"--headless"}, arguments);
        EXPECT_EQ(result.status, 2) << result.errors;
        const std::string verb = std::string(c.option) == "--trace" ? "cannot write " : "cannot read ";
        EXPECT_NE(result.errors.find(verb + c.path + ": " + c.says), std::string::npos) << result.errors;
    }
}

TEST(RunnerTest, WithoutADisplayAWindowedRunSaysSoAndExitsOne) {
    testsupport::TempDir dir;
    Program program(dir);
    // Before, SDL fell back on its offscreen driver and the game ran unseen for ever; `timeout` ends
    // such a run with 124.
    const RunResult result =
        program.runWith("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60", {}, {});
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_NE(result.errors.find("no display to show the game on"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("--headless"), std::string::npos) << result.errors;
}

TEST(RunnerTest, OtherFrameSizeGivesScreenshotsOfThatSize) {
    testsupport::TempDir dir;
    Program program(dir);
    ASSERT_EQ(program.runScript("wait 0.1\nshot small.png\n", {"--frame", "320x480"}).status, 0);
    engine::RefPtr<engine::Image> image = new engine::Image;
    image->release();
    ASSERT_TRUE(image->initWithFile(program.shot("small.png")));
    EXPECT_EQ(image->getWidth(), 320);
    EXPECT_EQ(image->getHeight(), 480);
    // Half the pixels for the same design: the square is still in the middle.
    EXPECT_TRUE(hasColour(program.shot("small.png"), 160, 240, kRed));
}

// A wide output keeps an upright frame of the design's shape in its middle, drawn at one frame pixel per
// output pixel; the bands beside it carry the frame's own colours, muted, never black.
TEST(RunnerTest, AWideOutputShowsAnUprightFrameBetweenBandsOfItsColours) {
    testsupport::TempDir dir;
    Program program(dir);
    ASSERT_EQ(program.runScript("wait 0.1\nshot wide.png\n", {"--frame", "1200x900"}).status, 0);
    const std::string shot = program.shot("wide.png");
    engine::RefPtr<engine::Image> image = new engine::Image;
    image->release();
    ASSERT_TRUE(image->initWithFile(shot));
    EXPECT_EQ(image->getWidth(), 1200);
    EXPECT_EQ(image->getHeight(), 900);
    // The frame is 600 x 900 from x = 300: its edges are the backdrop, its centre the square.
    EXPECT_TRUE(hasColour(shot, 300, 450, kBackdrop));
    EXPECT_TRUE(hasColour(shot, 899, 450, kBackdrop));
    EXPECT_TRUE(hasColour(shot, 600, 450, kRed));
    for (const int x : {0, 150, 299, 900, 1199}) {
        const engine::Color4B band = pixelOf(shot, x, 450);
        EXPECT_GT(band.b, 40) << "x " << x << ": the band is not drawn from the backdrop";
        EXPECT_LT(band.b, kBackdrop.b) << "x " << x << ": the band is as loud as the game";
        EXPECT_GT(band.r + band.g, 0) << "x " << x << ": the band keeps the full colour";
    }
}

}  // namespace
