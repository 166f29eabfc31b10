#include "platform/runner/ProgramRunner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/audio/Sound.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Notifications.h"
#include "engine/io/BackgroundWriter.h"
#include "engine/io/Files.h"
#include "engine/render/GlObjects.h"
#include "engine/render/Image.h"
#include "engine/scene/Application.h"
#include "engine/scene/Stage.h"
#include "engine/scene/View.h"
#include "platform/runner/LiveCounts.h"
#include "platform/runner/FramePresenter.h"
#include "platform/runner/Letterbox.h"
#include "platform/runner/MessageCatalogue.h"

namespace platform {

namespace {

constexpr const char* kTag = "runner";
// The longest frame the real-time loop hands the stage, so a stall (a dragged window, a debugger) does
// not make the game jump by seconds.
constexpr double kLongestFrame = 0.25;  // seconds
constexpr double kLongestCatchUp = 10.0;  // seconds that paced frames make up for; longer, the program was stopped

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The signal that asked the run to end, or 0. Set by the handler, read by the frame loop.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void noteStopSignal(int signal) { stopSignal = signal; }

// `timeout`, a service manager, Ctrl+C in a terminal or the terminal closing (SIGHUP, whose default would
// end the run on the spot, the settings unwritten and the trace cut short): the run ends at the next
// frame, as when the window closes. Before SDL starts, so that it leaves these to us.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Every screen decodes pictures of several megabytes and frees them when it ends. The C library would
// hand the first such block back to the system and then, taking that as a hint, raise its threshold and
// keep every later one in the heap, where the next screen's differently sized pictures rarely fit the
// holes: a long sitting's resident size kept growing. A fixed threshold keeps large blocks mapped, so
// what a screen frees is given back when it ends.
void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 128 * 1024;  // the library's own starting threshold
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

std::string programName(char** argv) {
    std::string name = argv && argv[0] ? argv[0] : "pawvella";
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

ProgramRunner::~ProgramRunner() { tearDown(); }

int ProgramRunner::run(int argc, char** argv, const GameEntry& game) {
    keepLargeBlocksMapped();
    if (start(argc, argv, game)) {
        while (step()) {
        }
    }
    return finish();
}

bool ProgramRunner::start(int argc, char** argv, const GameEntry& game) {
    const std::string name = programName(argv);
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "%s: %s\n%s", name.c_str(), error.c_str(), ProgramOptions::usageLine(name.c_str()).c_str());
        exitStatus = 2;
        return false;
    }
    if (options.helpRequested) {
        std::fputs(ProgramOptions::usage(name.c_str()).c_str(), stdout);
        return false;
    }
    if (options.versionRequested) {
        std::fputs(ProgramOptions::versionText(name.c_str()).c_str(), stdout);
        return false;
    }
    for (const std::string& warning : options.configWarnings) engine::Log::warning("config", "%s", warning.c_str());
    // The whole script is read before anything starts, so a bad line costs no launch.
    if (!options.scriptPath.empty() && !player.load(options.scriptPath, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        exitStatus = 2;
        return false;
    }
    // A pipe would stop the run until something reads it, /dev/full would take no line, /dev/zero every
    // line: the trace goes into a plain file or nowhere. (One that cannot be made is said and the game
    // runs untraced.)
    if (const std::string why = options.tracePath.empty() ? "" : engine::whyNotAPlainFile(options.tracePath);
        !why.empty()) {
        std::fprintf(stderr, "trace: cannot write %s: %s\n", options.tracePath.c_str(), why.c_str());
        exitStatus = 2;
        return false;
    }

    catchStopSignals();
    if (!setUp(game, exitStatus)) {
        tearDown();
        return false;
    }
    launched = true;
    if (options.scriptPath.empty() && backend->hasFixedStep()) {
        framesToRun = static_cast<int>(kUnscriptedHeadlessRun / kFixedStep + 0.5);
    }
    return true;
}

bool ProgramRunner::step() {
    if (!launched || hasEnded()) return false;
    if (!options.scriptPath.empty()) return stepScript();
    if (backend->hasFixedStep()) {
        if (framesToRun <= 0) return false;
        --framesToRun;
        stepFixedFrame();
        return !hasEnded();
    }
    stepInteractive();
    return !hasEnded();
}

int ProgramRunner::finish() {
    // A script that runs out ends the game the way the game itself would, so the trace has its "end".
    if (launched) {
        engine::Stage& stage = engine::Stage::getInstance();
        if (!stage.hasEnded()) stage.end();
        launched = false;
    }
    tearDown();
    return exitStatus;
}

bool ProgramRunner::hasFixedStep() const {
    return !options.scriptPath.empty() || (backend && backend->hasFixedStep());
}

bool ProgramRunner::setUp(const GameEntry& game, int& failureStatus) {
    failureStatus = 1;
    engine::Files& files = engine::Files::getInstance();
    if (!isDirectory(options.assetDirectory)) {
        engine::Log::error(kTag, "no asset tree at %s; pictures and sounds will be missing",
                           options.assetDirectory.c_str());
    } else {
        engine::Log::info(kTag, "assets from %s", options.assetDirectory.c_str());
    }
    files.setAssetRoot(options.assetDirectory);
    files.setWritablePath(options.dataDirectory);

    engine::Stage& stage = engine::Stage::getInstance();
    engine::Trace& trace = engine::Trace::getInstance();
    // The stage has made itself the trace's clock: `t` is game time, whole frames in headless runs.
    if (!options.tracePath.empty()) trace.open(options.tracePath);  // logs itself; the game runs untraced
    installMessageCatalogue(messageCatalogueDirectory());

    backend = makePlatform(options);
    if (!backend->createContext(options.frameWidth, options.frameHeight, game.designWidth, game.designHeight)) {
        engine::Log::error(kTag, "no OpenGL ES 2.0 context%s", options.headless ? "" : " (try --headless)");
        return false;
    }
    backend->watchDisplay([] { return stopSignal != 0; },
                          [this](const char* why, int exitStatus) { endInPlaceOfTheFrameLoop(why, exitStatus); });
    // A --frame this context cannot draw is a bad command line. A window or a page larger than that
    // gets a smaller frame, scaled up to it.
    if (options.frameWidth > 0 && !fitsTheContext(backend->getOutputWidth(), backend->getOutputHeight())) {
        failureStatus = 2;
        return false;
    }
    presenter = std::make_unique<FramePresenter>();
    if (!presenter->init()) return false;  // logged
    if (options.fullscreen) backend->setFullscreen(true);
    // --nosound leaves the device closed: Sound stays on its silent backend and the game notices nothing.
    if (!options.noSound) {
        audio = openAudioDevice(options);
        if (audio) engine::Sound::getInstance().setBackend(audio.get());
    }

    // The game is laid out upright. A wide or square output (a maximised window, a full screen, such a
    // --frame) gets an upright frame of the design's shape in its middle; an upright one is the frame's
    // shape, which the game adapts to. The shape stays for the run: the game's layout is made for it. So a
    // phone or tablet held sideways at the start takes the shape it will have upright, the way the game
    // is held, rather than keep the design's bands for the whole run once it is turned.
    const int outputWidth = backend->getOutputWidth();
    const int outputHeight = backend->getOutputHeight();
    shapeWidth = outputWidth < outputHeight ? outputWidth : game.designWidth;
    shapeHeight = outputWidth < outputHeight ? outputHeight : game.designHeight;
    int uprightWidth = 0, uprightHeight = 0;
    if (outputWidth >= outputHeight && backend->uprightOutput(uprightWidth, uprightHeight) && uprightWidth > 0 &&
        uprightWidth < uprightHeight) {
        shapeWidth = uprightWidth;
        shapeHeight = uprightHeight;
    }
    int width = 0, height = 0;
    Letterbox::fitFrame(shapeWidth, shapeHeight, outputWidth, outputHeight, largestFrameSide(), width, height);
    if (!makeFrame(width, height)) return false;

    stage.setExitAllowed(!options.noQuit);
    stage.setFocusScanning(options.scan);
    stage.setReducedMotion(options.reducedMotion);

    engine::View* view = engine::View::create("Pawvella");
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    stage.setOpenGLView(view);

    application = game.makeApplication ? game.makeApplication(deviceServices()) : nullptr;
    if (!application) {
        engine::Log::error(kTag, "the program made no application");
        return false;
    }
    if (!application->applicationDidFinishLaunching()) {
        engine::Log::error(kTag, "the application failed to launch");
        return false;
    }
    failureStatus = 0;
    return true;
}

int ProgramRunner::largestContextSide() {
    // The frame is a texture drawn into through a frame buffer: both limits bind it.
    GLint largestTexture = 0, largestRenderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largestRenderbuffer);
    return std::min(largestTexture, largestRenderbuffer);
}

int ProgramRunner::largestFrameSide() {
    // Never over what every tablet's GPU allows, whatever a software rasteriser reports.
    const int largest = largestContextSide();
    return largest > 0 ? std::min(largest, engine::Texture2D::kLargestSide) : engine::Texture2D::kLargestSide;
}

bool ProgramRunner::fitsTheContext(int width, int height) const {
    const int largest = largestFrameSide();
    if (largest <= 0 || (width <= largest && height <= largest)) return true;
    engine::Log::error(kTag, "a %dx%d frame is more than this OpenGL ES context can draw: at most %d pixels a side",
                       width, height, largest);
    return false;
}

bool ProgramRunner::makeFrame(int width, int height) {
    engine::RefPtr<engine::FrameBuffer> made = engine::FrameBuffer::create(width, height);
    if (!made) {
        engine::Log::error(kTag, "cannot make the %dx%d frame buffer", width, height);
        return false;
    }
    // Until the first frame the screen is black, not whatever the driver left in the texture.
    made->bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    made->unbind();
    frame = made;
    return true;
}

void ProgramRunner::fitFrameToOutput() {
    const int outputWidth = backend->getOutputWidth();
    const int outputHeight = backend->getOutputHeight();
    if (outputWidth <= 0 || outputHeight <= 0) return;  // minimised
    int width = 0, height = 0;
    Letterbox::fitFrame(shapeWidth, shapeHeight, outputWidth, outputHeight, largestFrameSide(), width, height);
    if (width == frame->getPixelsWide() && height == frame->getPixelsHigh()) return;
    // As many pixels as the window has for it, so the game stays sharp at any size; the old frame stays
    // when no new one can be had.
    if (!makeFrame(width, height)) return;
    if (engine::View* view = engine::Stage::getInstance().getOpenGLView()) {
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    }
}

void ProgramRunner::endInPlaceOfTheFrameLoop(const char* why, int exitStatus) {
    // Held to the end: a second caller (the watch and a broken connection at once) waits for the exit.
    endingInPlace.lock();
    leaving = true;
    engine::Log::warning(kTag, "%s: ending the game with what it has stored", why);
    engine::Stage& stage = engine::Stage::getInstance();
    if (!stage.hasEnded()) stage.end();
    engine::Trace::getInstance().close();
    std::fflush(nullptr);
    // Not exit(): the main thread is inside the window system, whose locks the libraries' own clean-up
    // would wait for.
    ::_exit(exitStatus);
}

void ProgramRunner::tearDown() {
    if (!backend) return;
    // An ended stage lets its scene go on the next frame, while the GL context still exists.
    engine::Stage& stage = engine::Stage::getInstance();
    if (stage.hasEnded()) stage.mainLoop(0);
    frame.reset();
    shotOutput.reset();
    presenter.reset();
    engine::AutoreleasePool::getInstance().drain();
    engine::Trace::getInstance().close();
    // Sound lets go of its clips before the device that made them goes.
    if (audio) engine::Sound::getInstance().setBackend(nullptr);
    audio.reset();
    backend->destroyContext();
    backend.reset();
}

DeviceServices ProgramRunner::deviceServices() {
    DeviceServices device;
    device.picturesDirectory = options.picturesDirectory;
    device.photoSavedText = photoSavedText();
    device.showAlert = [this](const std::string& message) {
        // While the game is ended in the frame loop's place the display may be what failed.
        if (backend && !leaving) backend->showAlert(message);
    };
    device.keepPicture = [this](const std::string& path) {
        if (backend) backend->keepPicture(path);
    };
    return device;
}

bool ProgramRunner::hasEnded() const { return quitRequested || engine::Stage::getInstance().hasEnded(); }

void ProgramRunner::stepFrame(double seconds) {
    if (!pumpEvents()) return;
    engine::Stage& stage = engine::Stage::getInstance();
    if (stage.hasEnded()) return;
    fitFrameToOutput();
    // A stopped stage draws nothing and keeps its time, but still drains the autorelease pool.
    const bool drawing = stage.isAnimating();
    frame->bind();
    stage.mainLoop(seconds);
    frame->unbind();
    if (!drawing) return;
    // A still screen is neither drawn nor shown again: the window keeps showing it, unless it lost it.
    if (stage.drewLastFrame() || backend->takeRepaintRequest() || std::exchange(repaintAfterNewContext, false)) {
        countForStatistics();
        present();
    }
    backend->advanceClock(seconds);
}

void ProgramRunner::countForStatistics() {
    engine::Stage& stage = engine::Stage::getInstance();
    if (!stage.isDisplayStats()) {
        statisticsStart = -1;
        return;
    }
    const double now = backend->now();
    if (statisticsStart < 0) {
        statisticsStart = now;
        statisticsFrames = 0;
        statisticsDrawCalls = 0;
        return;
    }
    ++statisticsFrames;
    statisticsDrawCalls += engine::Renderer::getInstance().getDrawCallsLastFrame();
    const double elapsed = now - statisticsStart;
    // Once a second is enough to read, and cheap enough to leave on while playing.
    if (elapsed < 1.0) return;
    char text[96];
    std::snprintf(text, sizeof text, "%.1f frames/s, %.1f draw calls per frame", statisticsFrames / elapsed,
                  static_cast<double>(statisticsDrawCalls) / statisticsFrames);
    backend->showStatistics(text);
    statisticsStart = now;
    statisticsFrames = 0;
    statisticsDrawCalls = 0;
}

void ProgramRunner::stepFixedFrame() {
    // A headless run's time does not pass while a file is being written: the write ends before the next
    // frame, however long the disk takes, so a script gives the same result on every run.
    if (options.headless) engine::BackgroundWriter::getInstance().waitUntilIdle();
    // Paced frames keep to the clock: after a slow one (a screen being built) the next ones follow without
    // a wait until game time has caught up, so the sound the device plays meets the frame that started
    // it. Far behind (the program was stopped), the clock starts afresh.
    const double now = backend->now();
    if (fixedStepDeadline < 0 || now - fixedStepDeadline > kLongestCatchUp) fixedStepDeadline = now;
    stepFrame(kFixedStep);
    fixedStepDeadline += kFixedStep;
    backend->waitUntil(fixedStepDeadline);
}

bool ProgramRunner::pumpEvents() {
    std::vector<InputEvent> events;
    backend->pollEvents(events);
    // The signal stays noted after it is answered: should the window system hold the ending that it
    // started, the display watch must still know that a stop was asked, and answer it within its second.
    if (stopSignal != 0 && !stopAnswered) {
        engine::Log::info(kTag, "signal %d: ending the game", static_cast<int>(stopSignal));
        stopAnswered = true;
        events.push_back({InputEvent::Kind::Quit, 0, {}});
    }
    for (const InputEvent& event : events) {
        if (hasEnded()) break;
        handle(event);
    }
    return !hasEnded();
}

void ProgramRunner::handle(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::TouchBegan:
    case InputEvent::Kind::TouchMoved:
    case InputEvent::Kind::TouchEnded:
    case InputEvent::Kind::TouchCancelled: {
        // A touch starts only on the frame (one on the bands beside it is not on the game, to its end);
        // once started it follows the finger into the bands, held at the frame's edge.
        const Letterbox box = shownLetterbox();
        engine::Vec2 framePixel = box.outputToFrame(event.outputPixel);
        if (event.kind == InputEvent::Kind::TouchBegan) {
            if (!box.containsFramePixel(framePixel) || !touchesOnTheGame.insert(event.touchId).second) break;
        } else {
            if (!touchesOnTheGame.count(event.touchId)) break;
            if (event.kind != InputEvent::Kind::TouchMoved) touchesOnTheGame.erase(event.touchId);
            framePixel = box.clampToFrame(framePixel);
        }
        engine::View* view = engine::Stage::getInstance().getOpenGLView();
        if (view) touch(event.kind, event.touchId, view->convertFramePixelToDesign(framePixel));
        break;
    }
    case InputEvent::Kind::BackKey: {
        engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
        dispatcher.dispatchKeyPressed(engine::KeyCode::Back);
        dispatcher.dispatchKeyReleased(engine::KeyCode::Back);
        break;
    }
    case InputEvent::Kind::KeyPressed:
        engine::Stage::getInstance().getEventDispatcher().dispatchKeyPressed(event.key);
        break;
    case InputEvent::Kind::KeyReleased:
        engine::Stage::getInstance().getEventDispatcher().dispatchKeyReleased(event.key);
        break;
    case InputEvent::Kind::EnterBackground:
        enterBackground();
        break;
    case InputEvent::Kind::EnterForeground:
        enterForeground();
        break;
    case InputEvent::Kind::Quit:
        // Closing the window ends the game as the game's own exit does, so the trace says "end".
        quitRequested = true;
        if (!engine::Stage::getInstance().hasEnded()) engine::Stage::getInstance().end();
        break;
    }
}

