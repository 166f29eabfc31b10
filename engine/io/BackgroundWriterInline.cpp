// The writer on the main thread, for a page without threads (the web edition).
#include "engine/io/BackgroundWriter.h"

#include <utility>

#include "engine/base/MainThreadQueue.h"
#include "engine/io/Files.h"

namespace engine {

void BackgroundWriter::write(std::string path, Produce produce, Done done) {
    done = afterKeeping(path, std::move(done));
    jobs.emplace_back(std::move(path), std::move(produce), std::move(done));
    // One posted task per job, as the worker posts one completion per job.
    MainThreadQueue::getInstance().post([this] { finishOldest(); });
}

void BackgroundWriter::runNow(Job& job) {
    if (job.ran) return;
    job.ran = true;
    std::vector<uint8_t> bytes;
    job.ok = job.produce && job.produce(bytes, job.error) &&
             writeFileAtomically(job.path, bytes.data(), bytes.size(), job.error);
    job.size = bytes.size();
    job.produce = nullptr;
}

void BackgroundWriter::finishOldest() {
    if (jobs.empty()) return;
    Job job = std::move(jobs.front());
    jobs.pop_front();
    runNow(job);
    if (job.done) job.done(job.ok, job.size, job.error);
}

void BackgroundWriter::waitUntilIdle() {
    for (Job& job : jobs) runNow(job);
}

bool BackgroundWriter::isBusy() const {
    for (const Job& job : jobs) {
        if (!job.ran) return true;
    }
    return false;
}

}  // namespace engine
