#pragma once

#include <SDL.h>

#include <memory>

#include "platform/native/desktop/StuckCallWatch.h"
#include "platform/runner/Platform.h"

namespace platform {

/// The desktop backend: an SDL2 window with a GLES 2.0 context. The output is the window's drawable
/// area, which the player may resize or turn into the whole screen (F11); the runner shows its frame
/// letterboxed in it. The mouse (and a touch screen, through SDL's mouse emulation) is touch 0;
/// Escape and Backspace are the back key; minimise and restore are background and foreground; closing
/// the window quits.
class DesktopPlatform : public Platform {
public:
    DesktopPlatform() = default;
    ~DesktopPlatform() override;

    bool createContext(int frameWidth, int frameHeight, int designWidth, int designHeight) override;
    int getOutputWidth() const override;
    int getOutputHeight() const override;

    double now() const override;
    void waitUntil(double seconds) override;
    void advanceClock(double) override {}
    bool hasFixedStep() const override { return false; }

    void pollEvents(std::vector<InputEvent>& events) override;
    void present(const std::function<void()>& draw) override;
    void destroyContext() override;
    void showAlert(const std::string& message) override;
    void setFullscreen(bool on) override;
    bool takeRepaintRequest() override;
    void showStatistics(const std::string& text) override;
    void watchDisplay(std::function<bool()> stopAsked, std::function<void(const char* why, int exitStatus)> endInstead) override;

private:
    void handleWindowEvent(const SDL_WindowEvent& event, std::vector<InputEvent>& events);
    // Mouse positions come in window points; the output is drawable pixels (they differ on HiDPI).
    engine::Vec2 windowPointToOutputPixel(int x, int y) const;

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<StuckCallWatch> stuckCallWatch;  // null until the runner asks for it
    bool videoInitialised = false;
    bool touchDown = false;
    bool minimised = false;
    bool repaintRequested = true;  // the window shows nothing until the first frame is presented
};

}  // namespace platform
