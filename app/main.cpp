// The native entry point of the desktop and headless program: one log line, the application object,
// then the platform's runner, whose result is the exit status.
#include "GameApplication.h"
#include "engine/base/Log.h"
#include "platform/ProgramRunner.h"

int main(int argc, char** argv) {
    engine::Log::debug("main", "Pawvella starting");
    return platform::runProgram(argc, argv, [] {
        // Lives until the process ends, as the application object always does.
        return static_cast<engine::Application*>(new GameApplication());
    });
}
