/*
 * Checks assertions and the trace by what they leave behind: log lines caught by a sink put in for
 * the test, and trace lines held in memory or written to a file. Log and Trace are shared by the
 * whole process, so a test that swaps the sink, the clock or the capture puts it back before it
 * looks at what was gathered.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "tests/support/AssertionWatch.h"
#include "tests/support/FileSizeLimit.h"

using namespace engine;

TEST(Assert, LogsTheMessageAndCarriesOn) {
    std::vector<std::string> lines;
    auto previous = Log::setSink([&](LogLevel level, const std::string& tag, const std::string& message) {
        if (level == LogLevel::Error) lines.push_back(tag + ": " + message);
    });
    bool carriedOn = false;
    testsupport::ExpectedAssertions expected;
    PAW_ASSERT(1 + 1 == 3, "brush is null");
    carriedOn = true;
    // The sink refers to the local lines, so the earlier one has to be back before the test
    // returns.
    Log::setSink(previous);
    EXPECT_TRUE(carriedOn);
    EXPECT_EQ(expected.count(), 1);
    EXPECT_EQ(expected.lastMessage(), "brush is null");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("assert: Assert failed: brush is null", lines[0]);
}

// The test main's watch: an assertion a test does not expect fails it, at the assertion's place; one it
// expects is counted instead, and only while the test holds the expectation.
TEST(Assert, OneTheTestDoesNotExpectFailsIt) {
    EXPECT_NONFATAL_FAILURE(PAW_ASSERT(1 + 1 == 3, "brush is null"), "an assertion was logged: brush is null");
    {
        testsupport::ExpectedAssertions expected;
        PAW_ASSERT(1 + 1 == 3, "brush is null");
        EXPECT_EQ(expected.count(), 1);
    }
    // The expectation ended with its block, so a failed assertion counts against the test again.
    EXPECT_NONFATAL_FAILURE(PAW_ASSERT(1 + 1 == 3, "again"), "an assertion was logged: again");
}

TEST(Trace, WritesOneJsonObjectPerLineWithTheGameTime) {
    Trace& trace = Trace::getInstance();
    trace.setCapture(true);
    trace.clearLines();
    // A fixed time lets the lines be compared whole.
    trace.setClock([] { return 1.5; });
    trace.write("effect", {{"file", "sound/dog \"bark\".mp3"}, {"loop", false}, {"id", 3}});
    trace.write("volume", {{"target", "music"}, {"value", 0.0}});
    trace.write("end");
    trace.setClock(nullptr);
    trace.setCapture(false);
    ASSERT_EQ(3u, trace.lines().size());
    EXPECT_EQ(R"({"t":1.5,"ev":"effect","file":"sound/dog \"bark\".mp3","loop":false,"id":3})", trace.lines()[0]);
    EXPECT_EQ(R"({"t":1.5,"ev":"volume","target":"music","value":0})", trace.lines()[1]);
    EXPECT_EQ(R"({"t":1.5,"ev":"end"})", trace.lines()[2]);
}

TEST(Trace, ALineThatCannotBeWrittenIsLoggedOnceAndEndsTheFile) {
    char path[] = "/tmp/pawvella-trace-XXXXXX";
    const int made = ::mkstemp(path);
    ASSERT_GE(made, 0);
    ::close(made);
    std::vector<std::string> errors;
    auto previous = Log::setSink([&](LogLevel level, const std::string& tag, const std::string& message) {
        if (level == LogLevel::Error) errors.push_back(tag + ": " + message);
    });
    Trace& trace = Trace::getInstance();
    ASSERT_TRUE(trace.open(path));
    {
        testsupport::FileSizeLimit full(100);  // bytes: a line or two, as on a disk that fills up
        // Each line takes more than 40 bytes, so the limit is passed by the third at the latest
        // and the rest meet a trace that has already failed.
        for (int line = 0; line < 10; ++line) trace.write("effect", {{"file", "sound/button_common2.mp3"}});
    }
    trace.write("end");
    trace.close();
    Log::setSink(previous);
    ::unlink(path);
    // The later lines, the "end" and the close add no error of their own, though the limit is
    // lifted by then.
    ASSERT_EQ(errors.size(), 1u);
    // A find from the end that starts at 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind(std::string("trace: cannot write ") + path + ": File too large", 0), 0u) << errors[0];
    EXPECT_FALSE(trace.isActive());
}
