#pragma once

#include <functional>
#include <string>

#include "SystemFunctionBackend.h"

/// The system functions where there is no Java side (desktop and headless runs). Every call is traced
/// as {"ev":"system","call":<name>[,"arg":<text>]} and logged under "system": the one place an alert is
/// logged. The program's entry (app/main.cpp) sets the pictures root and the message-box hook from what
/// the platform offers and installs it as the backend; without a hook an alert is only logged. One
/// instance, never destroyed. Main-thread only.
class DesktopSystemFunctions : public SystemFunctionBackend {
public:
    using MessageBoxHook = std::function<void(const std::string& message)>;

    static DesktopSystemFunctions& getInstance();

    /// What getSdCardPath reports; a trailing "/" is dropped. Empty until set. A phone's storage root
    /// always exists; a desktop account may have no pictures folder yet, so with `makeWhenAsked` the
    /// folder (and its parents) is made the first time the game asks for it, that is, for a photo.
    void setPicturesRoot(std::string root, bool makeWhenAsked = false);
    const std::string& getPicturesRoot() const { return picturesRoot; }
    /// Shows an alert to the player (the desktop platform puts up a message box); empty: log only.
    void setMessageBoxHook(MessageBoxHook hook);

    void showMoreGame() override;
    std::string getSdCardPath() override;
    void popAlertDialog(const char* message) override;
    void refreshDCIM(const std::string& path) override;

private:
    DesktopSystemFunctions() = default;

    std::string picturesRoot;
    bool makePicturesRootWhenAsked = false;
    MessageBoxHook messageBoxHook;
};
