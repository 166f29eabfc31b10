#include "platform/web/WebPlatform.h"

#include <emscripten.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "platform/web/PageFunctions.h"

namespace platform {

namespace {

constexpr const char* kTag = "page";
constexpr const char* kCanvas = "#canvas";

}  // namespace

// The page holds `this` as its callbacks' user data, so the listeners must be gone before the
// object is. A second call after an explicit destroyContext() does nothing.
WebPlatform::~WebPlatform() { destroyContext(); }

bool WebPlatform::createContext(int requestedWidth, int requestedHeight, int designWidth, int designHeight) {
    fixedWidth = requestedWidth > 0 ? requestedWidth : designWidth;
    fixedHeight = requestedHeight > 0 ? requestedHeight : designHeight;
    // A --frame in live play asks for that drawing buffer too, as a window of that size would.
    liveFrameAsked = !fixedStep && requestedWidth > 0 && requestedHeight > 0;
    fitOutputToPage();

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // The game draws opaque frames; no depth, no multisampling, as the native frame buffer.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    // A screenshot reads the canvas after the frame, so the frame stays until the next one.
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        engine::Log::error(kTag, "the browser gives no WebGL context (%d)", static_cast<int>(context));
        context = 0;
        return false;
    }

    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    // Moves and the release on the whole page, so a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_TRUE, onContextRestored);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    engine::Log::info(kTag, "canvas %dx%d pixels to draw%s", outputWidth, outputHeight,
                      fixedStep ? ", fixed steps of 1/60 s" : "");
    return true;
}

void WebPlatform::destroyContext() {
    if (!context) return;
    emscripten_html5_remove_all_event_listeners();
    emscripten_webgl_destroy_context(context);
    context = 0;
}

bool WebPlatform::isContextLost() const {
    return contextLost || (context && emscripten_is_webgl_context_lost(context));
}

// Seconds in both cases: 1500 ms of page time is 1.5. With a fixed step, time stands still between
// calls of advanceClock().
double WebPlatform::now() const { return fixedStep ? clock : emscripten_get_now() / 1000.0; }

void WebPlatform::advanceClock(double seconds) {
    if (fixedStep) clock += seconds;
}

// Called at every poll, which is how resizes and turns are noticed. A canvas 360.4 CSS pixels wide
// at a ratio of 1.5 gets 541 device pixels. With no size to measure, the previous one stays.
void WebPlatform::fitOutputToPage() {
    int width = fixedWidth, height = fixedHeight;
    if (!fixedStep && !liveFrameAsked) {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        const double ratio = emscripten_get_device_pixel_ratio();
        width = static_cast<int>(std::lround(cssWidth * ratio));
        height = static_cast<int>(std::lround(cssHeight * ratio));
        if (width <= 0 || height <= 0) return;  // not laid out yet, or hidden
    }
    // Setting a canvas's size clears it even when the numbers are the same, so without this test
    // each poll would blank the picture.
    if (width == outputWidth && height == outputHeight) return;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    outputWidth = width;
    outputHeight = height;
    repaintRequested = true;
}

// Reading clears the request: several resizes between two calls cost one repaint.
bool WebPlatform::takeRepaintRequest() {
    const bool requested = repaintRequested;
    repaintRequested = false;
    return requested;
}

// The queued points are already frame pixels, so a resize here does not move them. New events go
// behind those the caller already holds.
void WebPlatform::pollEvents(std::vector<InputEvent>& events) {
    fitOutputToPage();
    events.insert(events.end(), pending.begin(), pending.end());
    pending.clear();
}

void WebPlatform::present(const std::function<void()>& draw) {
    if (context) draw();
}

void WebPlatform::showStatistics(const std::string& text) {
    // The text is copied into a JavaScript string during the call, so the pointer need not outlive
    // it.
    EM_ASM({ document.title = 'Pawvella: ' + UTF8ToString($0); }, text.c_str());
}

bool WebPlatform::uprightOutput(int& width, int& height) const {
    if (fixedStep || liveFrameAsked) return false;
    // Only a device whose every pointer is a finger is held and turned. Its browser's bars take about the
    // same height either way up, so the page lacks as much of the screen's height upright as it does
    // sideways now.
    const int upright = EM_ASM_INT({
        if (!window.matchMedia || !matchMedia('(pointer: coarse)').matches || matchMedia('(any-pointer: fine)').matches) {
            return 0;
        }
        var shortSide = Math.min(screen.width, screen.height);
        var longSide = Math.max(screen.width, screen.height);
        var canvas = document.getElementById('canvas');
        var bars = Math.max(0, shortSide - canvas.getBoundingClientRect().height);
        var ratio = window.devicePixelRatio || 1;
        return (Math.round(shortSide * ratio) << 16) | Math.round((longSide - bars) * ratio);
    });
    width = upright >> 16;
    height = upright & 0xffff;
    return width > 0 && height > 0;
}

bool WebPlatform::toOutputPixel(double cssX, double cssY, engine::Vec2& outputPixel) const {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    if (cssWidth <= 0 || cssHeight <= 0) return false;
    // The canvas's CSS box holds its whole drawing buffer.
    outputPixel = {static_cast<float>(cssX * outputWidth / cssWidth), static_cast<float>(cssY * outputHeight / cssHeight)};
    return true;
}

void WebPlatform::add(const InputEvent& event) {
    pending.push_back(event);
    if (wakeUp) wakeUp();
}

void WebPlatform::addTouch(InputEvent::Kind kind, int touchId, double cssX, double cssY) {
    // Nothing of the game shows while the context is gone: a touch then would land on what is not seen.
    if (contextLost) return;
    engine::Vec2 outputPixel;
    if (!toOutputPixel(cssX, cssY, outputPixel)) return;
    add({kind, touchId, outputPixel});
}

