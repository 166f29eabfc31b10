// A whole play-through as a player hears it: the real program in real time, its sound recorded with
// SDL's disk audio driver, and the samples measured against the trace of what the game played.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/GameInstallation.h"
#include "tests/support/PlayThrough.h"
#include "tests/support/ScreenPoint.h"

namespace {

using testsupport::GameInstallation;
using testsupport::PlayThrough;
using testsupport::ScreenShape;
using testsupport::timeOf;

constexpr int kRate = 44100;  // frames a second, two channels: what the game opens the device with

bool atFullScale(int16_t sample) { return sample == INT16_MAX || sample == INT16_MIN; }

// Frames [first, last) with a sample at full scale in either channel: what the mixer had to clip.
long fullScaleFrames(const std::vector<int16_t>& samples, long first, long last) {
    const long frames = static_cast<long>(samples.size() / 2);
    long clipped = 0;
    for (long frame = std::max(first, 0L); frame < std::min(last, frames); ++frame) {
        if (atFullScale(samples[2 * frame]) || atFullScale(samples[2 * frame + 1])) ++clipped;
    }
    return clipped;
}

struct Loudness {
    double rms = 0;   // 0-1 of full scale, both channels
    double peak = 0;  // 0-1 of full scale
};

Loudness loudnessOf(const std::vector<int16_t>& samples, long first, long last) {
    Loudness measured;
    double sum = 0;
    const size_t begin = static_cast<size_t>(std::max(first, 0L)) * 2;
    const size_t end = std::min(samples.size(), static_cast<size_t>(std::max(last, 0L)) * 2);
    for (size_t i = begin; i < end; ++i) {
        const double value = samples[i] / 32768.0;
        sum += value * value;
        measured.peak = std::max(measured.peak, std::abs(value));
    }
    measured.rms = end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0;
    return measured;
}

long firstSoundingFrame(const std::vector<int16_t>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0) return static_cast<long>(i / 2);
    }
    return -1;
}

// The trace's game time and the recording's frames, lined up at the first music: the home screen starts
// it on its first frame and the device plays silence until then.
struct Timeline {
    double musicTime = 0;
    long musicFrame = 0;
    long frameAt(double t) const { return musicFrame + std::lround((t - musicTime) * kRate); }
};

std::string field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    size_t at = line.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    if (line[at] == '"') return line.substr(at + 1, line.find('"', at + 1) - at - 1);
    return line.substr(at, line.find_first_of(",}", at) - at);
}

// A looping effect from its start to its stop, in game time.
struct Hold {
    std::string file;
    double start = 0;
    double stop = 0;
};

std::vector<Hold> loopsOf(const GameInstallation& game) {
    std::vector<Hold> holds;
    std::vector<std::string> ids;
    for (const std::string& line : game.traced("effect", "\"loop\":true")) {
        holds.push_back({field(line, "file"), timeOf(line), -1});
        ids.push_back(field(line, "id"));
    }
    for (const std::string& line : game.traced("effect_stop")) {
        auto found = std::find(ids.begin(), ids.end(), field(line, "id"));
        if (found != ids.end()) holds[static_cast<size_t>(found - ids.begin())].stop = timeOf(line);
    }
    return holds;
}

}  // namespace

TEST(HeardPlayThroughTest, MusicAndEffectsLeaveHeadroomAndTheToolsAreHeardOverTheMusic) {
    GameInstallation game(PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR);
    PlayThrough road(ScreenShape(160, 240), 1);
    // A child's stroke: long enough for each tool's loop to play through its loudest part.
    road.setHoldSeconds(2.0);
    ASSERT_EQ(game.listen(road.launch() + PlayThrough::wait(2.0) + road.road() + PlayThrough::wait(1.0)), 0)
        << game.errors();
    const std::vector<int16_t> samples = game.heard();
    const std::vector<std::string> music = game.traced("music");
    ASSERT_FALSE(music.empty());
    const Timeline timeline{timeOf(music.front()), firstSoundingFrame(samples)};
    ASSERT_GE(timeline.musicFrame, 0) << "nothing was heard";

    const long frames = static_cast<long>(samples.size() / 2);
    const double seconds = static_cast<double>(frames) / kRate;
    const long clipped = fullScaleFrames(samples, 0, frames);
    const Loudness whole = loudnessOf(samples, 0, frames);
    // The home screen's music alone, before the first tap.
    const Loudness tune = loudnessOf(samples, timeline.frameAt(0.5), timeline.frameAt(2.0));
    std::printf("whole play-through: %.1f s, %ld full-scale frames (%.1f a second), peak %.3f; music alone: RMS %.3f\n",
                seconds, clipped, static_cast<double>(clipped) / seconds, whole.peak, tune.rms);
    EXPECT_EQ(clipped, 0);
    EXPECT_LT(whole.peak, 0.7) << "at least 3 dB of headroom at the loudest moment";

    const std::vector<Hold> holds = loopsOf(game);
    EXPECT_EQ(holds.size(), 6u) << "every tool but the spray has a loop";
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.file);
        const long first = timeline.frameAt(hold.start);
        const long last = timeline.frameAt(hold.stop);
        const long inHold = fullScaleFrames(samples, first, last);
        const Loudness held = loudnessOf(samples, first, last);
        std::printf("  %-22s %.2f-%.2f s: %ld full-scale frames (%.1f a second), RMS %.3f, peak %.3f\n",
                    hold.file.c_str(), hold.start, hold.stop, inHold,
                    static_cast<double>(inHold) * kRate / static_cast<double>(std::max(last - first, 1L)), held.rms,
                    held.peak);
        EXPECT_EQ(inHold, 0);
        // The tool over the spa's music (as loud as the home's): clearly heard, yet not drowning the tune.
        EXPECT_GT(held.rms, 1.4 * tune.rms);
        EXPECT_LT(held.rms, 4.0 * tune.rms);
    }
}
