#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/events/KeyCode.h"

namespace platform {

/// One thing the player (or the device) did, as a backend reports it. Touch locations are output pixels
/// (the device pixels of what the player sees, origin top-left): the runner maps them onto the frame
/// through the letterbox it last showed the frame in, and from there into design units through the
/// engine's view, so a backend knows neither the frame nor the design.
struct InputEvent {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        BackKey,          // pressed and released
        KeyPressed,       // `key` went down (focus keys: Tab, the arrows, Enter, Space)
        KeyReleased,      // `key` came up
        EnterBackground,  // window minimised
        EnterForeground,  // window restored
        Quit,             // window closed
    };
    Kind kind = Kind::Quit;
    int touchId = 0;
    engine::Vec2 outputPixel;
    engine::KeyCode key = engine::KeyCode::Other;
};

/// What the platform offers the program's entry for the game's system functions, handed to the
/// application factory: the entry wires them into the game once (app/main.cpp). The game's own system
/// functions trace and log every call; these only do what needs the platform.
struct DeviceServices {
    std::string picturesDirectory;  // where the photo album goes; no trailing "/"
    /// The platform's own alert (desktop: a message box over the window, waiting until it is dismissed;
    /// headless: nothing). The game shows its alerts in a notice of its own, which keeps the frames
    /// coming, and uses this one only where it has no screen to show them on (a launch that failed)...
    std::function<void(const std::string& message)> showAlert;
    /// ...unless the platform sets this: a device whose own alert the player knows and that does not
    /// stop the game (a phone's) may take every alert.
    bool showAlertPreferred = false;
    /// Hands the player the photo just written at the full `path` (web: kept in the browser's album and
    /// offered as a download); nothing where the pictures folder is the album itself.
    std::function<void(const std::string& path)> keepPicture;
    /// What the player is told once a photo is saved, naming the place by this edition's word for it
    /// (English, translated by the game); empty: the game's default.
    std::string photoSavedText;
};

/// What an edition's backend gives the runner: a current GL ES 2.0 context, an output, a clock and input
/// events. Three sizes are at play, each with one name: the output (the window's drawable area, the
/// canvas's drawing buffer, the headless frame: device pixels, the backend's), the frame (what the game
/// draws into, fitted by the runner into the output at the design's shape) and the design (the area the
/// game is laid out for, given by the game). The runner letterboxes the frame into the output, draws the
/// bands, and asks the backend to show it. The native edition's backends are the desktop window
/// (platform/native/desktop/) and the headless context (platform/native/headless/), the web edition's the
/// page's canvas (platform/web/). Main-thread only.
class Platform {
public:
    virtual ~Platform() = default;

    /// Creates the GL context and makes it current. `outputWidth` x `outputHeight` pixels is the output
    /// asked for (the window's size, or the headless frame); 0 x 0 lets the backend choose (desktop: a
    /// window fitting the display at the shape of the `designWidth` x `designHeight` portrait; headless
    /// and fixed-step web: the design's size). False and a log line when no context can be had.
    virtual bool createContext(int outputWidth, int outputHeight, int designWidth, int designHeight) = 0;
    /// The output's size in device pixels, which may change as the window is resized or made full
    /// screen, or the page is turned; the runner fits its frame into it.
    virtual int getOutputWidth() const = 0;
    virtual int getOutputHeight() const = 0;

    /// Seconds on the backend's clock: wall time on the desktop, whole frames of 1/60 s headless.
    virtual double now() const = 0;
    /// Blocks until `now()` reaches `seconds` (desktop); a headless clock only moves by `advanceClock`.
    virtual void waitUntil(double seconds) = 0;
    /// Moves a fixed-step clock on by one frame; the desktop clock ignores it.
    virtual void advanceClock(double seconds) = 0;
    /// True when time moves only by whole frames (headless), so runs repeat exactly.
    virtual bool hasFixedStep() const = 0;

    /// Appends the input that arrived since the last call, in order of arrival.
    virtual void pollEvents(std::vector<InputEvent>& events) = 0;
    /// Shows the output to the player: calls `draw`, which draws it (the frame in its letterbox, the
    /// bands beside it) into the context's default framebuffer at the output's size, then shows that
    /// (desktop: swaps the window's buffers; web: the browser shows the canvas when the frame ends).
    /// Headless nobody sees it: `draw` is not called, and only the frame's drawing is finished.
    virtual void present(const std::function<void()>& draw) = 0;
    /// True once after the output lost what it showed (a window uncovered, resized or shown again), so
    /// the runner shows the last frame again although nothing in it changed. Headless: never.
    virtual bool takeRepaintRequest() { return false; }
    /// Releases the context and any window; the runner calls it after the engine's GL objects are gone.
    virtual void destroyContext() = 0;
    /// Tells the player `message` the way this platform shows alerts (desktop: a message box over the
    /// window, waiting until it is dismissed; the game asks only when it cannot show the alert itself).
    /// Headless there is nobody to tell: nothing happens (the game's system functions have logged it).
    virtual void showAlert(const std::string& message);
    /// Gives the player the photo at the full `path` where the platform's album is not a folder and
    /// needs telling; by default nothing: the photo is in the pictures folder already (the web page keeps
    /// each photo as it is written, through the file writer's keeper, so that "saved" means kept).
    virtual void keepPicture(const std::string& path);
    /// Where the display can go away or freeze under the game, the backend watches for it: a call into
    /// the window system that waits for seconds, a stop asked (`stopAsked`, polled) while one waits, or
    /// the connection to the display breaking. Then it calls `endInstead(why, exitStatus)` while the main
    /// thread is parked in the window system (on a thread of the backend's, or on the main thread inside
    /// the call), to end the game in the frame loop's place; `endInstead` ends the process and never
    /// returns. Headless there is no display and nothing is watched.
    virtual void watchDisplay(std::function<bool()> stopAsked, std::function<void(const char* why, int exitStatus)> endInstead);
    /// Where the device is held and turned (a phone or tablet in a browser), the output's size in pixels
    /// were it upright, so that a run started sideways is laid out for the way the game is held and fills
    /// the screen once turned; false where there is no such thing (a window, a headless frame).
    virtual bool uprightOutput(int& width, int& height) const;
    /// Switches between a window and the whole screen (desktop); headless there is no screen to fill.
    virtual void setFullscreen(bool on);
    /// Shows the frame statistics the stage asked for (desktop: in the window's title; headless: a log
    /// line). Called about once a second while they are switched on.
    virtual void showStatistics(const std::string& text);
};

}  // namespace platform