void ProgramRunner::touch(InputEvent::Kind phase, int touchId, engine::Vec2 design) {
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    switch (phase) {
    case InputEvent::Kind::TouchBegan: dispatcher.dispatchTouchBegan(touchId, design); break;
    case InputEvent::Kind::TouchMoved: dispatcher.dispatchTouchMoved(touchId, design); break;
    case InputEvent::Kind::TouchEnded: dispatcher.dispatchTouchEnded(touchId, design); break;
    case InputEvent::Kind::TouchCancelled: dispatcher.dispatchTouchCancelled(touchId, design); break;
    default: break;
    }
}

void ProgramRunner::enterBackground() {
    if (inBackground) return;
    inBackground = true;
    application->applicationDidEnterBackground();
    // Render targets keep their pictures in memory from here, as a phone may drop the GL context.
    engine::Notifications::getInstance().postNotification("event_come_to_background");
}

void ProgramRunner::enterForeground() {
    if (!inBackground) return;
    inBackground = false;
    // Render targets put their pictures back before the game draws again.
    engine::Notifications::getInstance().postNotification("event_come_to_foreground");
    application->applicationWillEnterForeground();
}

void ProgramRunner::holdForLostContext() {
    if (heldForLostContext || !launched) return;
    heldForLostContext = true;
    engine::Log::warning(kTag, "the GL context is lost: the game waits for a new one");
    engine::GlObjects::forgetAll();
    // Paused as in the background, without the render targets' read-back, which has nothing to read now.
    if (!inBackground) application->applicationDidEnterBackground();
}

