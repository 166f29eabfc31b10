#include "platform/native/desktop/DesktopPlatform.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "platform/runner/Letterbox.h"

namespace platform {

namespace {

// The keys that move and press the keyboard focus (a switch interface sends Space and Enter).
engine::KeyCode focusKey(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? engine::KeyCode::BackTab : engine::KeyCode::Tab;
        case SDLK_LEFT: return engine::KeyCode::Left;
        case SDLK_RIGHT: return engine::KeyCode::Right;
        case SDLK_UP: return engine::KeyCode::Up;
        case SDLK_DOWN: return engine::KeyCode::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return engine::KeyCode::Enter;
        case SDLK_SPACE: return engine::KeyCode::Space;
        default: return engine::KeyCode::Other;
    }
}

// The name the desktop entry, the metainfo and the icons are installed under.
constexpr const char* kApplicationId = "org.pawvella.Pawvella";

// The share of the display's usable area a window may take, so its frame and title bar stay visible.
constexpr float kDisplayShare = 0.9f;

// SDL falls back on drivers that show nothing when it finds no display; a player would get an invisible
// game running for ever. Only someone who names such a driver in SDL_VIDEODRIVER gets one.
bool hasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy" && !name.empty()) return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!name.empty() && asked && name == asked) return true;
    engine::Log::error("window", "no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY reaches one); "
                                 "--headless runs without one");
    return false;
}

// What ends the game when the display's connection breaks; empty when nothing watches.
std::function<void(const char*, int)>& displayLost() {
    static std::function<void(const char*, int)> handler;
    return handler;
}

pid_t displayWatcher = 0;  // the process that set the handler

// X's answer to a broken connection is a handler and then exit(), called deep inside whatever X call
// noticed: the game would end without its end, settings unflushed, a photo in flight lost.
extern "C" int onDisplayConnectionBroken(void*) {
    // A child the toolkit forked (a message box) shares the connection but not the game: it must end
    // at once, not run the game's end, nor exit(), whose clean-up waits for the sound mixer's lock that
    // a thread of the parent held at the fork.
    if (::getpid() != displayWatcher) ::_exit(1);
    if (displayLost()) displayLost()("the connection to the X display broke", 1);
    return 0;  // not reached: the handler ends the process
}

// SDL loads the X library itself, at run time, so its handler is set through the library SDL loaded
// (if it did: on Wayland there is no X connection to watch).
void watchTheDisplayConnection() {
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    displayWatcher = ::getpid();
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(x11, "XSetIOErrorHandler"))) set(onDisplayConnectionBroken);
    ::dlclose(x11);  // the library stays: SDL holds it
}

}  // namespace

DesktopPlatform::~DesktopPlatform() { destroyContext(); }

