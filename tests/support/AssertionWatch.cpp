/*
 * Turns each engine assertion logged during a test into a failure of that test, unless an
 * ExpectedAssertions lives. The listener sets onAssertion as the engine's watcher for the length
 * of each test. Watcher and scopes share a running total and a count of live scopes, both under
 * one mutex.
 */
#include "tests/support/AssertionWatch.h"

#include <gtest/gtest.h>

#include <mutex>

#include "engine/base/Assert.h"

namespace testsupport {

namespace {

// Assertions may come from the file writer's thread: the state is guarded.
std::mutex guard;
int expectingScopes = 0;
int reported = 0;
std::string lastReported;

void onAssertion(const char* message, const char* expression, const char* file, int line) {
    {
        // The lock ends with this block, so the failure is reported without holding it. The total
        // rises whether or not a scope is alive.
        std::lock_guard<std::mutex> lock(guard);
        ++reported;
        lastReported = message;
        if (expectingScopes > 0) return;
    }
    ADD_FAILURE_AT(file, line) << "an assertion was logged: " << message << " (" << expression
                               << " is false); a test that means to cause it holds a testsupport::ExpectedAssertions";
}

// Watches from the start of each test (its fixture's set-up included) to its end.
class AssertionListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { engine::setAssertionWatcher(onAssertion); }
    void OnTestEnd(const ::testing::TestInfo&) override { engine::setAssertionWatcher(nullptr); }
};

}  // namespace

ExpectedAssertions::ExpectedAssertions() {
    std::lock_guard<std::mutex> lock(guard);
    ++expectingScopes;
    // The total is never reset, so a scope remembers where it began: made at 3, it counts 2 once
    // the total is 5.
    countBefore = reported;
}

ExpectedAssertions::~ExpectedAssertions() {
    std::lock_guard<std::mutex> lock(guard);
    --expectingScopes;
}

int ExpectedAssertions::count() const {
    std::lock_guard<std::mutex> lock(guard);
    return reported - countBefore;
}

std::string ExpectedAssertions::lastMessage() const {
    std::lock_guard<std::mutex> lock(guard);
    return reported > countBefore ? lastReported : "";
}

// GoogleTest's listener list takes ownership of the listener and deletes it.
void watchAssertions() { ::testing::UnitTest::GetInstance()->listeners().Append(new AssertionListener()); }

}  // namespace testsupport
