#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameApplication.h"
#include "SystemFunctionBackend.h"
#include "app/PlatformSystemFunctions.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/FrameBuffer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TempDir.h"

namespace gametest {

/// A game test: the packaged assets, a fresh writable directory, the trace captured in memory, a view
/// of the frame size and a frame buffer to draw it into. Frames step with the fixed 1/60 s clock.
/// The runner's system functions on a device that, as a phone's system side does, has a more-games
/// page: the screens show their more-games buttons. A test takes the page away or counts its openings.
class DeviceWithMoreGames : public SystemFunctionBackend {
public:
    bool moreGamesPage = true;
    int pagesOpened = 0;

    bool hasMoreGamesPage() override { return moreGamesPage; }
    void showMoreGame() override { ++pagesOpened; }
    std::string getSdCardPath() override { return PlatformSystemFunctions::getInstance().getSdCardPath(); }
    void popAlertDialog(const char* message) override { PlatformSystemFunctions::getInstance().popAlertDialog(message); }
    void popAlertDialogWithPicture(const char* message, engine::Image* picture) override {
        PlatformSystemFunctions::getInstance().popAlertDialogWithPicture(message, picture);
    }
    void refreshDCIM(const std::string& path) override { PlatformSystemFunctions::getInstance().refreshDCIM(path); }
};

class GameTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override;
    void TearDown() override;

    /// A view of `width` x `height` pixels (and a frame buffer to draw into) on the stage.
    void makeView(int width, int height);
    /// The launch sequence on a view of that frame; its result, then one frame so the home screen runs.
    bool launch(int width = 640, int height = 960);
    /// Screen adaptation and the view only, for building screens straight through their factories.
    void adaptTo(int width = 640, int height = 960);
    /// Shows `scene` and runs one frame so it is on stage, and more until it takes touches.
    void show(engine::Scene* scene);
    /// Runs frames until the running screen takes new touches: a screen that comes within a moment of a
    /// touch refuses them for a moment (a double tap must not press its buttons). None when it takes them.
    void settleTouches();

    void step(int frames = 1);
    void stepSeconds(double seconds);
    /// Touch down, one frame, touch up at the same point, one frame: as a script's tap.
    void tap(engine::Vec2 point);
    /// One touch phase, then one frame: as a script's down, move and up.
    void touchDown(engine::Vec2 point);
    void touchMove(engine::Vec2 point);
    void touchUp(engine::Vec2 point);
    /// Down at `from`, `steps` evenly spaced moves to `to`, up there; one frame after each: as a script's drag.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps);
    /// The back key pressed and released, then one frame.
    void pressBack();

    /// The running scene's screen (its only child), or nullptr when it is not a T.
    template <class T>
    T* screen() const {
        engine::Scene* scene = engine::Stage::getInstance().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    std::string runningSceneName() const;

    /// The trace lines of one kind ("music", "effect", ...), in order.
    std::vector<std::string> traced(const std::string& event) const;
    /// The trace lines of one kind that contain `text` as well.
    std::vector<std::string> traced(const std::string& event, const std::string& text) const;

    /// The frame drawn last, pixel (x, y) in frame pixels from the top-left corner.
    engine::Color4B framePixel(int x, int yFromTop) const;

    testsupport::TempDir dataDirectory;
    testsupport::CapturedLog log;
    // Installed for each test, configured as the program's entry configures the platform's functions.
    DeviceWithMoreGames device;
    GameApplication application;
    engine::RefPtr<engine::FrameBuffer> frame;
};

}  // namespace gametest
