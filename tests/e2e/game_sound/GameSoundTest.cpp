// What the player hears: the real program in real time (an offscreen window) with SDL's disk audio
// driver, and the samples it wrote measured.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GameInstallation.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::readWholeFile;
using testsupport::shellQuoted;

constexpr double kBlockSeconds = 0.05;  // within a frame's length, at any rate the device plays

struct Block {
    int peak = 0;     // of |sample|, 0-32768
    double rms = 0;   // 0-1 of full scale
};

// The blocks of a recording of the game, stereo 16-bit at `rate` frames a second.
std::vector<Block> measureBlocks(const std::string& raw, int rate) {
    std::vector<int16_t> samples(raw.size() / 2);
    std::copy_n(raw.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    std::vector<Block> blocks;
    const size_t perBlock = static_cast<size_t>(std::max(std::lround(rate * kBlockSeconds), 1L)) * 2;
    for (size_t start = 0; start + perBlock <= samples.size(); start += perBlock) {
        Block block;
        double sum = 0;
        for (size_t i = start; i < start + perBlock; ++i) {
            const int value = samples[i];
            block.peak = std::max(block.peak, std::abs(value));
            sum += static_cast<double>(value) * value;
        }
        block.rms = std::sqrt(sum / static_cast<double>(perBlock)) / 32768.0;
        blocks.push_back(block);
    }
    return blocks;
}

// A stretch of blocks that are all exactly silent, or all not.
struct Stretch {
    bool sounding = false;
    size_t first = 0;
    size_t count = 0;
    double seconds() const { return static_cast<double>(count) * kBlockSeconds; }
};

std::vector<Stretch> splitStretches(const std::vector<Block>& blocks) {
    std::vector<Stretch> runs;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const bool sounding = blocks[i].peak > 0;
        if (runs.empty() || runs.back().sounding != sounding) runs.push_back({sounding, i, 0});
        ++runs.back().count;
    }
    return runs;
}

// The loudest `windowBlocks` blocks in a row within [first, last), by RMS.
double loudestWindow(const std::vector<Block>& blocks, size_t first, size_t last, size_t windowBlocks) {
    double loudest = 0;
    for (size_t start = first; start + windowBlocks <= last; ++start) {
        double sum = 0;
        for (size_t i = start; i < start + windowBlocks; ++i) sum += blocks[i].rms * blocks[i].rms;
        loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(windowBlocks)));
    }
    return loudest;
}

double overallRms(const std::vector<Block>& blocks, const Stretch& run) {
    double sum = 0;
    for (size_t i = run.first; i < run.first + run.count; ++i) sum += blocks[i].rms * blocks[i].rms;
    return std::sqrt(sum / static_cast<double>(run.count));
}

std::string describe(const std::vector<Stretch>& runs) {
    std::ostringstream text;
    for (const Stretch& run : runs) text << (run.sounding ? "sound " : "silence ") << run.seconds() << " s; ";
    return text.str();
}

}  // namespace

