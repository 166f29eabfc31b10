#include "app/PlatformSystemFunctions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/io/Files.h"

namespace {
constexpr const char* kTag = "system";
}

PlatformSystemFunctions& PlatformSystemFunctions::getInstance() {
    static PlatformSystemFunctions* instance = new PlatformSystemFunctions();
    return *instance;
}

void PlatformSystemFunctions::setPicturesRoot(std::string root, bool makeWhenAsked) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    picturesRoot = std::move(root);
    makePicturesRootWhenAsked = makeWhenAsked;
}

void PlatformSystemFunctions::setPlatformAlert(PlatformAlert alert, bool preferred) {
    platformAlert = std::move(alert);
    platformAlertPreferred = preferred;
}

void PlatformSystemFunctions::setGameAlert(GameAlert alert) { gameAlert = std::move(alert); }

void PlatformSystemFunctions::setNewPictureHook(std::function<void(const std::string& path)> hook) {
    newPictureHook = std::move(hook);
}

void PlatformSystemFunctions::showMoreGame() {
    engine::Log::info(kTag, "more games: there is no more-games page on this platform");
}

std::string PlatformSystemFunctions::getSdCardPath() {
    struct stat status {};
    if (makePicturesRootWhenAsked && !picturesRoot.empty() && ::stat(picturesRoot.c_str(), &status) != 0) {
        // Without it every photo would fail; the album folder inside is the game's own to make.
        if (engine::makeDirectories(picturesRoot)) {
            engine::Log::info(kTag, "made the pictures folder %s", picturesRoot.c_str());
        } else {
            engine::Log::error(kTag, "cannot make the pictures folder %s: %s", picturesRoot.c_str(), std::strerror(errno));
        }
    }
    return picturesRoot;
}

void PlatformSystemFunctions::popAlertDialog(const char* message) { popAlertDialogWithPicture(message, nullptr); }

void PlatformSystemFunctions::popAlertDialogWithPicture(const char* message, engine::Image* picture) {
    const std::string text = message ? message : "";
    if (platformAlert && platformAlertPreferred) {
        platformAlert(text);
        return;
    }
    // A box that waits for OK stops the game's frames, and a child cannot read it: the game's own notice
    // keeps playing. The platform's box is left for when there is no game to keep playing.
    if (gameAlert && gameAlert(text, picture)) return;
    if (platformAlert) platformAlert(text);
}

void PlatformSystemFunctions::refreshDCIM(const std::string& path) {
    // A failed save asks too: there is no new picture then, and nothing to tell the library.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    engine::Log::info(kTag, "new picture for the photo library: %s", path.c_str());
    if (newPictureHook) newPictureHook(path);
}
