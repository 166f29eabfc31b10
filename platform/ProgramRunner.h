#pragma once

#include <functional>
#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/render/FrameBuffer.h"
#include "platform/AudioDevice.h"
#include "platform/FramePresenter.h"
#include "platform/Platform.h"
#include "platform/ProgramOptions.h"
#include "platform/Script.h"

namespace engine {
class Application;
}

namespace platform {

/// Creates the game's application object; called once, after the GL context and the view exist, with
/// what the platform offers the game's system functions (valid while the program runs).
using ApplicationFactory = std::function<engine::Application*(const DeviceServices& device)>;

/// Runs a Pawvella program: parses the command line, sets up files, the trace, the GL context (window or
/// headless), the audio device and the view, launches the application made by `makeApplication`, then
/// plays the script (or the interactive loop). Returns the exit status: 0 when the script or the game
/// ends, 1 when the context or the launch fails, 2 for a bad option or a malformed script line.
int runProgram(int argc, char** argv, ApplicationFactory makeApplication);

/// The frame loop on top of a Platform backend. One per process; main-thread only.
class ProgramRunner {
public:
    static constexpr double kFixedStep = 1.0 / 60;  // seconds per frame in scripts and headless runs
    static constexpr double kUnscriptedHeadlessRun = 5;  // seconds of frames a headless run without a script lasts

    ProgramRunner() = default;
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;
    ~ProgramRunner();

    int run(int argc, char** argv, const ApplicationFactory& makeApplication);

private:
    bool setUp(const ApplicationFactory& makeApplication, int& failureStatus);
    void tearDown();
    DeviceServices deviceServices();

    // One frame of `seconds` game time, if the frame loop runs; then the frame is shown.
    void stepFrame(double seconds);
    bool makeFrame(int width, int height);
    // Remakes the frame, at the launch shape, when the output (the window) changed size.
    void fitFrameToOutput();
    // The frame as the player sees it on the whole output: the frame itself when it fills the output.
    engine::FrameBuffer* composeOutput();
    void stepFrames(int count);
    void countForStatistics();
    // Polls the backend and hands what happened to the engine; false once the player quit.
    bool pumpEvents();
    void handle(const InputEvent& event);
    void touch(InputEvent::Kind phase, engine::Vec2 design);
    void enterBackground();
    void enterForeground();
    bool hasEnded() const;

    void playScript();
    void playCommand(const Script::Command& command);
    void saveShot(const std::string& fileName);
    void runInteractive();

    ProgramOptions options;
    Script script;
    std::unique_ptr<Platform> backend;
    AudioDevice audio;
    engine::RefPtr<engine::FrameBuffer> frame;
    int shapeWidth = 0, shapeHeight = 0;  // the frame's shape, chosen at launch (pixels, any scale)
    engine::RefPtr<engine::FrameBuffer> shotOutput;  // a wider output composed for screenshots
    std::unique_ptr<FramePresenter> shotPresenter;
    engine::Application* application = nullptr;
    bool inBackground = false;
    // Frame statistics while the stage asks for them: frames and draw calls since `statisticsStart`
    // (seconds on the backend's clock).
    double statisticsStart = -1;
    int statisticsFrames = 0;
    int statisticsDrawCalls = 0;
    bool quitRequested = false;
};

}  // namespace platform
