// The writer with a thread of its own (every native build).
#include "engine/io/BackgroundWriter.h"

#include <utility>

#include "engine/base/MainThreadQueue.h"
#include "engine/io/Files.h"

namespace engine {

void BackgroundWriter::enqueue(Job job) {
    std::unique_lock<std::mutex> lock(mutex);
    jobs.push_back(std::move(job));
    if (working) return;
    working = true;
    // The previous worker has ended (it clears `working` as its last act under the lock).
    std::thread finished = std::move(worker);
    lock.unlock();
    if (finished.joinable()) finished.join();
    std::thread started([this] { work(); });
    lock.lock();
    worker = std::move(started);
}

void BackgroundWriter::work() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!jobs.empty()) {
        Job job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        std::vector<uint8_t> bytes;
        std::string placed, error;
        const bool ok = makeAndWrite(job, bytes, placed, error);
        // Their data goes here, on the worker, not with the posted completion.
        job.produce = nullptr;
        job.nextFreeName = nullptr;
        if (job.done) {
            MainThreadQueue::getInstance().post([done = std::move(job.done), ok, placed = std::move(placed),
                                                 size = bytes.size(), error = std::move(error)] {
                done(ok, placed, size, error);
            });
        }
        lock.lock();
    }
    working = false;
    idle.notify_all();
}

void BackgroundWriter::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return !working; });
    std::thread finished = std::move(worker);
    lock.unlock();
    if (finished.joinable()) finished.join();
}

bool BackgroundWriter::isBusy() const {
    std::lock_guard<std::mutex> lock(mutex);
    return working;
}

}  // namespace engine
