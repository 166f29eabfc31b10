#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Application.h"

/// The game's application object: the launch sequence and the two lifecycle events. Exactly one is
/// made, by the program's entry point; it lives until the process ends.
class GameApplication : public engine::Application {
public:
    /// The area every screen is laid out for, upright, in design units; a frame of another shape sees
    /// more or less of it (VisibleRect).
    static constexpr int kDesignWidth = 640;
    static constexpr int kDesignHeight = 960;

    GameApplication() = default;

    /// Puts the catalogue in place, prepares settings, volumes, screen adaptation, search paths and the
    /// frame rate, then shows the home screen. False when the catalogue cannot be put in place: the
    /// player is told, and no screen is shown.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop and pauses music and effects.
    void applicationDidEnterBackground() override;
    /// Starts the frame loop again, resumes music and effects, and tells the screens
    /// (kBackInViewNotification).
    void applicationWillEnterForeground() override;

    /// Posted when the game is seen again after the background or a lost GL context. The stage's clock
    /// stood still meanwhile, so a screen that waits for an idle child starts its wait again.
    static constexpr const char* kBackInViewNotification = "game: back in view";

    /// The asset search paths for a frame (pixels): "hd/" first on frames of 2000 pixels or more.
    static std::vector<std::string> searchPathsForFrame(const engine::Size& frameSize);

private:
    void reportCatalogueFailure();
};
