#include "engine/io/BackgroundWriter.h"

#include <utility>

#include "engine/base/MainThreadQueue.h"
#include "engine/io/Files.h"

namespace engine {

BackgroundWriter& BackgroundWriter::getInstance() {
    // Never destroyed: its thread object must not be destroyed while joinable at exit.
    static auto* writer = new BackgroundWriter();
    return *writer;
}

void BackgroundWriter::write(std::string path, std::vector<uint8_t> bytes, Done done) {
    std::unique_lock<std::mutex> lock(mutex);
    jobs.push_back({std::move(path), std::move(bytes), std::move(done)});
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
        std::string error;
        bool ok = writeFileAtomically(job.path, job.bytes.data(), job.bytes.size(), error);
        if (job.done) {
            MainThreadQueue::getInstance().post(
                [done = std::move(job.done), ok, error = std::move(error)] { done(ok, error); });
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
