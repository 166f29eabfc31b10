// The entry of the runner's program, in every edition (a desktop window, headless, a page): the
// platform's runner reads the options and, when the game is to start, asks for the application: one log
// line, the game's system functions wired to this platform, the application object. The runner's result
// is the exit status.
#include "GameApplication.h"
#include "SystemFunctionBackend.h"
#include "app/PlatformSystemFunctions.h"
#include "engine/base/Log.h"
#include "platform/runner/Edition.h"
#include "ui/NoticePanel.h"

int main(int argc, char** argv) {
    platform::GameEntry game{GameApplication::kDesignWidth, GameApplication::kDesignHeight, nullptr};
    game.makeApplication = [](const platform::DeviceServices& device) {
        // Here rather than first thing: --help and --version print their text and nothing else.
        engine::Log::debug("main", "Pawvella starting: creating the application");
        // The one place the game's system functions are configured: the photo album's root, the
        // platform's own way of showing an alert, and the game's: a notice over the running screen,
        // which never stops the game.
        PlatformSystemFunctions& functions = PlatformSystemFunctions::getInstance();
        functions.setPicturesRoot(device.picturesDirectory, true);
        functions.setPlatformAlert(device.showAlert, device.showAlertPreferred);
        functions.setGameAlert(&NoticePanel::showOnRunningScene);
        functions.setNewPictureHook(device.keepPicture);
        functions.setPhotoSavedText(device.photoSavedText);
        SystemFunctionBackend::install(&functions);
        // Lives until the process ends, as the application object always does.
        return static_cast<engine::Application*>(new GameApplication());
    };
    return platform::runProgram(argc, argv, game);
}
