/*
 * Keeps one process-wide pointer to the installed backend and resolves it on each call, using the
 * desktop instance while the pointer is null.
 */
#include "SystemFunctionBackend.h"

#include "DesktopSystemFunctions.h"

namespace {

// Returns a reference to the pointer itself, so install can assign through it.
SystemFunctionBackend*& installedBackend() {
    static SystemFunctionBackend* backend = nullptr;
    return backend;
}

}  // namespace

SystemFunctionBackend& SystemFunctionBackend::current() {
    SystemFunctionBackend* backend = installedBackend();
    return backend ? *backend : DesktopSystemFunctions::getInstance();
}

void SystemFunctionBackend::install(SystemFunctionBackend* backend) { installedBackend() = backend; }

SystemFunctionBackend* SystemFunctionBackend::installed() { return installedBackend(); }