EM_BOOL WebPlatform::onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The event lists fingers that did not change as well; queueing those would repeat old
        // positions.
        if (!point.isChanged) continue;
        const long identifier = point.identifier;
        auto known = platform->fingers.find(identifier);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (known != platform->fingers.end()) continue;
            // The smallest id no finger holds, so ids stay small however long the play.
            int id = 1;
            // With ids 1 and 3 held, 1 is taken and 2 is free, so the new finger gets 2.
            for (bool taken = true; taken; ) {
                taken = false;
                for (const auto& [browserId, engineId] : platform->fingers) taken = taken || engineId == id;
                if (taken) ++id;
            }
            const size_t before = platform->pending.size();
            platform->addTouch(InputEvent::Kind::TouchBegan, id, point.targetX, point.targetY);
            // A start in the bands leaves no entry, so that finger's later moves and its end are
            // skipped too.
            if (platform->pending.size() > before) platform->fingers[identifier] = id;
            continue;
        }
        if (known == platform->fingers.end()) continue;
        const int id = known->second;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            platform->addTouch(InputEvent::Kind::TouchMoved, id, point.targetX, point.targetY);
        } else {
            platform->addTouch(type == EMSCRIPTEN_EVENT_TOUCHEND ? InputEvent::Kind::TouchEnded
                                                                 : InputEvent::Kind::TouchCancelled,
                               id, point.targetX, point.targetY);
            // Freed after its end is queued, so a finger that reuses the id starts later in the
            // queue.
            platform->fingers.erase(known);
        }
    }
    // Handled: no scrolling, no zooming, no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL WebPlatform::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    // A move is not caused by a button, so only presses and releases are held to the main one.
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN: {
        const size_t before = platform->pending.size();
        platform->addTouch(InputEvent::Kind::TouchBegan, 0, event->targetX, event->targetY);
        // A press outside the frame starts no drag, and its moves and release are then ignored.
        platform->mouseDown = platform->pending.size() > before;
        return EM_TRUE;
    }
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (platform->mouseDown) platform->addTouch(InputEvent::Kind::TouchMoved, 0, event->targetX, event->targetY);
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (!platform->mouseDown) return EM_FALSE;
        platform->mouseDown = false;
        platform->addTouch(InputEvent::Kind::TouchEnded, 0, event->targetX, event->targetY);
        return EM_TRUE;
    default:
        return EM_FALSE;
    }
}

EM_BOOL WebPlatform::onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    const std::string key = event->key;
    if (key == "Escape" || key == "Backspace") {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !event->repeat) platform->add({InputEvent::Kind::BackKey, 0, {}});
        // Backspace would otherwise take the browser back a page, out of the game.
        return EM_TRUE;
    }
    // The keys that move and press the keyboard focus (a switch interface sends Space and Enter).
    engine::KeyCode code = engine::KeyCode::Other;
    if (key == "Tab") code = event->shiftKey ? engine::KeyCode::BackTab : engine::KeyCode::Tab;
    else if (key == "ArrowLeft") code = engine::KeyCode::Left;
    else if (key == "ArrowRight") code = engine::KeyCode::Right;
    else if (key == "ArrowUp") code = engine::KeyCode::Up;
    else if (key == "ArrowDown") code = engine::KeyCode::Down;
    else if (key == "Enter") code = engine::KeyCode::Enter;
    else if (key == " ") code = engine::KeyCode::Space;
    if (code == engine::KeyCode::Other) return EM_FALSE;
    if (!event->repeat) {
        const bool pressed = type == EMSCRIPTEN_EVENT_KEYDOWN;
        platform->add({pressed ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased, 0, {}, code});
    }
    // Tab would take the focus out of the page, Space would scroll it.
    return EM_TRUE;
}

EM_BOOL WebPlatform::onResize(int, const EmscriptenUiEvent*, void* self) {
    // The canvas is sized to the page on the next frame.
    auto* platform = static_cast<WebPlatform*>(self);
    if (platform->wakeUp) platform->wakeUp();
    return EM_FALSE;
}

EM_BOOL WebPlatform::onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    if (!event->hidden) platform->repaintRequested = true;
    platform->add(
        {event->hidden ? InputEvent::Kind::EnterBackground : InputEvent::Kind::EnterForeground, 0, {}});
    return EM_FALSE;
}

EM_BOOL WebPlatform::onContextLost(int, const void*, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    engine::Log::warning(kTag, "the browser took the WebGL context away");
    platform->contextLost = true;
    // The fingers' ends will not come while the game cannot show anything: they end here.
    for (const auto& [browserId, engineId] : platform->fingers) {
        platform->pending.push_back({InputEvent::Kind::TouchCancelled, engineId, {}});
    }
    platform->fingers.clear();
    if (platform->mouseDown) platform->pending.push_back({InputEvent::Kind::TouchCancelled, 0, {}});
    platform->mouseDown = false;
    // A loop resting on a still screen takes its next frame, where it holds the game for the new context.
    if (platform->wakeUp) platform->wakeUp();
    // Handled (the default prevented): only then does the browser give the context back.
    return EM_TRUE;
}

EM_BOOL WebPlatform::onContextRestored(int, const void*, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    engine::Log::info(kTag, "the browser gave the WebGL context back");
    platform->contextLost = false;
    platform->repaintRequested = true;
    if (platform->wakeUp) platform->wakeUp();
    return EM_TRUE;
}

}  // namespace platform
