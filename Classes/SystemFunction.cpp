/*
 * Forwards device calls to whichever backend is current at that moment, so a newly installed one
 * takes effect from the next call. Actions and the storage-root lookup are traced before
 * forwarding, so the trace holds them even when the null backend answers. The two plain queries,
 * hasMoreGamesPage and photoSavedText, leave no trace.
 */
#include "SystemFunction.h"

#include "SystemFunctionBackend.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace {

constexpr const char* kTag = "system";

// Every call is traced here, whichever backend answers it (the Java bridge's included).
void trace(const char* call) { engine::Trace::getInstance().write("system", {{"call", call}}); }

void trace(const char* call, const std::string& argument) {
    engine::Trace::getInstance().write("system", {{"call", call}, {"arg", argument}});
}

}  // namespace

bool SystemFunction::hasMoreGamesPage() { return SystemFunctionBackend::current().hasMoreGamesPage(); }

void SystemFunction::showMoreGame() {
    trace("showMoreGame");
    SystemFunctionBackend::current().showMoreGame();
}

std::string SystemFunction::getSdCardPath() {
    trace("getSdCardPath");
    return SystemFunctionBackend::current().getSdCardPath();
}

const char* SystemFunction::photoSavedText() { return SystemFunctionBackend::current().photoSavedText(); }

void SystemFunction::popAlertDialog(const char* message) {
    PAW_ASSERT(message, "popAlertDialog without a message");
    // If execution goes on past the assertion, a null becomes empty text, since building a
    // std::string from nullptr is undefined.
    const std::string text = message ? message : "";
    trace("popAlertDialog", text);
    // The one place an alert is logged: where it is shown, if anywhere, is the backend's.
    engine::Log::info(kTag, "alert: %s", text.c_str());
    // The pointer dies with the local text on return, so a backend that shows the alert later must
    // copy it.
    SystemFunctionBackend::current().popAlertDialog(text.c_str());
}

void SystemFunction::popAlertDialog(const char* message, engine::Image* picture) {
    PAW_ASSERT(message, "popAlertDialog without a message");
    const std::string text = message ? message : "";
    trace("popAlertDialog", text);
    engine::Log::info(kTag, "alert: %s", text.c_str());
    // The picture is passed on as it came, null included, and is not retained here.
    SystemFunctionBackend::current().popAlertDialogWithPicture(text.c_str(), picture);
}

void SystemFunction::refreshDCIM(std::string path) {
    trace("refreshDCIM", path);
    SystemFunctionBackend::current().refreshDCIM(path);
}
