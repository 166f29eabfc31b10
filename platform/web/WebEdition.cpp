// The web edition's pieces of the runner: the canvas, Web Audio, and a frame loop the browser drives.
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/io/BackgroundWriter.h"
#include "engine/io/Files.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "platform/runner/ProgramRunner.h"
#include "platform/web/PageFunctions.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebPlatform.h"

namespace platform {

namespace {

// Fixed-step runs do as many frames in one of the browser's frames as fit in this much wall time: a
// test is not held to the display's rate, and the page still shows what it plays.
constexpr double kFixedStepBudget = 12;  // milliseconds

ProgramRunner* runner = nullptr;
WebPlatform* webPlatform = nullptr;  // the runner's backend, for as long as the runner has it
bool firstFrameShown = false;

// A still screen asks the browser for no frames: each would only add time, yet keep the page awake and
// the canvas composited. The loop rests until a timer is due or the page hands the program something.
// Shorter rests than this are not worth leaving the browser's frames for (seconds).
constexpr double kShortestRest = 0.05;
bool resting = false;
long restTimer = 0;

// Asking WebGL for its errors waits for the GPU process, so a release build in live play asks before
// each rest and at most this often, not after every render (milliseconds).
constexpr double kGlErrorCheckEvery = 1000;
bool checkingErrorsEachRender = true;
double lastGlErrorCheck = 0;

void wake() {
    if (!resting) return;
    resting = false;
    if (restTimer) emscripten_clear_timeout(restTimer);
    restTimer = 0;
    emscripten_resume_main_loop();
}

void checkGlErrorsNowAndThen(bool now) {
    if (checkingErrorsEachRender) return;
    const double clock = emscripten_get_now();
    if (!now && clock - lastGlErrorCheck < kGlErrorCheckEvery) return;
    lastGlErrorCheck = clock;
    engine::checkGlError("the last frames");
}

void restWhileStill() {
    const double seconds = runner->rest();
    if (!(seconds >= kShortestRest)) return;
    checkGlErrorsNowAndThen(true);
    resting = true;
    emscripten_pause_main_loop();
    if (std::isfinite(seconds)) {
        restTimer = emscripten_set_timeout([](void*) { restTimer = 0; wake(); }, seconds * 1000, nullptr);
    }
}

void noteWrittenFile(const std::string& path) { pawStorageChanged(path.c_str()); }

// The photos' folder the page gives the program (--pictures-dir): a photo there is the player's once the
// page's album, in the browser's storage, holds it, so the game says "saved" only then.
constexpr const char* kPicturesFolder = "/pictures/";
std::map<int, engine::BackgroundWriter::Answer> albumAnswers;  // by the token the page answers with
int nextAlbumToken = 1;

void keepInTheAlbum(const std::string& path, engine::BackgroundWriter::Answer answer) {
    if (path.rfind(kPicturesFolder, 0) != 0) {
        answer(true, "");
        return;
    }
    const int token = nextAlbumToken++;
    albumAnswers.emplace(token, std::move(answer));
    const size_t slash = path.rfind('/');
    pawAlbumStore(path.c_str(), path.substr(slash + 1).c_str(), token);
}

void end() {
    emscripten_cancel_main_loop();
    webPlatform = nullptr;
    const int status = runner->finish();
    pawPageEnded(status);
}

void browserFrame() {
    // No GL call may be made while the context is gone; the game waits, paused, and carries on in the
    // context the browser gives back, at the same screen.
    if (webPlatform && webPlatform->isContextLost()) {
        runner->holdForLostContext();
        return;
    }
    if (runner->isHeldForLostContext()) {
        runner->carryOnInNewContext();
        pawPageContextBack();
    }
    // The first step draws the home screen from the pictures the page waited for; the page reads the
    // others in behind it, and nothing the player does may lead elsewhere until they are all in: the
    // touches wait in the queue meanwhile.
    if (firstFrameShown && !pawPagePicturesIn()) return;
    bool going = true;
    if (runner->hasFixedStep()) {
        // A script's time stands still while the browser stores a photo, so that the photo's notice
        // comes on the same frame however long the browser takes: the same script, the same run.
        if (!albumAnswers.empty()) return;
        const double start = emscripten_get_now();
        do {
            going = runner->step();
        } while (going && pawPagePicturesIn() && albumAnswers.empty() &&
                 emscripten_get_now() - start < kFixedStepBudget);
    } else {
        going = runner->step();
    }
    if (!firstFrameShown) {
        firstFrameShown = true;
        pawPageFirstFrame();
    }
    if (!going) {
        end();
        return;
    }
    checkGlErrorsNowAndThen(false);
    restWhileStill();
}

}  // namespace

std::unique_ptr<Platform> makePlatform(const ProgramOptions& options) {
    auto made = std::make_unique<WebPlatform>(options.headless || !options.scriptPath.empty());
    webPlatform = made.get();
    made->setWakeUp(wake);
    return made;
}

std::unique_ptr<engine::AudioBackend> openAudioDevice(const ProgramOptions&) { return std::make_unique<WebAudio>(); }

const char* photoSavedText() { return ""; }

int runProgram(int argc, char** argv, const GameEntry& game) {
    // Lives as long as the page: the browser calls back into it after main has returned.
    engine::setWrittenFileListener(noteWrittenFile);
    engine::BackgroundWriter::setKeeper(keepInTheAlbum);
    runner = new ProgramRunner();
    if (!runner->start(argc, argv, game)) {
        const int status = runner->finish();
        pawPageEnded(status);
        return status;
    }
#ifdef NDEBUG
    // A test's fixed steps keep the check after every render, so an error names the frame it came from.
    if (!runner->hasFixedStep()) {
        checkingErrorsEachRender = false;
        engine::Renderer::getInstance().setCheckingErrorsEachRender(false);
    }
#endif
    emscripten_set_main_loop(browserFrame, 0, false);
    return 0;
}

}  // namespace platform

// The page's answer to pawAlbumStore.
extern "C" EMSCRIPTEN_KEEPALIVE void pawAlbumStored(int token, int kept, const char* reason) {
    auto found = platform::albumAnswers.find(token);
    if (found == platform::albumAnswers.end()) return;
    engine::BackgroundWriter::Answer answer = std::move(found->second);
    platform::albumAnswers.erase(found);
    platform::wake();
    answer(kept != 0, kept ? std::string() : "the browser did not keep it: " + std::string(reason ? reason : ""));
}
