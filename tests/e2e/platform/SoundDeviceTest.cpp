#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/Files.h"
#include "platform/AudioDevice.h"
#include "tests/support/CapturedLog.h"

using namespace engine;
using testsupport::CapturedLog;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit PCM WAV of a 440 Hz sine, `seconds` long.
void writeSineWav(const fs::path& path, double seconds) {
    const uint32_t rate = 22050;
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    }
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, 1);  // mono
    u32(out, rate);
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// An asset tree with a "sound/" search path, Sound playing through the device (the dummy driver) and the
// trace captured.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/pawvella-sound-XXXXXX";
        root = ::mkdtemp(pattern);
        writeSineWav(root / "sound/bgm.wav", 2.0);
        writeSineWav(root / "sound/click.wav", 0.1);
        writeSineWav(root / "sound/loop.wav", 0.5);
        Files::getInstance().setAssetRoot(root.string());
        Files::getInstance().setSearchPaths({"sound/"});
        ASSERT_TRUE(device.open(true));
        Sound::getInstance().setBackend(&device);
        Trace::getInstance().clearLines();
        Trace::getInstance().setCapture(true);
    }
    void TearDown() override {
        device.close();
        Trace::getInstance().setCapture(false);
        Trace::getInstance().clearLines();
        fs::remove_all(root);
    }
    static std::string effectLine(const std::string& file, bool loop, unsigned id) {
        return "{\"t\":0,\"ev\":\"effect\",\"file\":\"" + file + "\",\"loop\":" + (loop ? "true" : "false") +
               ",\"id\":" + std::to_string(id) + "}";
    }
    const std::vector<std::string>& trace() { return Trace::getInstance().lines(); }

    fs::path root;
    platform::AudioDevice device;
};

}  // namespace

TEST_F(SoundTest, TraceShowsMusicEffectsVolumesPauseAndResume) {
    Sound& sound = Sound::getInstance();
    sound.playBackgroundMusic("bgm.wav", true);
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    unsigned click = sound.playEffect("click.wav", false, 1.0f, 0.0f, 1.0f);
    unsigned loop = sound.playEffect("loop.wav", true, 1.0f, -0.5f, 0.5f);
    EXPECT_NE(0u, click);
    EXPECT_EQ(click + 1, loop);
    sound.stopEffect(loop);
    sound.setBackgroundMusicVolume(0.0f);
    sound.setEffectsVolume(0.3f);
    sound.setEffectsVolume(7.0f);  // clamped
    sound.pauseBackgroundMusic();
    sound.pauseAllEffects();
    sound.resumeBackgroundMusic();
    sound.resumeAllEffects();
    sound.playBackgroundMusic("bgm.wav", false);

    std::vector<std::string> expected = {
        R"({"t":0,"ev":"music","file":"bgm.wav","loop":true})",
        effectLine("click.wav", false, click),
        effectLine("loop.wav", true, loop),
        R"({"t":0,"ev":"effect_stop","id":)" + std::to_string(loop) + "}",
        R"({"t":0,"ev":"volume","target":"music","value":0})",
        R"({"t":0,"ev":"volume","target":"effects","value":0.3})",
        R"({"t":0,"ev":"volume","target":"effects","value":1})",
        R"({"t":0,"ev":"pause","target":"music"})",
        R"({"t":0,"ev":"pause","target":"effects"})",
        R"({"t":0,"ev":"resume","target":"music"})",
        R"({"t":0,"ev":"resume","target":"effects"})",
        R"({"t":0,"ev":"music","file":"bgm.wav","loop":false})",
    };
    EXPECT_EQ(expected, trace());
    EXPECT_FLOAT_EQ(1.0f, sound.getEffectsVolume());

    sound.stopBackgroundMusic();
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    EXPECT_EQ(expected.size(), trace().size()) << "stopping the music is not traced";
}

