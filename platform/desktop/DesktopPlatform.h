#pragma once

#include <SDL.h>

#include <memory>

#include "platform/Letterbox.h"
#include "platform/Platform.h"
#include "platform/desktop/FramePresenter.h"

namespace platform {

/// The desktop backend: an SDL2 window with a GLES 2.0 context. The frame size is fixed at launch (the
/// window's drawable size, or --frame); a window resized to another shape shows the frame letterboxed.
/// The mouse (and a touch screen, through SDL's mouse emulation) is touch 0; Escape and Backspace are
/// the back key; minimise and restore are background and foreground; closing the window quits.
class DesktopPlatform : public Platform {
public:
    DesktopPlatform() = default;
    ~DesktopPlatform() override;

    bool createContext(int frameWidth, int frameHeight, int designWidth, int designHeight) override;
    int getFrameWidth() const override { return frameWidth; }
    int getFrameHeight() const override { return frameHeight; }

    double now() const override;
    void waitUntil(double seconds) override;
    void advanceClock(double) override {}
    bool hasFixedStep() const override { return false; }

    void pollEvents(std::vector<InputEvent>& events) override;
    void present(engine::FrameBuffer& frame) override;
    void destroyContext() override;
    void showAlert(const std::string& message) override;
    void setFullscreen(bool on) override;
    void showStatistics(const std::string& text) override;

private:
    void handleWindowEvent(const SDL_WindowEvent& event, std::vector<InputEvent>& events);
    Letterbox currentLetterbox() const;
    // Mouse positions come in window points; the letterbox is in drawable pixels (they differ on HiDPI).
    engine::Vec2 windowPointToFramePixel(int x, int y) const;

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<FramePresenter> presenter;
    int frameWidth = 0;
    int frameHeight = 0;
    bool videoInitialised = false;
    bool touchDown = false;
    bool minimised = false;
};

}  // namespace platform
