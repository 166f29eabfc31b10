// The native entry point of the desktop and headless program: one log line, the application object,
// then the platform's runner, whose result is the exit status.
#include <cstring>

#include "DesktopSystemFunctions.h"
#include "GameApplication.h"
#include "engine/base/Log.h"
#include "platform/Platform.h"
#include "platform/ProgramRunner.h"

namespace {

bool isHeadless(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) return true;
    }
    return false;
}

// The runner knows the pictures folder and how this platform shows an alert; the game's desktop system
// functions ask it. Headless, an alert is only logged (the game's system functions log it already).
void connectSystemFunctions(bool headless) {
    platform::SystemFunctions& device = platform::systemFunctions();
    DesktopSystemFunctions& game = DesktopSystemFunctions::getInstance();
    if (device.getSdCardPath) game.setPicturesRoot(device.getSdCardPath());
    if (!headless && device.popAlertDialog) {
        game.setMessageBoxHook([](const std::string& message) { platform::systemFunctions().popAlertDialog(message); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::debug("main", "Pawvella starting: creating the application");
    const bool headless = isHeadless(argc, argv);
    return platform::runProgram(argc, argv, [headless] {
        connectSystemFunctions(headless);
        // Lives until the process ends, as the application object always does.
        return static_cast<engine::Application*>(new GameApplication());
    });
}
