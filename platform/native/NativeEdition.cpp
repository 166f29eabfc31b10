// The native edition's pieces of the runner: an SDL window or an offscreen EGL context, SDL's mixer,
// and a loop that blocks until the game ends.
#include "platform/native/AudioDevice.h"
#include "platform/native/desktop/DesktopPlatform.h"
#include "platform/native/headless/HeadlessPlatform.h"
#include "platform/runner/ProgramRunner.h"

namespace platform {

std::unique_ptr<Platform> makePlatform(const ProgramOptions& options) {
    if (options.headless) return std::make_unique<HeadlessPlatform>();
    return std::make_unique<DesktopPlatform>();
}

std::unique_ptr<engine::AudioBackend> openAudioDevice(const ProgramOptions& options) {
    auto device = std::make_unique<AudioDevice>();
    if (!device->open(options.headless)) return nullptr;
    return device;
}

// The album is a folder in the account's pictures folder.
const char* photoSavedText() { return "Your image was saved to your Pictures folder!"; }

int runProgram(int argc, char** argv, const GameEntry& game) {
    ProgramRunner runner;
    return runner.run(argc, argv, game);
}

}  // namespace platform
