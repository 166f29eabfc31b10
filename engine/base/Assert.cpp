/*
 * Logs a failed check as an error, its expression and place at debug level, then calls the
 * watcher, held in an atomic so that setting and reading it cannot tear.
 */
#include "engine/base/Assert.h"

#include <atomic>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<AssertionWatcher> watcher{nullptr};
}

void reportAssertion(const char* message, const char* expression, const char* file, int line) {
    Log::error("assert", "Assert failed: %s", message ? message : "");
    Log::debug("assert", "  (%s) at %s:%d", expression, file, line);
    if (AssertionWatcher told = watcher.load()) told(message ? message : "", expression, file, line);
}

AssertionWatcher setAssertionWatcher(AssertionWatcher next) { return watcher.exchange(next); }

}  // namespace engine
