// The runner driven piece by piece, as a browser's frame loop drives it: start, one step per frame until
// a step says the program ended, finish. A script's frames are counted one by one and its effects land
// as in the blocking run; an early end says why through finish's status.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "engine/scene/View.h"
#include "platform/runner/ProgramRunner.h"
#include "tests/support/TempDir.h"

namespace {

class EmptyGame : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Stage& stage = engine::Stage::getInstance();
        stage.getOpenGLView()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
        stage.runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

std::string read(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int startAndStep(std::vector<std::string> arguments, int& steps) {
    arguments.insert(arguments.begin(), "pawvella");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    platform::ProgramRunner runner;
    steps = 0;
    const platform::GameEntry game{640, 960, [](const platform::DeviceServices&) -> engine::Application* {
                                       return new EmptyGame();
                                   }};
    if (runner.start(static_cast<int>(argv.size()), argv.data(), game)) {
        EXPECT_TRUE(runner.hasFixedStep());
        while (runner.step()) ++steps;
    }
    return runner.finish();
}

TEST(RunnerPieces, AScriptTakesOneStepPerFrameAndEndsAsTheBlockingRunDoes) {
    testsupport::TempDir dir;
    // 30 frames of waiting, two for the tap, none for the shot; the step that finds no more lines ends it.
    std::ofstream(dir.file("road.txt")) << "wait 0.5\ntap 320 480\nshot after.png\n";
    int steps = 0;
    EXPECT_EQ(startAndStep({"--headless", "--nosound", "--script", dir.file("road.txt"), "--trace", dir.file("trace.jsonl"),
                            "--shot-dir", dir.path(), "--data-dir", dir.path()},
                           steps),
              0);
    EXPECT_EQ(steps, 32);
    EXPECT_TRUE(std::ifstream(dir.file("after.png")).good());
    const std::string trace = read(dir.file("trace.jsonl"));
    EXPECT_NE(trace.find("\"ev\":\"end\""), std::string::npos) << trace;
}

TEST(RunnerPieces, AnEarlyEndTakesNoStepAndFinishSaysWhy) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("bad.txt")) << "wait 0.5\nfly to the moon\n";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
    };
    const std::vector<Case> cases = {
        {"an unknown option", {"--fly"}, 2},
        {"a malformed script line", {"--headless", "--script", dir.file("bad.txt")}, 2},
        {"help", {"--help"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int steps = -1;
        EXPECT_EQ(startAndStep(c.arguments, steps), c.status);
        EXPECT_EQ(steps, 0);
    }
}

}  // namespace
