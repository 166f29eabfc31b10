/*
 * Times the main thread's calls from a second thread. A Call stores its start time in an atomic
 * for its scope, and the loop in watch() compares it with the limits. The mutex guards only the
 * ending flag, so marking a call takes no lock.
 */
#include "platform/native/desktop/StuckCallWatch.h"

#include <utility>

namespace platform {

StuckCallWatch::StuckCallWatch(std::function<bool()> stopAsked, std::function<void(bool)> onStuck)
    : stopAsked(std::move(stopAsked)), onStuck(std::move(onStuck)) {
    // Started in the body, once every member exists, because watch() uses the mutex and the
    // callbacks.
    thread = std::thread([this] { watch(); });
}

StuckCallWatch::~StuckCallWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        ending = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

StuckCallWatch::Call::Call(StuckCallWatch* watch, bool waitsForThePlayer) : watch(watch) {
    if (!watch) return;
    // Set before the start time, so a new start is never judged by the previous call's flag.
    watch->callWaitsForThePlayer = waitsForThePlayer;
    watch->callStartedAt = Clock::now().time_since_epoch().count();
}

StuckCallWatch::Call::~Call() {
    if (watch) watch->callStartedAt = kNoCall;
}

void StuckCallWatch::watch() {
    // Ten looks a second: a stop is answered well within its limit, at no cost worth measuring.
    constexpr std::chrono::milliseconds kLookEvery{100};
    std::unique_lock<std::mutex> lock(mutex);
    while (!wake.wait_for(lock, kLookEvery, [this] { return ending; })) {
        const Clock::rep started = callStartedAt;
        if (started == kNoCall) continue;
        const auto waited = Clock::now() - Clock::time_point(Clock::duration(started));
        const bool stop = stopAsked && stopAsked();
        const bool stuck = !callWaitsForThePlayer && waited >= kLongestCall;
        if (!(stop && waited >= kLongestCallAfterStop) && !stuck) continue;
        // Unlocked so that the destructor can set ending while onStuck runs; its join still waits
        // for onStuck to return.
        lock.unlock();
        if (onStuck) onStuck(stop);
        return;  // once: what it started ends the process
    }
}

}  // namespace platform
