// The web edition's pieces of the runner: the canvas, Web Audio, and a frame loop the browser drives.
#include <emscripten.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/io/BackgroundWriter.h"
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
WebPlatform* webPlatform = nullptr;  // the runner's backend, for as long as the runner has it
bool firstFrameShown = false;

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
    if (!going) end();
}

}  // namespace

std::unique_ptr<Platform> makePlatform(const ProgramOptions& options) {
    auto made = std::make_unique<WebPlatform>(options.headless || !options.scriptPath.empty());
    webPlatform = made.get();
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
    answer(kept != 0, kept ? std::string() : "the browser did not keep it: " + std::string(reason ? reason : ""));
}
