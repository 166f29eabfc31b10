#pragma once

#include <functional>
#include <string>

namespace engine {
class Image;
}

#include "SystemFunctionBackend.h"

/// The system functions where there is no Java side (desktop, headless and browser runs). Every call is
/// traced as {"ev":"system","call":<name>[,"arg":<text>]} and logged under "system": the one place an
/// alert is logged. The program's entry (app/main.cpp) sets the pictures root and the platform's own
/// alert from what the platform offers and installs it as the backend; the game installs its notice
/// panel as the in-game alert at launch. One instance, never destroyed. Main-thread only.
class DesktopSystemFunctions : public SystemFunctionBackend {
public:
    using PlatformAlert = std::function<void(const std::string& message)>;
    /// Shows `message` (with the small `picture` where there is one) inside the game; false when it
    /// cannot, as when no screen is running yet.
    using GameAlert = std::function<bool(const std::string& message, engine::Image* picture)>;

    static DesktopSystemFunctions& getInstance();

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

    /// What the more-games button opens where the platform has such a page (none on the desktop). Until
    /// one is set the game shows no more-games button; the hook is where a platform puts its page, behind
    /// a grown-up's check if it leads out of the game.
    void setMoreGamesHook(std::function<void()> hook);

    bool hasMoreGamesPage() override { return static_cast<bool>(moreGamesHook); }
    void showMoreGame() override;
    std::string getSdCardPath() override;
    void popAlertDialog(const char* message) override;
    void popAlertDialogWithPicture(const char* message, engine::Image* picture) override;
    void refreshDCIM(const std::string& path) override;

private:
    DesktopSystemFunctions() = default;

    std::string picturesRoot;
    bool makePicturesRootWhenAsked = false;
    PlatformAlert platformAlert;
    bool platformAlertPreferred = false;
    GameAlert gameAlert;
    std::function<void(const std::string& path)> newPictureHook;
    std::function<void()> moreGamesHook;
};
