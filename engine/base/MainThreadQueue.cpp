#include "engine/base/MainThreadQueue.h"

#include <utility>

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
    // Never destroyed: a worker may still post while static objects are torn down at exit.
    static auto* queue = new MainThreadQueue();
    return *queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex);
    pending.push_back(std::move(task));
}

size_t MainThreadQueue::runPosted() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(mutex);
        tasks.swap(pending);
    }
    // Run outside the lock: a task may post, or wait for a worker that is about to post.
    for (std::function<void()>& task : tasks) task();
    return tasks.size();
}

size_t MainThreadQueue::getPendingCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return pending.size();
}

}  // namespace engine
