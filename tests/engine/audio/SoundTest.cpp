// Sound where the platform gave no device: the game's calls behave as with one, and nothing is heard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/base/Trace.h"
#include "engine/io/Files.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testsupport::CapturedLog;

TEST(SoundWithoutDevice, CallsStillReturnIdsAndAreTraced) {
    testsupport::TempDir root;
    std::filesystem::create_directories(root.file("sound"));
    // Never decoded without a device: their content does not matter, only that they are there.
    std::ofstream(root.file("sound/bgm.wav")) << "music";
    std::ofstream(root.file("sound/click.wav")) << "click";
    Files::getInstance().setAssetRoot(root.path());
    // With this search path the calls can use bare names, and the trace is expected to show them
    // just as they were passed.
    Files::getInstance().setSearchPaths({"sound/"});
    // Trace is a singleton, so lines captured by an earlier test would otherwise be compared as
    // well.
    Trace::getInstance().clearLines();
    Trace::getInstance().setCapture(true);

    Sound& sound = Sound::getInstance();
    sound.close();
    ASSERT_FALSE(sound.hasDevice());
    sound.playBackgroundMusic("bgm.wav", true);
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    unsigned first = sound.playEffect("click.wav", true);
    unsigned second = sound.playEffect("click.wav");
    EXPECT_NE(0u, first);
    EXPECT_EQ(first + 1, second);
    sound.stopEffect(first);
    sound.pauseAllEffects();
    {
        // The capture covers this one call. A missing file gives id 0, the value that stands for
        // no effect, and one log line with its name.
        CapturedLog log;
        EXPECT_EQ(0u, sound.playEffect("nothing_here.mp3"));
        ASSERT_EQ(1u, log.lines().size());
        EXPECT_NE(std::string::npos, log.lines()[0].find("nothing_here.mp3"));
    }
    // The ids are filled in from the values returned, because Sound is shared by the tests of a
    // process and its numbering need not start at a known value.
    auto effectLine = [](const std::string& file, bool loop, unsigned id) {
        return "{\"t\":0,\"ev\":\"effect\",\"file\":\"" + file + "\",\"loop\":" + (loop ? "true" : "false") +
               ",\"id\":" + std::to_string(id) + "}";
    };
    std::vector<std::string> expected = {
        R"({"t":0,"ev":"music","file":"bgm.wav","loop":true})",
        effectLine("click.wav", true, first),
        effectLine("click.wav", false, second),
        R"({"t":0,"ev":"effect_stop","id":)" + std::to_string(first) + "}",
        R"({"t":0,"ev":"pause","target":"effects"})",
    };
    // Whole lists are compared, so order counts and extra lines fail. The missing file and the
    // query for playing music therefore leave no trace line.
    EXPECT_EQ(expected, Trace::getInstance().lines());
    sound.close();
    // Capture is switched off and the lines dropped so that later tests find the shared Trace as
    // this one did after its own clearing.
    Trace::getInstance().setCapture(false);
    Trace::getInstance().clearLines();
}

// The silent backend's channels are never busy, so a one-shot started after a loop must not take the
// loop's channel: the loop would then be neither counted nor stoppable by its id.
TEST(SoundWithoutDevice, ALoopIsCountedUntilItsIdStopsIt) {
    testsupport::TempDir root;
    std::filesystem::create_directories(root.file("sound"));
    std::ofstream(root.file("sound/hum.wav")) << "hum";
    std::ofstream(root.file("sound/click.wav")) << "click";
    Files::getInstance().setAssetRoot(root.path());
    Files::getInstance().setSearchPaths({"sound/"});

    Sound& sound = Sound::getInstance();
    sound.close();
    // Loops and one-shots alternate: hum, click, hum, click. Each click thus has a loop started
    // before it whose channel it could wrongly take, and the count of 2 shows that neither did.
    const unsigned hum = sound.playEffect("hum.wav", true);
    sound.playEffect("click.wav");
    const unsigned secondHum = sound.playEffect("hum.wav", true);
    sound.playEffect("click.wav");
    EXPECT_EQ(2u, sound.getLoopingEffectCount()) << "one-shots are not counted and take no loop's place";
    sound.stopEffect(hum);
    EXPECT_EQ(1u, sound.getLoopingEffectCount());
    // The id is already stopped here. The count must stay at 1, since the loop still running
    // belongs to secondHum.
    sound.stopEffect(hum);
    EXPECT_EQ(1u, sound.getLoopingEffectCount()) << "a second stop of the same id stops nothing else";
    sound.stopEffect(secondHum);
    EXPECT_EQ(0u, sound.getLoopingEffectCount());
    // Started without keeping its id, so that only close() can end it.
    sound.playEffect("hum.wav", true);
    sound.close();
    EXPECT_EQ(0u, sound.getLoopingEffectCount()) << "closing stops every loop";
}