TEST_F(SoundTest, MissingOrBrokenFilesAreLoggedByNameAndGiveIdZero) {
    std::ofstream(root / "sound/broken.wav") << "RIFF this is not a wave file";
    Sound& sound = Sound::getInstance();
    sound.playBackgroundMusic("bgm.wav");
    for (const char* name : {"nothing_here.mp3", "broken.wav"}) {
        SCOPED_TRACE(name);
        CapturedLog log;
        EXPECT_EQ(0u, sound.playEffect(name, false, 1.0f, 0.0f, 1.0f));
        sound.playBackgroundMusic(name, true);
        ASSERT_EQ(2u, log.lines().size());
        EXPECT_NE(std::string::npos, log.lines()[0].find(name)) << log.lines()[0];
        EXPECT_NE(std::string::npos, log.lines()[1].find(name)) << log.lines()[1];
    }
    EXPECT_EQ(1u, trace().size()) << "failed plays are not traced";
    EXPECT_TRUE(sound.isBackgroundMusicPlaying()) << "a failed start leaves the current music playing";
    EXPECT_EQ(0u, sound.getCachedEffectCount());
}

TEST_F(SoundTest, AnEffectIsDecodedOnceAndReused) {
    Sound& sound = Sound::getInstance();
    unsigned first = sound.playEffect("click.wav");
    unsigned second = sound.playEffect("click.wav");
    EXPECT_NE(0u, first);
    EXPECT_EQ(first + 1, second);
    EXPECT_EQ(1u, sound.getCachedEffectCount());

    // Gone from disk, still playable: the third play never goes back to the file.
    fs::remove(root / "sound/click.wav");
    CapturedLog log;
    EXPECT_EQ(second + 1, sound.playEffect("click.wav"));
    EXPECT_TRUE(log.lines().empty());
}

// The mixer's own view of the channels: how many play, and the volume (0-128) of the first that does.
int playingChannels() { return Mix_Playing(-1); }
int volumeOfPlayingChannel() {
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        if (Mix_Playing(channel)) return Mix_Volume(channel, -1);
    }
    return -1;
}

TEST_F(SoundTest, StoppingAnOldIdLeavesANewerEffectOnItsChannelAlone) {
    Sound& sound = Sound::getInstance();
    unsigned old = sound.playEffect("loop.wav", true);
    sound.stopEffect(old);
    EXPECT_EQ(0, playingChannels());
    unsigned looping = sound.playEffect("loop.wav", true);  // takes the channel `old` left
    sound.stopEffect(old);
    sound.stopEffect(0);  // "no effect": ignored, not traced
    EXPECT_EQ(1, playingChannels());
    sound.stopEffect(looping);
    EXPECT_EQ(0, playingChannels());
    EXPECT_EQ(5u, trace().size());
}

TEST_F(SoundTest, GainScalesTheEffectsVolumeAlsoForEffectsAlreadyPlaying) {
    Sound& sound = Sound::getInstance();
    sound.setEffectsVolume(0.5f);
    sound.playEffect("loop.wav", true, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(32, volumeOfPlayingChannel());
    sound.setEffectsVolume(1.0f);
    EXPECT_EQ(64, volumeOfPlayingChannel());
    // The mixer marks a paused channel with the millisecond clock, so a pause in SDL's very first
    // millisecond would read as "not paused"; the game never pauses that early, a lone test can.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    sound.pauseAllEffects();
    EXPECT_EQ(1, Mix_Paused(-1));
    sound.resumeAllEffects();
    EXPECT_EQ(0, Mix_Paused(-1));
}

TEST_F(SoundTest, MusicAndEffectsDecodeMp3) {
    if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
    std::string command = "lame --quiet " + (root / "sound/click.wav").string() + " " +
                          (root / "sound/click.mp3").string();
    ASSERT_EQ(0, std::system(command.c_str()));
    CapturedLog log;
    Sound& sound = Sound::getInstance();
    EXPECT_NE(0u, sound.playEffect("click.mp3"));
    sound.playBackgroundMusic("click.mp3", false);
    EXPECT_EQ(2u, trace().size());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}
