/*
 * Plays small generated WAV files through the real audio device class and checks `Sound` from four
 * sides: the captured trace, the log, SDL_mixer's own channel state and, in the last test, the
 * recorded output. The fixture builds a temporary asset tree, opens the device and hands it to
 * `Sound` before capture begins. `Sound`, `Files` and `Trace` are singletons shared by the whole
 * process, so the fixture points them at its own folder and device and clears the trace before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/Files.h"
#include "platform/native/AudioDevice.h"
#include "tests/support/CapturedLog.h"

using namespace engine;
using testsupport::CapturedLog;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit PCM WAV at 22050 Hz of `samples`.
void writeWav(const fs::path& path, const std::vector<int16_t>& samples) {
    const uint32_t rate = 22050;
    // Integers are written as they lie in memory, which is the byte order WAV expects on a
    // little-endian machine.
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header make 36, plus the samples.
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, 1);  // mono
    u32(out, rate);
    // Bytes per second, then bytes per sample frame, then bits per sample: one channel of 2 bytes
    // at 22050 Hz gives 44100, 2 and 16.
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// A 440 Hz sine, `seconds` long.
void writeSineWav(const fs::path& path, double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i) {
        // The peak of 8000 stays well inside the 16-bit range of 32767, so the cast cannot
        // overflow.
        samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 22050));
    }
    writeWav(path, samples);
}

// A level rising steadily from 0 to 20000 over `seconds`: each moment of it has its own level, so a
// recording tells where in the file the music is.
void writeRampWav(const fs::path& path, double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i) {
        // Dividing by the sample count ties the level to the position: in a 3 second file, the
        // level after 0.4 s is 20000 * 0.4 / 3, about 2667.
        samples[i] = static_cast<int16_t>(20000.0 * static_cast<double>(i) / static_cast<double>(samples.size()));
    }
    writeWav(path, samples);
}

// An asset tree with a "sound/" search path, Sound playing through the device (the dummy driver) and the
// trace captured.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `mkdtemp` writes the final name over the X's, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/pawvella-sound-XXXXXX";
        root = ::mkdtemp(pattern);
        writeSineWav(root / "sound/bgm.wav", 2.0);
        writeSineWav(root / "sound/click.wav", 0.1);
        writeSineWav(root / "sound/loop.wav", 0.5);
        Files::getInstance().setAssetRoot(root.string());
        Files::getInstance().setSearchPaths({"sound/"});
        ASSERT_TRUE(device.open(true));
        Sound::getInstance().setBackend(&device);
        // Lines left by an earlier test are dropped before capture starts, so the tests can
        // compare the whole trace or its exact length.
        Trace::getInstance().clearLines();
        Trace::getInstance().setCapture(true);
    }
    void TearDown() override {
        // The device is closed before the folder goes, so that nothing is still playing from files
        // being deleted.
        device.close();
        Trace::getInstance().setCapture(false);
        Trace::getInstance().clearLines();
        fs::remove_all(root);
    }
    // Builds the exact trace line of one effect. Pitch, pan and gain are not part of it, so two
    // plays that differ only in those look the same here.
    static std::string effectLine(const std::string& file, bool loop, unsigned id) {
        return "{\"t\":0,\"ev\":\"effect\",\"file\":\"" + file + "\",\"loop\":" + (loop ? "true" : "false") +
               ",\"id\":" + std::to_string(id) + "}";
    }
    const std::vector<std::string>& trace() { return Trace::getInstance().lines(); }

    fs::path root;
    platform::AudioDevice device;
};

}  // namespace

// Makes one call of each kind and compares the whole trace, so a missing, extra or reordered line
// fails. Effect ids are handed out one after another, which is why the loop's id is the click's
// plus one.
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
    // The trace shows the volume after clamping, so 7.0 appears as 1 and is also what the getter
    // returns.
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
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // played. It starts with RIFF, so a look at the first four letters alone would not reject it.
    std::ofstream(root / "sound/broken.wav") << "RIFF this is not a wave file";
    Sound& sound = Sound::getInstance();
    sound.playBackgroundMusic("bgm.wav");
    for (const char* name : {"nothing_here.mp3", "broken.wav"}) {
        SCOPED_TRACE(name);
        CapturedLog log;
        EXPECT_EQ(0u, sound.playEffect(name, false, 1.0f, 0.0f, 1.0f));
        sound.playBackgroundMusic(name, true);
        // One line from the failed effect and one from the failed music, in that order; the count
        // is asserted first because both are indexed below.
        ASSERT_EQ(2u, log.lines().size());
        EXPECT_NE(std::string::npos, log.lines()[0].find(name)) << log.lines()[0];
        EXPECT_NE(std::string::npos, log.lines()[1].find(name)) << log.lines()[1];
    }
    // The single line is the successful start of bgm.wav before the loop.
    EXPECT_EQ(1u, trace().size()) << "failed plays are not traced";
    EXPECT_TRUE(sound.isBackgroundMusicPlaying()) << "a failed start leaves the current music playing";
    // A file that fails to load must not take a place in the effect cache.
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
// Passing -1 to `Mix_AllocateChannels` and as the volume only asks for the current value and
// changes nothing. The result is -1 when no channel plays, which no real volume can equal.
int volumeOfPlayingChannel() {
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        if (Mix_Playing(channel)) return Mix_Volume(channel, -1);
    }
    return -1;
}

// An id names one play, not the channel it ran on. If a stop went by channel alone, the second
// stop of `old` would silence the newer loop.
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
    // Two plays and three stops: the late stop of `old` is traced although it silences nothing,
    // while the stop of id 0 is not.
    EXPECT_EQ(5u, trace().size());
}

TEST_F(SoundTest, GainScalesTheEffectsVolumeAlsoForEffectsAlreadyPlaying) {
    Sound& sound = Sound::getInstance();
    sound.setEffectsVolume(0.5f);
    sound.playEffect("loop.wav", true, 1.0f, 0.0f, 0.5f);
    // The mixer's full volume is 128, so 128 * 0.5 effects volume * 0.5 gain = 32. Raising the
    // effects volume to 1 must keep the gain: 128 * 1 * 0.5 = 64.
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

// The MP3 is made on the spot from click.wav with the `lame` program, and the test is skipped
// where that is not installed.
TEST_F(SoundTest, MusicAndEffectsDecodeMp3) {
    if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "lame is not installed";
    std::string command = "lame --quiet " + (root / "sound/click.wav").string() + " " +
                          (root / "sound/click.mp3").string();
    ASSERT_EQ(0, std::system(command.c_str()));
    CapturedLog log;
    Sound& sound = Sound::getInstance();
    EXPECT_NE(0u, sound.playEffect("click.mp3"));
    sound.playBackgroundMusic("click.mp3", false);
    // One effect line and one music line: both ways of playing accepted the file.
    EXPECT_EQ(2u, trace().size());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// The music heard through SDL's disk driver: a second start of the playing tune (as the next screen asks
// for the tune the last one played) keeps it going where it was; another file starts from its beginning.
TEST_F(SoundTest, StartingThePlayingMusicAgainKeepsItGoingAnotherTuneStartsOver) {
    writeRampWav(root / "sound/ramp.wav", 3.0);
    writeRampWav(root / "sound/other_ramp.wav", 3.0);
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because the pointer from `getenv` may not survive the `setenv` calls
    // below.
    const std::string savedDriver = driver ? driver : "";
    struct Case {
        const char* second;
        bool startsOver;
    };
    for (const Case& next : {Case{"ramp.wav", false}, Case{"other_ramp.wav", true}}) {
        SCOPED_TRACE(next.second);
        const fs::path recording = root / "heard.raw";
        // SDL picks its driver when audio is opened, so the device must be closed before the
        // variables change and opened again afterwards.
        device.close();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
        ASSERT_TRUE(device.open(true));
        Sound& sound = Sound::getInstance();
        sound.setBackend(&device);
        // Full volume keeps the recorded levels on the ramp's own scale, which the limits below
        // depend on.
        sound.setBackgroundMusicVolume(1.0f);
        sound.playBackgroundMusic("ramp.wav", true);
        SDL_Delay(400);
        sound.playBackgroundMusic(next.second, true);
        SDL_Delay(400);
        // Closing ends the recording, so the file is complete before it is read.
        device.close();
        if (savedDriver.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
        }

        std::ifstream in(recording, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> heard(bytes.size() / 2);
        std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
        // The largest fall of the level below the highest it had reached: a start from the beginning.
        int highest = 0, fall = 0;
        // `highest` starts at 0, so silence before the music counts as no fall. A restart after
        // 0.4 s drops from about 2667 to 0; a tune that goes on climbs towards 5333 instead.
        for (int16_t sample : heard) {
            highest = std::max(highest, static_cast<int>(sample));
            fall = std::max(fall, highest - sample);
        }
        // 20000 * 0.3 / 3 = 2000 is the level 0.3 s into the ramp, which leaves 0.1 s of slack in
        // each 0.4 s delay. Without this check, a silent recording would have no fall and pass as
        // a tune that kept going.
        ASSERT_GT(highest, 20000 * 0.3 / 3.0) << "the music was heard";
        if (next.startsOver) {
            EXPECT_GT(fall, 20000 * 0.3 / 3.0);
        } else {
            // 200 is the rise of about 0.03 s of the ramp, far below the fall a restart causes.
            EXPECT_LT(fall, 200) << "the level rises on without a fall";
        }
        device.close();
        // Reopens on the restored driver, so the next round and `TearDown` find the device as
        // `SetUp` left it.
        ASSERT_TRUE(device.open(true));
        sound.setBackend(&device);
    }
}
