// The main of every test program: GoogleTest's, with the listener that fails a test at an assertion it
// did not expect.
#include <gtest/gtest.h>

#include "tests/support/AssertionWatch.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::watchAssertions();
    return RUN_ALL_TESTS();
}
