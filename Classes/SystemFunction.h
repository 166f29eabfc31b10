#pragma once

#include <string>

namespace engine {
class Image;
}

/// The game's door to the device's system functions. Make one where it is needed, call, let it go:
/// `SystemFunction sf; sf.showMoreGame();`. Each call is traced as {"ev":"system","call":<name>[,"arg":
/// <text>]} (an alert also logged under "system") and goes to `SystemFunctionBackend::current()` (the
/// Java bridge on Android, the platform's functions in the runner's program). Main-thread only.
class SystemFunction {
public:
    /// Whether the device has a more-games page (the game then shows its more-games buttons).
    bool hasMoreGamesPage();
    /// Opens the more-games page.
    void showMoreGame();
    /// The external-storage root without a trailing "/"; "" when the device does not say (or the Java
    /// side is not ready).
    std::string getSdCardPath();
    /// Shows `message` to the player in a system alert.
    void popAlertDialog(const char* message);
    /// The same about a photo: where the device can, its small `picture` (may be nullptr) is shown too.
    void popAlertDialog(const char* message, engine::Image* picture);
    /// What the player is told once a photo is saved (before translation): the device's word for its album.
    const char* photoSavedText();
    /// Asks the device to add the picture at the full `path` to its photo library.
    void refreshDCIM(std::string path);
};
