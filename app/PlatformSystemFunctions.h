#pragma once

#include <functional>
#include <string>

#include "SystemFunctionBackend.h"

namespace engine {
class Image;
}

/// The system functions where there is no Java side, answered by the platform the runner runs on
/// (desktop, headless and browser runs): the pictures folder, the platform's own alert, the browser's
/// album. No more-games page: the screens show no more-games button. The program's entry (main.cpp)
/// configures it from what the platform offers and installs it as the backend. One instance, never
/// destroyed. Main-thread only.
class PlatformSystemFunctions : public SystemFunctionBackend {
public:
    using PlatformAlert = std::function<void(const std::string& message)>;
    /// Shows `message` (with the small `picture` where there is one) inside the game; false when it
    /// cannot, as when no screen is running yet.
    using GameAlert = std::function<bool(const std::string& message, engine::Image* picture)>;

    static PlatformSystemFunctions& getInstance();

    /// What getSdCardPath reports; a trailing "/" is dropped. Empty until set. A phone's storage root
    /// always exists; a desktop account may have no pictures folder yet, so with `makeWhenAsked` the
    /// folder (and its parents) is made the first time the game asks for it, that is, for a photo.
    void setPicturesRoot(std::string root, bool makeWhenAsked = false);
    const std::string& getPicturesRoot() const { return picturesRoot; }
    /// The platform's own way of telling the player (desktop: a message box that waits for OK). With
    /// `preferred` it takes every alert (a device whose own alert the player knows); otherwise only those
    /// the game cannot show itself, that is, a launch that failed before the first screen. Empty: none.
    void setPlatformAlert(PlatformAlert alert, bool preferred = false);
    /// How the game shows an alert on its screen without stopping it; empty: the platform's, else the log.
    void setGameAlert(GameAlert alert);
    /// Gives the player each new photo where the platform's album is no folder (a browser's); empty:
    /// the photo stays where it was written.
    void setNewPictureHook(std::function<void(const std::string& path)> hook);

    bool hasMoreGamesPage() override { return false; }
    void showMoreGame() override;
    std::string getSdCardPath() override;
    void popAlertDialog(const char* message) override;
    void popAlertDialogWithPicture(const char* message, engine::Image* picture) override;
    void refreshDCIM(const std::string& path) override;
    /// The platform's sentence for a saved photo (its word for where photos go); empty: the default one.
    void setPhotoSavedText(std::string text) { photoSaved = std::move(text); }
    const char* photoSavedText() const override {
        return photoSaved.empty() ? SystemFunctionBackend::photoSavedText() : photoSaved.c_str();
    }

private:
    PlatformSystemFunctions() = default;

    std::string picturesRoot;
    std::string photoSaved;
    bool makePicturesRootWhenAsked = false;
    PlatformAlert platformAlert;
    bool platformAlertPreferred = false;
    GameAlert gameAlert;
    std::function<void(const std::string& path)> newPictureHook;
};
