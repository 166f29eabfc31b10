// The writer on the main thread, for a page without threads (the web edition).
#include "engine/io/BackgroundWriter.h"

#include <utility>

#include "engine/base/MainThreadQueue.h"
#include "engine/io/Files.h"

namespace engine {

void BackgroundWriter::enqueue(Job job) {
    jobs.push_back(std::move(job));
    // One posted task per job, as the worker posts one completion per job.
    MainThreadQueue::getInstance().post([this] { finishOldest(); });
}

void BackgroundWriter::runNow(Job& job) {
    if (job.ran) return;
    job.ran = true;
    std::vector<uint8_t> bytes;
    job.ok = makeAndWrite(job, bytes, job.placed, job.error);
    job.size = bytes.size();
    job.produce = nullptr;
    job.nextFreeName = nullptr;
}

void BackgroundWriter::finishOldest() {
    if (jobs.empty()) return;
    Job job = std::move(jobs.front());
    jobs.pop_front();
    runNow(job);
    if (job.done) job.done(job.ok, job.placed, job.size, job.error);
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
