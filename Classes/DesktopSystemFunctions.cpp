/*
 * Answers the game's system calls from a stored folder path and a handful of stored callbacks. The
 * setters only fill those slots, in any order, and an empty slot makes the matching call fall back
 * or end at the log. Alerts, photo notices and the storage query write a trace event before they
 * act, so the trace shows the request even when nothing handles it.
 */
#include "DesktopSystemFunctions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/Files.h"

namespace {
constexpr const char* kTag = "system";
}

DesktopSystemFunctions& DesktopSystemFunctions::getInstance() {
    // Never deleted, so code that runs while the process exits can still call it.
    static DesktopSystemFunctions* instance = new DesktopSystemFunctions();
    return *instance;
}

void DesktopSystemFunctions::setPicturesRoot(std::string root, bool makeWhenAsked) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    picturesRoot = std::move(root);
    makePicturesRootWhenAsked = makeWhenAsked;
}

void DesktopSystemFunctions::setPlatformAlert(PlatformAlert alert, bool preferred) {
    platformAlert = std::move(alert);
    platformAlertPreferred = preferred;
}

void DesktopSystemFunctions::setGameAlert(GameAlert alert) { gameAlert = std::move(alert); }

void DesktopSystemFunctions::setNewPictureHook(std::function<void(const std::string& path)> hook) {
    newPictureHook = std::move(hook);
}

void DesktopSystemFunctions::setMoreGamesHook(std::function<void()> hook) { moreGamesHook = std::move(hook); }

void DesktopSystemFunctions::showMoreGame() {
    engine::Trace::getInstance().write("system", {{"call", "showMoreGame"}});
    if (moreGamesHook) {
        moreGamesHook();
    } else {
        engine::Log::info(kTag, "more games: there is no more-games page on this platform");
    }
}

std::string DesktopSystemFunctions::getSdCardPath() {
    engine::Trace::getInstance().write("system", {{"call", "getSdCardPath"}});
    struct stat status {};
    // Checked on every call, so a folder deleted during play is made again at the next request.
    if (makePicturesRootWhenAsked && !picturesRoot.empty() && ::stat(picturesRoot.c_str(), &status) != 0) {
        // Without it every photo would fail; the album folder inside is the game's own to make.
        if (engine::makeDirectories(picturesRoot)) {
            engine::Log::info(kTag, "made the pictures folder %s", picturesRoot.c_str());
        } else {
            engine::Log::error(kTag, "cannot make the pictures folder %s: %s", picturesRoot.c_str(), std::strerror(errno));
        }
    }
    // Returned even when the folder could not be made, so a non-empty result does not prove that
    // the folder exists.
    return picturesRoot;
}

void DesktopSystemFunctions::popAlertDialog(const char* message) { popAlertDialogWithPicture(message, nullptr); }

void DesktopSystemFunctions::popAlertDialogWithPicture(const char* message, engine::Image* picture) {
    // A std::string must not be built from a null pointer, so null becomes empty text here.
    const std::string text = message ? message : "";
    engine::Trace::getInstance().write("system", {{"call", "popAlertDialog"}, {"arg", text}});
    engine::Log::info(kTag, "alert: %s", text.c_str());
    if (platformAlert && platformAlertPreferred) {
        platformAlert(text);
        return;
    }
    // A box that waits for OK stops the game's frames, and a child cannot read it: the game's own notice
    // keeps playing. The platform's box is left for when there is no game to keep playing.
    if (gameAlert && gameAlert(text, picture)) return;
    if (platformAlert) platformAlert(text);
}

void DesktopSystemFunctions::refreshDCIM(const std::string& path) {
    engine::Trace::getInstance().write("system", {{"call", "refreshDCIM"}, {"arg", path}});
    engine::Log::info(kTag, "new picture for the photo library: %s", path.c_str());
    if (newPictureHook) newPictureHook(path);
}