TEST(GameSoundTest, HomeMusicButtonsAndBackgroundAsHeard) {
    testsupport::TempDir dir;
    // Each phase lasts long enough to be told apart from the launch and from the next one. The sound
    // button is at (187, 80) (the album beside it), the dog above it at (280, 600); the
    // lock after a press is over by the next one.
    std::ofstream(dir.file("script.txt")) << "wait 2\n"
                                             "tap 187 80\n"  // sound off
                                             "wait 2\n"
                                             "tap 187 80\n"  // sound on
                                             "wait 2\n"
                                             "tap 280 600\n"  // the dog: its bark, and the home screen stays
                                             "wait 1.5\n"
                                             "background\n"
                                             "wait 2\n"
                                             "foreground\n"
                                             "wait 1\n";
    // A small frame keeps drawing well inside a frame's time, so the run stays in real time.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                                shellQuoted(dir.file("out.raw")) + " " + shellQuoted(PAWVELLA_PROGRAM) +
                                " --frame 160x240 --assets " + shellQuoted(PAWVELLA_ASSET_DIR) + " --data-dir " +
                                shellQuoted(dir.file("data")) + " --pictures-dir " + shellQuoted(dir.file("pictures")) +
                                " --script " + shellQuoted(dir.file("script.txt")) + " 2>" + shellQuoted(dir.file("err.txt"));
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readWholeFile(dir.file("err.txt"));

    const std::string log = readWholeFile(dir.file("err.txt"));
    const testsupport::DeviceFormat format = testsupport::deviceFormatOf(log);
    ASSERT_GT(format.rate, 0) << "the log names the device's format: " << log;
    ASSERT_EQ(format.channels, 2) << "the recording is read as stereo";
    const std::vector<Block> blocks = measureBlocks(readWholeFile(dir.file("out.raw")), format.rate);
    std::vector<Stretch> runs = splitStretches(blocks);
    // Before the home screen starts its music the device plays silence; a last block may be cut short.
    if (!runs.empty() && !runs.front().sounding) runs.erase(runs.begin());
    const std::string heard = describe(runs);
    ASSERT_EQ(runs.size(), 5u) << heard;
    const Stretch& home = runs[0];
    const Stretch& off = runs[1];
    const Stretch& on = runs[2];
    const Stretch& background = runs[3];
    const Stretch& foreground = runs[4];
    EXPECT_TRUE(home.sounding && !off.sounding && on.sounding && !background.sounding && foreground.sounding)
        << heard;
    EXPECT_GE(home.seconds(), 1.5) << heard;
    EXPECT_GE(off.seconds(), 1.5) << heard;
    EXPECT_GE(on.seconds(), 3.0) << heard;
    EXPECT_GE(background.seconds(), 1.5) << heard;
    EXPECT_GE(foreground.seconds(), 0.5) << heard;
    // The music plays about 28 dB under full scale, leaving room for the effects over it.
    EXPECT_GT(overallRms(blocks, home), 0.03) << "the home music is heard, not a murmur";
    EXPECT_GT(overallRms(blocks, on), 0.03);

    // The bark falls about two seconds into the music after sound comes back (its first
    // second also holds the sound button's own click). Over the music it is clearly louder than any
    // stretch of the music alone.
    constexpr size_t kWindow = 5;  // 0.25 s
    const size_t oneSecond = static_cast<size_t>(1.0 / kBlockSeconds);
    const double musicAlone = loudestWindow(blocks, home.first, home.first + home.count, kWindow);
    const double withEffect = loudestWindow(blocks, on.first + oneSecond, on.first + on.count, kWindow);
    EXPECT_GT(withEffect, 1.5 * musicAlone) << "music alone " << musicAlone << ", with the effect " << withEffect;
}

// --nosound is this run only: the device stays silent through the home music, and the player's own
// sound switch is still on for the next run.
TEST(GameSoundTest, NoSoundIsSilentAndLeavesTheSoundSwitchOn) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("script.txt")) << "wait 1.5\n";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                                shellQuoted(dir.file("out.raw")) + " " + shellQuoted(PAWVELLA_PROGRAM) +
                                " --nosound --frame 160x240 --assets " + shellQuoted(PAWVELLA_ASSET_DIR) +
                                " --data-dir " + shellQuoted(dir.file("data")) + " --trace " +
                                shellQuoted(dir.file("trace.jsonl")) + " --script " + shellQuoted(dir.file("script.txt")) +
                                " 2>" + shellQuoted(dir.file("err.txt"));
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readWholeFile(dir.file("err.txt"));
    const std::string trace = readWholeFile(dir.file("trace.jsonl"));
    ASSERT_NE(trace.find("play_bgm.mp3"), std::string::npos) << "the game started its music: " << trace;
    EXPECT_EQ(readWholeFile(dir.file("out.raw")).find_first_not_of('\0'), std::string::npos) << "something was heard";
    EXPECT_NE(trace.find("\"key\":\"kIs_Sound\",\"value\":true"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("\"key\":\"kIs_Sound\",\"value\":false"), std::string::npos) << trace;
    EXPECT_NE(readWholeFile(dir.file("data/settings.xml")).find("kIs_Sound"), std::string::npos);
}
