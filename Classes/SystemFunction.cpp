/*
 * Forwards each call to the backend that is current at that moment; nothing is cached, so a newly
 * installed backend receives the very next call.
 */
#include "SystemFunction.h"

#include "SystemFunctionBackend.h"
#include "engine/base/Assert.h"

bool SystemFunction::hasMoreGamesPage() { return SystemFunctionBackend::current().hasMoreGamesPage(); }

void SystemFunction::showMoreGame() { SystemFunctionBackend::current().showMoreGame(); }

std::string SystemFunction::getSdCardPath() { return SystemFunctionBackend::current().getSdCardPath(); }

void SystemFunction::popAlertDialog(const char* message) {
    PAW_ASSERT(message, "popAlertDialog without a message");
    // If execution continues past the assert, null becomes empty text, so the backend is handed a
    // valid string.
    SystemFunctionBackend::current().popAlertDialog(message ? message : "");
}

void SystemFunction::popAlertDialog(const char* message, engine::Image* picture) {
    PAW_ASSERT(message, "popAlertDialog without a message");
    SystemFunctionBackend::current().popAlertDialogWithPicture(message ? message : "", picture);
}

void SystemFunction::refreshDCIM(std::string path) { SystemFunctionBackend::current().refreshDCIM(path); }