bool DesktopPlatform::createContext(int requestedWidth, int requestedHeight, int designWidth, int designHeight) {
    // The desktop matches the window to the menu entry and its icon by this class (X11) or app id (Wayland).
    setenv("SDL_VIDEO_X11_WMCLASS", kApplicationId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kApplicationId, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Pawvella");
    // A mouse click must not arrive a second time as a touch: the mouse already is touch 0.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // GLES through EGL, the same library the engine links, rather than a GLX profile.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::Log::error("window", "cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    videoInitialised = true;
    if (!hasRealDisplay()) return false;

    SDL_Rect usable{0, 0, 720, 1280};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        engine::Log::warning("window", "cannot read the display size (%s); assuming 720x1280", SDL_GetError());
    }
    const int maxWidth = static_cast<int>(static_cast<float>(usable.w) * kDisplayShare);
    const int maxHeight = static_cast<int>(static_cast<float>(usable.h) * kDisplayShare);
    int windowWidth = 0, windowHeight = 0;
    if (requestedWidth > 0 && requestedHeight > 0) {
        windowWidth = requestedWidth;
        windowHeight = requestedHeight;
        if (windowWidth > maxWidth || windowHeight > maxHeight) {
            Letterbox::fitShape(requestedWidth, requestedHeight, maxWidth, maxHeight, windowWidth, windowHeight);
        }
    } else {
        Letterbox::fitShape(designWidth, designHeight, maxWidth, maxHeight, windowWidth, windowHeight);
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    window = SDL_CreateWindow("Pawvella", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        engine::Log::error("window", "cannot create a %dx%d window: %s", windowWidth, windowHeight, SDL_GetError());
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
        engine::Log::error("window", "cannot create an OpenGL ES 2.0 context: %s", SDL_GetError());
        return false;
    }
    // The runner paces frames at the stage's interval itself.
    SDL_GL_SetSwapInterval(0);

    engine::Log::info("window", "window %dx%d points, %dx%d pixels to draw", windowWidth, windowHeight,
                      getOutputWidth(), getOutputHeight());
    return true;
}

void DesktopPlatform::destroyContext() {
    displayLost() = nullptr;
    stuckCallWatch.reset();
    if (context) {
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoInitialised = false;
    }
}

double DesktopPlatform::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void DesktopPlatform::waitUntil(double seconds) {
    const double remaining = seconds - now();
    if (remaining > 0) SDL_Delay(static_cast<Uint32>(remaining * 1000));
}

int DesktopPlatform::getOutputWidth() const {
    int width = 0, height = 0;
    if (window) SDL_GL_GetDrawableSize(window, &width, &height);
    return width;
}

int DesktopPlatform::getOutputHeight() const {
    int width = 0, height = 0;
    if (window) SDL_GL_GetDrawableSize(window, &width, &height);
    return height;
}

engine::Vec2 DesktopPlatform::windowPointToOutputPixel(int x, int y) const {
    int pointsWide = 0, pointsHigh = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    const float pixelsPerPointX = pointsWide > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(pointsWide) : 1;
    const float pixelsPerPointY = pointsHigh > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(pointsHigh) : 1;
    // The centre of the pixel under the pointer.
    return {(static_cast<float>(x) + 0.5f) * pixelsPerPointX, (static_cast<float>(y) + 0.5f) * pixelsPerPointY};
}

bool DesktopPlatform::takeRepaintRequest() {
    const bool requested = repaintRequested;
    repaintRequested = false;
    return requested;
}

void DesktopPlatform::handleWindowEvent(const SDL_WindowEvent& event, std::vector<InputEvent>& events) {
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        // Uncovered or redrawn by the window system: what it showed may be gone.
        repaintRequested = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!minimised) {
            minimised = true;
            if (touchDown) {
                touchDown = false;
                events.push_back({InputEvent::Kind::TouchCancelled, 0, {}});
            }
            events.push_back({InputEvent::Kind::EnterBackground, 0, {}});
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        repaintRequested = true;
        if (minimised) {
            minimised = false;
            events.push_back({InputEvent::Kind::EnterForeground, 0, {}});
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        engine::Log::info("window", "now %dx%d", event.data1, event.data2);
        // The bands beside the frame move even where the frame keeps its size.
        repaintRequested = true;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        events.push_back({InputEvent::Kind::Quit, 0, {}});
        break;
    default:
        break;
    }
}

void DesktopPlatform::watchDisplay(std::function<bool()> stopAsked, std::function<void(const char*, int)> endInstead) {
    displayLost() = endInstead;
    stuckCallWatch = std::make_unique<StuckCallWatch>(std::move(stopAsked), [endInstead](bool stopWasAsked) {
        if (stopWasAsked) {
            endInstead("a stop signal came while the window system was not answering", 0);
        } else {
            endInstead("the window system has not answered for seconds (the display froze or went away)", 1);
        }
    });
    watchTheDisplayConnection();
}

void DesktopPlatform::pollEvents(std::vector<InputEvent>& events) {
    const StuckCallWatch::Call call(stuckCallWatch.get());
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            events.push_back({InputEvent::Kind::Quit, 0, {}});
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window, events);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !touchDown) {
                touchDown = true;
                events.push_back({InputEvent::Kind::TouchBegan, 0, windowPointToOutputPixel(event.button.x, event.button.y)});
            }
            break;
        case SDL_MOUSEMOTION:
            if (touchDown) {
                events.push_back({InputEvent::Kind::TouchMoved, 0, windowPointToOutputPixel(event.motion.x, event.motion.y)});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && touchDown) {
                touchDown = false;
                events.push_back({InputEvent::Kind::TouchEnded, 0, windowPointToOutputPixel(event.button.x, event.button.y)});
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                setFullscreen((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0);
                break;
            }
            if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                                      event.key.keysym.sym == SDLK_AC_BACK)) {
                events.push_back({InputEvent::Kind::BackKey, 0, {}});
                break;
            }
            [[fallthrough]];
        case SDL_KEYUP: {
            // A key held down repeats: the focus moves once per press, and Space held stays one hold.
            const engine::KeyCode key = focusKey(event.key.keysym);
            if (key != engine::KeyCode::Other && !event.key.repeat) {
                const bool pressed = event.type == SDL_KEYDOWN;
                events.push_back({pressed ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased, 0, {}, key});
            }
            break;
        }
        default:
            break;
        }
    }
}

void DesktopPlatform::present(const std::function<void()>& draw) {
    if (!window) return;
    // Drawing into the window asks the window system about it, and swapping waits for it.
    const StuckCallWatch::Call call(stuckCallWatch.get());
    draw();
    SDL_GL_SwapWindow(window);
}

void DesktopPlatform::showAlert(const std::string& message) {
    // Over the game's window, so the child sees it where they are looking; without a window (launch
    // failed before one was made) SDL shows it on its own.
    const StuckCallWatch::Call call(stuckCallWatch.get(), true);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Pawvella", message.c_str(), window) != 0) {
        engine::Log::error("window", "cannot show the message box (%s): %s", SDL_GetError(), message.c_str());
    }
}

void DesktopPlatform::setFullscreen(bool on) {
    // The desktop's own resolution: no mode switch, which on some monitors takes seconds and moves windows.
    if (!window) return;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::warning("window", "cannot %s full screen: %s", on ? "go" : "leave", SDL_GetError());
        return;
    }
    engine::Log::info("window", "full screen %s", on ? "on" : "off");
}

void DesktopPlatform::showStatistics(const std::string& text) {
    if (window) SDL_SetWindowTitle(window, ("Pawvella (" + text + ")").c_str());
}

}  // namespace platform
