#pragma once

#include <string>

namespace testsupport {

/// While one lives, the assertions (PAW_ASSERT) of the running test are what it checks: they are counted,
/// not failures. Without one, the test main's listener fails the test at each assertion, with its place,
/// so that a programming error that the game survives does not pass in a log nobody reads.
class ExpectedAssertions {
public:
    ExpectedAssertions();
    ~ExpectedAssertions();
    ExpectedAssertions(const ExpectedAssertions&) = delete;
    ExpectedAssertions& operator=(const ExpectedAssertions&) = delete;

    /// How many assertions were reported since it was made.
    int count() const;
    /// The message of the last one; "" when none was.
    std::string lastMessage() const;

private:
    int countBefore = 0;
};

/// Adds the listener to the test program: called once by the test main, before the tests run.
void watchAssertions();

}  // namespace testsupport
