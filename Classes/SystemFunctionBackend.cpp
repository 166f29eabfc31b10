/*
 * Keeps one process-wide backend pointer and answers with the null backend while it is unset.
 */
#include "SystemFunctionBackend.h"

#include "NullSystemFunctions.h"

namespace {

// Returns a reference so that install can assign to the same pointer the readers see.
SystemFunctionBackend*& installedBackend() {
    static SystemFunctionBackend* backend = nullptr;
    return backend;
}

}  // namespace

SystemFunctionBackend& SystemFunctionBackend::current() {
    SystemFunctionBackend* backend = installedBackend();
    return backend ? *backend : NullSystemFunctions::getInstance();
}

void SystemFunctionBackend::install(SystemFunctionBackend* backend) { installedBackend() = backend; }

SystemFunctionBackend* SystemFunctionBackend::installed() { return installedBackend(); }