bool ProgramRunner::carryOnInNewContext() {
    if (!heldForLostContext) return true;
    heldForLostContext = false;
    const bool remade = engine::GlObjects::remakeAll();
    engine::Log::info(kTag, "a new GL context: the game carries on");
    // The frame's texture came back black: the whole screen is drawn again, and shown.
    engine::Stage::getInstance().setNeedsRedraw();
    repaintAfterNewContext = true;
    if (!inBackground) application->applicationWillEnterForeground();
    return remade;
}

bool ProgramRunner::stepScript() {
    if (!player.toNextFrame([this] { return hasEnded(); })) return false;
    stepFixedFrame();
    return !hasEnded();
}

void ProgramRunner::back() { handle({InputEvent::Kind::BackKey, 0, {}}); }

void ProgramRunner::key(engine::KeyCode code, bool pressed) {
    handle({pressed ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased, 0, {}, code});
}

Letterbox ProgramRunner::shownLetterbox() const {
    return Letterbox::fit(shownFrameWidth, shownFrameHeight, backend->getOutputWidth(), backend->getOutputHeight());
}

void ProgramRunner::present() {
    // Touches are mapped onto the frame last shown, which is the one the player is looking at.
    shownFrameWidth = frame->getPixelsWide();
    shownFrameHeight = frame->getPixelsHigh();
    backend->present([this] {
        presenter->draw(*frame, shownLetterbox(), 0, backend->getOutputWidth(), backend->getOutputHeight());
    });
}

