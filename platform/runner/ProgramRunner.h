#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "engine/audio/AudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/render/FrameBuffer.h"
#include "platform/runner/Edition.h"
#include "platform/runner/FramePresenter.h"
#include "platform/runner/InputSink.h"
#include "platform/runner/Letterbox.h"
#include "platform/runner/Platform.h"
#include "platform/runner/ProgramOptions.h"
#include "platform/runner/ScriptPlayer.h"

namespace platform {

/// The frame loop on top of a Platform backend, in three pieces so that whoever owns the loop (a blocking
/// native loop, a browser's animation frames) can drive it: start, step until it says the program ended,
/// finish. One per process; main-thread only.
class ProgramRunner : private InputSink {
public:
    static constexpr double kFixedStep = 1.0 / 60;  // seconds per frame in scripts and headless runs
    static constexpr double kUnscriptedHeadlessRun = 5;  // seconds of frames a headless run without a script lasts

    ProgramRunner() = default;
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;
    ~ProgramRunner() override;

    /// The three pieces in one blocking loop, as a native program runs.
    int run(int argc, char** argv, const GameEntry& game);

    /// Reads the command line and the script, sets up and launches the game. True when frames are to
    /// follow; false when the program is over already (help, a bad option, a failed launch): finish()
    /// then gives the status.
    bool start(int argc, char** argv, const GameEntry& game);
    /// One frame: the script's next frame (with the lines before it that take no time), or one real-time
    /// frame of the interactive loop, waiting for its time where the backend can wait. False once the
    /// program has ended (the script ran out, the game ended, the player quit).
    bool step();
    /// Ends the game if it still runs, releases everything and returns the exit status.
    int finish();
    /// For a loop that can rest between steps: the seconds it may rest now before a step has anything to
    /// do besides adding time (infinity: until the player or the page does something; 0: not now, and
    /// always in fixed-step runs, whose every frame counts). The next step gets all the time that passed
    /// meanwhile, as the frames left out would have had.
    double rest();
    /// True when time moves by whole fixed frames (headless or scripted), whatever the wall clock says.
    bool hasFixedStep() const;

    /// The GL context went away with everything in it: every GL object is let go and the game pauses as
    /// in the background. No step may run until carryOnInNewContext(). Whoever owns the loop calls it.
    void holdForLostContext();
    /// A new context is current: every GL object is made again with what it held, the frame drawn whole
    /// again, and the game carries on where it was (unless it is in the background). False (logged) when
    /// some object could not be made again; the game carries on with what could.
    bool carryOnInNewContext();
    bool isHeldForLostContext() const { return heldForLostContext; }

private:
    bool setUp(const GameEntry& game, int& failureStatus);
    void tearDown();
    DeviceServices deviceServices();

    // One frame of `seconds` game time, if the frame loop runs; then the frame is shown.
    void stepFrame(double seconds);
    // False (logged) when the context cannot hold a frame of this size.
    bool fitsTheContext(int width, int height) const;
    // The longest side the GL lets a texture drawn into have (0 when it does not say).
    static int largestContextSide();
    // The longest side a frame may have: the context's, never over Texture2D::kLargestSide.
    static int largestFrameSide();
    bool makeFrame(int width, int height);
    // Remakes the frame, at the launch shape, when the output (the window) changed size.
    void fitFrameToOutput();
    // Shows the frame, letterboxed into the output with the bands beside it.
    void present();
    // The letterbox of the frame last shown in the output as it is now: where the player sees the game.
    Letterbox shownLetterbox() const;
    // The frame as the player sees it on the whole output: the frame itself when it fills the output.
    engine::FrameBuffer* composeOutput();
    // One frame of kFixedStep, paced to the wall clock where the backend paces.
    void stepFixedFrame();
    double fixedStepDeadline = -1;  // when the next paced fixed frame is due, on the backend's clock
    void countForStatistics();
    // Polls the backend and hands what happened to the engine; false once the player quit.
    bool pumpEvents();
    void handle(const InputEvent& event);
    // What the script player (and the backend's input) moves, as InputSink.
    void touch(InputEvent::Kind phase, int touchId, engine::Vec2 design) override;
    void back() override;
    void key(engine::KeyCode code, bool pressed) override;
    void enterBackground() override;
    void enterForeground() override;
    // What the player sees, the bands beside the frame included, as a PNG in the shot folder.
    void shot(const std::string& fileName) override;
    bool hasEnded() const;

    bool stepScript();
    void stepInteractive();

    ProgramOptions options;
    ScriptPlayer player{*this};
    int framesToRun = 0;  // left of a headless run without a script
    int exitStatus = 0;
    bool launched = false;
    // The interactive loop's clock: when the last frame started and when the next one is due.
    double previousFrame = -1, nextFrame = 0;
    bool wasAnimating = false;
    double restPlanned = 0;  // seconds of work-free time the loop rested for since the last step, or 0
    std::unique_ptr<Platform> backend;
    std::unique_ptr<engine::AudioBackend> audio;
    engine::RefPtr<engine::FrameBuffer> frame;
    int shapeWidth = 0, shapeHeight = 0;  // the frame's shape, chosen at launch (pixels, any scale)
    int shownFrameWidth = 0, shownFrameHeight = 0;  // the frame last shown, pixels; none yet: 0
    std::set<int> touchesOnTheGame;                 // the touches that began on the frame and go on
    // The one presenter of the frame in its letterbox: into the output, and into a screenshot of it.
    std::unique_ptr<FramePresenter> presenter;
    engine::RefPtr<engine::FrameBuffer> shotOutput;  // a wider output composed for screenshots
    engine::Application* application = nullptr;
    bool inBackground = false;
    bool heldForLostContext = false;
    bool repaintAfterNewContext = false;
    // Frame statistics while the stage asks for them: frames and draw calls since `statisticsStart`
    // (seconds on the backend's clock).
    double statisticsStart = -1;
    int statisticsFrames = 0;
    int statisticsDrawCalls = 0;
    bool quitRequested = false;
    bool stopAnswered = false;  // a stop signal has been turned into the end of the frame loop
    // Set once the game is being ended in the frame loop's place: nothing is shown from then on.
    std::atomic<bool> leaving{false};

    // Ends the game as its own end does (files in flight land, settings are flushed, "end" is traced)
    // where the frame loop cannot, when the backend finds the display gone or frozen (Platform::watchDisplay)
    // while the main thread is parked in the window system, then the process with `exitStatus`.
    [[noreturn]] void endInPlaceOfTheFrameLoop(const char* why, int exitStatus);
    std::mutex endingInPlace;
};

}  // namespace platform
