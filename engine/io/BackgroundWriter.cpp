/*
 * Turns the public write calls into jobs for enqueue, and holds the step that makes and writes one
 * job's file. Each call wraps its callback in afterKeeping on the way in, so a successful write
 * passes the keeper, if one is set, before the caller hears of it. makeAndWrite touches only the
 * job and its out arguments, which lets the worker run it without holding the queue's lock.
 */
#include "engine/io/BackgroundWriter.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {

namespace {
// Allocated on first use and never freed, so it stays valid during static destruction at exit.
BackgroundWriter::Keeper& keeper() {
    static BackgroundWriter::Keeper* current = new BackgroundWriter::Keeper();
    return *current;
}
}  // namespace

void BackgroundWriter::setKeeper(Keeper newKeeper) { keeper() = std::move(newKeeper); }

BackgroundWriter::NewFileDone BackgroundWriter::afterKeeping(NewFileDone done) {
    if (!keeper()) return done;
    return [done = std::move(done)](bool ok, const std::string& path, size_t bytes, const std::string& error) mutable {
        if (!ok) {
            if (done) done(false, path, bytes, error);
            return;
        }
        // The answer may come from the browser between frames: the write ends from the frame loop,
        // as every other write does. Shared, since a std::function must be copyable.
        auto pending = std::make_shared<NewFileDone>(std::move(done));
        keeper()(path, [path, bytes, pending](bool kept, const std::string& why) {
            // A refused file is deleted so that the reported failure leaves nothing behind; if the
            // delete fails, that is only logged.
            if (!kept && std::remove(path.c_str()) != 0) {
                Log::warning("files", "cannot remove %s, which was not kept", path.c_str());
            }
            MainThreadQueue::getInstance().post([pending, path, kept, bytes, why] {
                if (*pending) (*pending)(kept, path, kept ? bytes : 0, kept ? std::string() : why);
            });
        });
    };
}

BackgroundWriter& BackgroundWriter::getInstance() {
    // Never destroyed: its thread object must not be destroyed while joinable at exit.
    static auto* writer = new BackgroundWriter();
    return *writer;
}

void BackgroundWriter::write(std::string path, std::vector<uint8_t> bytes, Done done) {
    // The bytes are moved out rather than copied, so this producer yields its content only once.
    write(std::move(path),
          [bytes = std::move(bytes)](std::vector<uint8_t>& content, std::string&) mutable {
              content = std::move(bytes);
              return true;
          },
          std::move(done));
}

void BackgroundWriter::write(std::string path, Produce produce, Done done) {
    // The null nextFreeName makes makeAndWrite replace whatever already has this path.
    enqueue(Job(std::move(path), std::move(produce), nullptr,
                afterKeeping([done = std::move(done)](bool ok, const std::string&, size_t bytes,
                                                      const std::string& error) {
                    if (done) done(ok, bytes, error);
                })));
}

void BackgroundWriter::writeNew(std::string path, Produce produce, NextFreeName nextFreeName, NewFileDone done) {
    enqueue(Job(std::move(path), std::move(produce), std::move(nextFreeName), afterKeeping(std::move(done))));
}

bool BackgroundWriter::makeAndWrite(Job& job, std::vector<uint8_t>& bytes, std::string& placed, std::string& error) {
    // When produce fails, no file is touched and placed keeps its old value.
    if (!job.produce || !job.produce(bytes, error)) return false;
    if (job.nextFreeName) {
        return writeNewFileAtomically(job.path, bytes.data(), bytes.size(), job.nextFreeName, placed, error);
    }
    placed = job.path;
    return writeFileAtomically(job.path, bytes.data(), bytes.size(), error);
}

}  // namespace engine
