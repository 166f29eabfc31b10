/*
 * Checks that a failed assertion logs and execution continues, and that trace events become exact
 * JSON lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

using namespace engine;

TEST(Assert, LogsTheMessageAndCarriesOn) {
    std::vector<std::string> lines;
    // The sink refers to a local vector, so the previous one must be put back before this function
    // ends.
    auto previous = Log::setSink([&](LogLevel level, const std::string& tag, const std::string& message) {
        if (level == LogLevel::Error) lines.push_back(tag + ": " + message);
    });
    bool carriedOn = false;
    PAW_ASSERT(1 + 1 == 3, "brush is null");
    carriedOn = true;
    Log::setSink(previous);
    EXPECT_TRUE(carriedOn);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("assert: Assert failed: brush is null", lines[0]);
}

TEST(Trace, WritesOneJsonObjectPerLineWithTheGameTime) {
    Trace& trace = Trace::getInstance();
    trace.setCapture(true);
    trace.clearLines();
    // A fixed clock makes the time in each line predictable.
    trace.setClock([] { return 1.5; });
    trace.write("effect", {{"file", "sound/dog \"bark\".mp3"}, {"loop", false}, {"id", 3}});
    trace.write("volume", {{"target", "music"}, {"value", 0.0}});
    trace.write("end");
    trace.setClock(nullptr);
    trace.setCapture(false);
    // Ending the capture keeps the lines already taken. Quotes are escaped, and 0.0 is written as
    // 0.
    ASSERT_EQ(3u, trace.lines().size());
    EXPECT_EQ(R"({"t":1.5,"ev":"effect","file":"sound/dog \"bark\".mp3","loop":false,"id":3})", trace.lines()[0]);
    EXPECT_EQ(R"({"t":1.5,"ev":"volume","target":"music","value":0})", trace.lines()[1]);
    EXPECT_EQ(R"({"t":1.5,"ev":"end"})", trace.lines()[2]);
}
