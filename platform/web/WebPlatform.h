#pragma once

#include <emscripten/html5.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/runner/Platform.h"

namespace platform {

/// The browser backend: a WebGL 1 context (GL ES 2.0) on the page's one canvas. The canvas fills the
/// page; its drawing buffer has the page's size in device pixels, so the game stays sharp on a tablet,
/// and it follows resizes and turns of the device. The runner shows its frame letterboxed in it, the bands
/// filled as in a desktop window. Each finger is a touch of its own, the mouse is touch 0,
/// Escape and Backspace are the back key, a hidden page is the background.
///
/// The browser may take the WebGL context away with everything in it (a tablet does to a page in the
/// background, a GPU reset does to any page): the page asks for it back, and isContextLost() tells the
/// loop's owner to hold the game until it comes back; the touches under way then are cancelled.
///
/// With a fixed step (scripted runs, tests) the drawing buffer keeps the asked output size (the design's
/// by default, as a headless run) whatever the page's size, and the clock moves by whole frames only.
class WebPlatform : public Platform {
public:
    explicit WebPlatform(bool fixedStep) : fixedStep(fixedStep) {}
    ~WebPlatform() override;

    bool createContext(int outputWidth, int outputHeight, int designWidth, int designHeight) override;
    int getOutputWidth() const override { return outputWidth; }
    int getOutputHeight() const override { return outputHeight; }

    double now() const override;
    // The browser owns the loop: it calls again when the next frame is due, so nothing waits here.
    void waitUntil(double) override {}
    void advanceClock(double seconds) override;
    bool hasFixedStep() const override { return fixedStep; }

    void pollEvents(std::vector<InputEvent>& events) override;
    void present(const std::function<void()>& draw) override;
    bool takeRepaintRequest() override;
    void destroyContext() override;
    void showStatistics(const std::string& text) override;
    /// Called whenever the page hands the program something (a finger, a key, a new size, shown or
    /// hidden, the context lost or back), so that a loop resting on a still screen takes its next frame.
    void setWakeUp(std::function<void()> wake) { wakeUp = std::move(wake); }
    bool uprightOutput(int& width, int& height) const override;

    /// From the moment the browser takes the context, which is before it says so, until it is back.
    bool isContextLost() const;

private:
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
    static EM_BOOL onContextLost(int type, const void* reserved, void* self);
    static EM_BOOL onContextRestored(int type, const void* reserved, void* self);
    static EM_BOOL onResize(int type, const EmscriptenUiEvent* event, void* self);
    void add(const InputEvent& event);

    // Sizes the drawing buffer after the canvas's size on the page (live play) or the fixed output.
    void fitOutputToPage();
    // A point in the canvas's CSS pixels as an output pixel; false while the canvas is not laid out.
    bool toOutputPixel(double cssX, double cssY, engine::Vec2& outputPixel) const;
    void addTouch(InputEvent::Kind kind, int touchId, double cssX, double cssY);

    bool fixedStep;
    int fixedWidth = 0, fixedHeight = 0;
    bool liveFrameAsked = false;  // --frame in live play: that drawing buffer, whatever the page's size
    int outputWidth = 0, outputHeight = 0;  // the canvas's drawing buffer, device pixels
    double clock = 0;                       // seconds, with a fixed step
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::vector<InputEvent> pending;
    // Browser touch identifiers (any number) to the engine's small touch ids; 0 is the mouse's.
    std::map<long, int> fingers;
    bool mouseDown = false;
    // A resized canvas starts blank, and a page shown again may have lost its picture.
    bool repaintRequested = false;
    bool contextLost = false;
    std::function<void()> wakeUp;
};

}  // namespace platform