engine::FrameBuffer* ProgramRunner::composeOutput() {
    const int width = backend->getOutputWidth();
    const int height = backend->getOutputHeight();
    if (width == frame->getPixelsWide() && height == frame->getPixelsHigh()) return frame.get();
    if (!shotOutput || shotOutput->getPixelsWide() != width || shotOutput->getPixelsHigh() != height) {
        shotOutput = engine::FrameBuffer::create(width, height);
    }
    if (!shotOutput) return nullptr;
    const Letterbox box = Letterbox::fit(frame->getPixelsWide(), frame->getPixelsHigh(), width, height);
    presenter->draw(*frame, box, shotOutput->getName(), width, height);
    return shotOutput.get();
}

void ProgramRunner::shot(const std::string& fileName) {
    engine::Image* image = engine::Image::create(0, 0);
    // What the player sees is the whole output, the bands beside the frame included.
    engine::FrameBuffer* shown = composeOutput();
    if (!image || !shown || !shown->readPixels(image)) {
        engine::Log::error(kTag, "cannot read the frame back for %s", fileName.c_str());
        return;
    }
    // The player sees the frame over black, which is its premultiplied colour as it is: opaque.
    uint8_t* pixels = image->getData();
    for (size_t i = 3; i < image->getDataLength(); i += 4) pixels[i] = 255;
    std::string directory = options.shotDirectory;
    if (!directory.empty() && directory.back() != '/') directory += '/';
    if (!directory.empty() && !engine::makeDirectories(directory)) {
        engine::Log::error(kTag, "cannot make the folder %s for %s", directory.c_str(), fileName.c_str());
        return;
    }
    image->saveToFile(directory + fileName);  // logs itself on failure; the script goes on
}

