#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

/// Watches the main thread's calls into the window system from a thread of its own. A display server
/// that froze or went away can keep such a call (swapping buffers, reading events) waiting for ever, and
/// the game with it, deaf to a stop signal too. When a call has waited kLongestCall, or a stop was asked
/// while one waited kLongestCallAfterStop, `onStuck` runs on the watch's thread (once) with the main
/// thread still parked in the call. Created and ended on the main thread.
class StuckCallWatch {
public:
    /// Long enough for any frame a working display takes (a resize, a slow compositor), short enough
    /// that a frozen game ends before a parent reaches for the power button.
    static constexpr std::chrono::milliseconds kLongestCall{5000};
    /// A stop (`timeout`, a service manager) is answered within a second even then.
    static constexpr std::chrono::milliseconds kLongestCallAfterStop{1000};

    /// `stopAsked` is polled on the watch's thread; `onStuck(stopAsked)` says which limit was passed.
    StuckCallWatch(std::function<bool()> stopAsked, std::function<void(bool stopAsked)> onStuck);
    ~StuckCallWatch();
    StuckCallWatch(const StuckCallWatch&) = delete;
    StuckCallWatch& operator=(const StuckCallWatch&) = delete;

    /// Marks a call for its scope. One that waits for the player (a message box) is never taken for a
    /// frozen display, only a stop asked meanwhile ends it.
    class Call {
    public:
        explicit Call(StuckCallWatch* watch, bool waitsForThePlayer = false);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        StuckCallWatch* watch;
    };

private:
    using Clock = std::chrono::steady_clock;
    void watch();

    std::function<bool()> stopAsked;
    std::function<void(bool)> onStuck;
    // When the call under way began (Clock ticks), or kNoCall.
    static constexpr Clock::rep kNoCall = -1;
    std::atomic<Clock::rep> callStartedAt{kNoCall};
    std::atomic<bool> callWaitsForThePlayer{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool ending = false;
    std::thread thread;
};

}  // namespace platform
