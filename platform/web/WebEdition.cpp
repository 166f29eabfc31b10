// The web edition's pieces of the runner: the canvas, Web Audio, and a frame loop the browser drives.
#include <emscripten.h>

#include <memory>

#include "engine/io/Files.h"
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
bool firstFrameShown = false;

void noteWrittenFile(const std::string& path) { pawStorageChanged(path.c_str()); }

void end() {
    emscripten_cancel_main_loop();
    const int status = runner->finish();
    pawPageEnded(status);
}

void browserFrame() {
    // The first step draws the home screen from the pictures the page waited for; the page reads the
    // others in behind it, and nothing the player does may lead elsewhere until they are all in: the
    // touches wait in the queue meanwhile.
    if (firstFrameShown && !pawPagePicturesIn()) return;
    bool going = true;
    if (runner->hasFixedStep()) {
        const double start = emscripten_get_now();
        do {
            going = runner->step();
        } while (going && pawPagePicturesIn() && emscripten_get_now() - start < kFixedStepBudget);
    } else {
        going = runner->step();
    }
    if (!firstFrameShown) {
        firstFrameShown = true;
        pawPageFirstFrame();
    }
    if (!going) end();
}

}  // namespace

std::unique_ptr<Platform> makePlatform(const ProgramOptions& options) {
    return std::make_unique<WebPlatform>(options.headless || !options.scriptPath.empty());
}

std::unique_ptr<engine::AudioBackend> openAudioDevice(const ProgramOptions&) { return std::make_unique<WebAudio>(); }

int runProgram(int argc, char** argv, const GameEntry& game) {
    // Lives as long as the page: the browser calls back into it after main has returned.
    engine::setWrittenFileListener(noteWrittenFile);
    runner = new ProgramRunner();
    if (!runner->start(argc, argv, game)) {
        const int status = runner->finish();
        pawPageEnded(status);
        return status;
    }
    emscripten_set_main_loop(browserFrame, 0, false);
    return 0;
}

}  // namespace platform
