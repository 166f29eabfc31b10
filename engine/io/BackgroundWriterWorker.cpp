// The writer with a thread of its own (every native build).
#include "engine/io/BackgroundWriter.h"

#include <utility>

#include "engine/base/MainThreadQueue.h"
#include "engine/io/Files.h"

namespace engine {

void BackgroundWriter::write(std::string path, Produce produce, Done done) {
    done = afterKeeping(path, std::move(done));
    std::unique_lock<std::mutex> lock(mutex);
    jobs.emplace_back(std::move(path), std::move(produce), std::move(done));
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
        std::string error;
        bool ok = job.produce && job.produce(bytes, error) &&
                  writeFileAtomically(job.path, bytes.data(), bytes.size(), error);
        job.produce = nullptr;  // its data goes here, on the worker, not with the posted completion
        if (job.done) {
            MainThreadQueue::getInstance().post([done = std::move(job.done), ok, size = bytes.size(),
                                                 error = std::move(error)] { done(ok, size, error); });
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