double ProgramRunner::rest() {
    if (hasFixedStep() || !launched || hasEnded()) return 0;
    restPlanned = engine::Stage::getInstance().secondsUntilWork();
    return restPlanned;
}

void ProgramRunner::stepInteractive() {
    engine::Stage& stage = engine::Stage::getInstance();
    const double interval = std::max(stage.getAnimationInterval(), 0.001);
    const double now = backend->now();
    if (previousFrame < 0) previousFrame = nextFrame = now;
    // The first frame after a pause gets one interval, not the time spent in the background.
    // After a rest all of it counts, so that a timer keeps to the clock; a stall on top of it does not.
    const double elapsed = wasAnimating ? std::min(now - previousFrame, restPlanned + kLongestFrame) : interval;
    restPlanned = 0;
    previousFrame = now;
    wasAnimating = stage.isAnimating() && !inBackground;
    stepFrame(elapsed);
    if (hasEnded()) return;
    if (!stage.isAnimating() && (backend->takeRepaintRequest() || std::exchange(repaintAfterNewContext, false))) {
        // Stopped: the last frame again where the window lost it, and keep listening.
        present();
    }
    nextFrame = std::max(nextFrame + interval, backend->now() - interval);
    backend->waitUntil(nextFrame);
}

}  // namespace platform
