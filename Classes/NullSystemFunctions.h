#pragma once

#include <string>

#include "SystemFunctionBackend.h"

/// The backend calls go to while none is installed (a test without a program's entry, the moment before
/// the entry installs its own): a device with nothing to offer. No more-games page, no storage root
/// (a photo then fails as it would without one), and alerts nowhere but the log the facade writes.
class NullSystemFunctions : public SystemFunctionBackend {
public:
    static NullSystemFunctions& getInstance();

    bool hasMoreGamesPage() override { return false; }
    void showMoreGame() override {}
    std::string getSdCardPath() override { return ""; }
    void popAlertDialog(const char*) override {}
    void refreshDCIM(const std::string&) override {}
};
