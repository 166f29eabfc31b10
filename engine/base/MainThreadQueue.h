#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// The one way another thread hands work back to the engine's main thread. Any thread may post; the
/// stage runs what was posted at the start of every frame (stopped or not), in the order of posting,
/// and once more when the application ends. Everything else in the engine stays main-thread only.
class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    /// Queues `task` to run on the main thread. Safe from any thread.
    void post(std::function<void()> task);
    /// Runs the tasks posted before this call, in order; a task posted while they run waits for the
    /// next call, so a task that posts again cannot hold up a frame. Returns how many ran. Main thread.
    size_t runPosted();
    /// How many tasks wait. Safe from any thread.
    size_t getPendingCount() const;

private:
    MainThreadQueue() = default;

    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

}  // namespace engine
