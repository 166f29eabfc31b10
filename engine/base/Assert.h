#pragma once

namespace engine {

/// Reports a programmer's mistake: logs "Assert failed: <message>" with the place, tells the watcher if
/// one is set, and returns so that the caller can take its safe fallback. The game carries on after an
/// assertion, by design.
void reportAssertion(const char* message, const char* expression, const char* file, int line);

/// Told of each assertion after it is logged, on the thread that made it. The test runner sets one, so
/// that an assertion no test expected fails the test instead of passing in a log nobody reads.
using AssertionWatcher = void (*)(const char* message, const char* expression, const char* file, int line);
/// Sets the watcher (nullptr: none) and returns the previous one.
AssertionWatcher setAssertionWatcher(AssertionWatcher watcher);

}  // namespace engine

/// Checks a condition that only a programming error can break. On failure it logs and goes on; follow it
/// with the safe fallback (`PAW_ASSERT(brush, "brush is null"); if (!brush) return;`).
#define PAW_ASSERT(condition, message)                                                   \
    do {                                                                                 \
        if (!(condition)) ::engine::reportAssertion((message), #condition, __FILE__, __LINE__); \
    } while (false)
