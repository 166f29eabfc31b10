#include "DesktopSystemFunctions.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace {
constexpr const char* kTag = "system";
}

DesktopSystemFunctions& DesktopSystemFunctions::getInstance() {
    static DesktopSystemFunctions* instance = new DesktopSystemFunctions();
    return *instance;
}

void DesktopSystemFunctions::setPicturesRoot(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    picturesRoot = std::move(root);
}

void DesktopSystemFunctions::setMessageBoxHook(MessageBoxHook hook) { messageBoxHook = std::move(hook); }

void DesktopSystemFunctions::showMoreGame() {
    engine::Trace::getInstance().write("system", {{"call", "showMoreGame"}});
    engine::Log::info(kTag, "more games: there is no store page on this platform");
}

std::string DesktopSystemFunctions::getSdCardPath() {
    engine::Trace::getInstance().write("system", {{"call", "getSdCardPath"}});
    return picturesRoot;
}

void DesktopSystemFunctions::popAlertDialog(const char* message) {
    const std::string text = message ? message : "";
    engine::Trace::getInstance().write("system", {{"call", "popAlertDialog"}, {"arg", text}});
    engine::Log::info(kTag, "alert: %s", text.c_str());
    if (messageBoxHook) messageBoxHook(text);
}

void DesktopSystemFunctions::refreshDCIM(const std::string& path) {
    engine::Trace::getInstance().write("system", {{"call", "refreshDCIM"}, {"arg", path}});
    engine::Log::info(kTag, "new picture for the photo library: %s", path.c_str());
}
