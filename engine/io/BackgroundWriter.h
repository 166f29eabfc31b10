#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/io/Files.h"

namespace engine {

/// Makes and writes files on one worker thread, so that encoding a picture and a synced write (tens of
/// milliseconds on a phone's flash) never stall a frame. Each write goes through a temporary file and a
/// rename (writeFileAtomically): the file appears whole or not at all. Jobs run one after another in the
/// order they were queued. In the web edition (BackgroundWriterInline.cpp: a page without threads) each
/// job runs on the main thread instead, when the frame loop runs the posted work (or earlier, when someone
/// waits for it), and reports as the threaded writer does: its `done` runs from the frame loop.
class BackgroundWriter {
public:
    /// Fills `bytes` with the file's content on the worker; false with the reason in `error` when it
    /// cannot. It runs and is destroyed on the worker, so it holds plain data only, no engine objects.
    using Produce = std::function<bool(std::vector<uint8_t>& bytes, std::string& error)>;
    /// Told on the main thread once the file of `bytes` bytes is in place (ok) or the job failed and
    /// left nothing (not ok, `error` says why). It is only moved, never copied or destroyed, off the
    /// main thread, so it may hold references to engine objects.
    using Done = std::function<void(bool ok, size_t bytes, const std::string& error)>;
    /// The same for a new file, told the path it went to (the name it was given, or the free one it took).
    using NewFileDone = std::function<void(bool ok, const std::string& path, size_t bytes, const std::string& error)>;

    /// Where a file is only the player's once something outside the program holds it too (the web
    /// page's album in the browser's storage), the edition names a keeper. After each write it is asked
    /// about the file, on the main thread, and answers once, on the main thread, now or later: the
    /// write's `done` waits for that answer, and a file the keeper could not keep is removed and
    /// reported as a failed write with the keeper's reason. Files it has no business with it answers
    /// at once as kept.
    using Answer = std::function<void(bool kept, const std::string& error)>;
    using Keeper = std::function<void(const std::string& path, Answer answer)>;

    static BackgroundWriter& getInstance();

    /// The keeper of every later write, or none (the default: a file in place is kept). Main thread.
    static void setKeeper(Keeper keeper);

    /// Queues `bytes` for `path` and returns at once; `done` is posted to the main thread
    /// (MainThreadQueue) when the write has finished. Main thread.
    void write(std::string path, std::vector<uint8_t> bytes, Done done);
    /// The same with the content made on the worker first by `produce`.
    void write(std::string path, Produce produce, Done done);
    /// The same for a file that must not replace another: it takes the first free name, from `path` on,
    /// that `nextFreeName` gives (writeNewFileAtomically), and `done` is told which.
    void writeNew(std::string path, Produce produce, NextFreeName nextFreeName, NewFileDone done);
    /// Blocks until every queued write has finished; their `done` are posted, not yet run. The
    /// application's end calls it so that no file in flight is lost. Main thread.
    void waitUntilIdle();
    /// True while a write is queued or running.
    bool isBusy() const;

private:
    struct Job {
        Job(std::string path, Produce produce, NextFreeName nextFreeName, NewFileDone done)
            : path(std::move(path)), produce(std::move(produce)), nextFreeName(std::move(nextFreeName)),
              done(std::move(done)) {}
        std::string path;
        Produce produce;
        NextFreeName nextFreeName;  // empty: the file replaces what has its name
        NewFileDone done;
        // Single-threaded: whether the file is written yet, and how that went.
        bool ran = false;
        bool ok = false;
        size_t size = 0;
        std::string placed;
        std::string error;
    };

    BackgroundWriter() = default;
    // `done`, told only once the keeper (if any) has answered for the file in place, under the name
    // the file took.
    static NewFileDone afterKeeping(NewFileDone done);
    void enqueue(Job job);
    // Makes the job's content and writes it; on the worker, or on the main thread without one.
    static bool makeAndWrite(Job& job, std::vector<uint8_t>& bytes, std::string& placed, std::string& error);
    void work();
    // Single-threaded: makes and writes the job's file now, unless it was done already.
    static void runNow(Job& job);
    // Single-threaded: the posted end of the oldest job, which runs it first if nobody waited for it.
    void finishOldest();

    mutable std::mutex mutex;
    std::condition_variable idle;
    std::deque<Job> jobs;
    bool working = false;
    // Started for a burst of writes and left to end when the queue runs dry, so no thread idles
    // through the game or is still running when the process exits.
    std::thread worker;
};

}  // namespace engine
