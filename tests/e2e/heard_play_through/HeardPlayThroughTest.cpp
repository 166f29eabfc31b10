// A whole play-through as a player hears it: the real program in real time, its sound recorded with
// SDL's disk audio driver, and the samples measured against the trace of what the game played and
// against the game's sound files, decoded by the same mixer.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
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

// Frames a second of the recording, two channels: what the game's log says it opened its device with.
int heardRate = 0;

long framesOf(double seconds) { return std::lround(seconds * heardRate); }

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

// Where the trace's game time falls in the recording. The game's clock runs a little behind the
// device's in a window run (each frame's wait ends a touch late; a photo's frame takes long), so the two
// are lined up again wherever a sound of the trace is found in the recording.
class Timeline {
public:
    /// The frame at game time `t`, counted on from the last place lined up at or before it.
    long frameAt(double t) const {
        auto after = std::upper_bound(anchors.begin(), anchors.end(), t,
                                      [](double time, const std::pair<double, long>& a) { return time < a.first; });
        const auto& from = after == anchors.begin() ? anchors.front() : *(after - 1);
        return from.second + framesOf(t - from.first);
    }
    /// Game time `t` was heard at `frame`; anchored in the trace's order.
    void lineUp(double t, long frame) { anchors.emplace_back(t, frame); }
    bool empty() const { return anchors.empty(); }

private:
    std::vector<std::pair<double, long>> anchors;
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

// A sound file as the game's mixer adds it into what is heard: decoded by the same mixer, in the
// device's format. Empty (and a failure) when it cannot be.
std::vector<int16_t> decoded(std::string name) {
    if (name.rfind("sound/", 0) == 0) name = name.substr(6);  // named with its folder
    static const bool mixerOpen = [] {
        // This process only decodes; the game under test has its own device.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(heardRate, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }();
    std::vector<int16_t> samples;
    EXPECT_TRUE(mixerOpen) << Mix_GetError();
    if (!mixerOpen) return samples;
    Mix_Chunk* chunk = Mix_LoadWAV((std::string(PAWVELLA_ASSET_DIR) + "/sound/" + name).c_str());
    EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
    if (!chunk) return samples;
    samples.resize(chunk->alen / 2);
    std::memcpy(samples.data(), chunk->abuf, samples.size() * 2);
    Mix_FreeChunk(chunk);
    return samples;
}

// A sound file as the file itself holds it, whatever the game's mixer makes of it: decoded by another
// decoder (sox), at the recording's rate, in two channels. Empty (and a failure) when it cannot be.
std::vector<int16_t> decodedElsewhere(const std::string& name) {
    const std::string command = "sox " + testsupport::shellQuoted(std::string(PAWVELLA_ASSET_DIR) + "/sound/" + name) +
                                " -t raw -e signed-integer -b 16 -c 2 -r " + std::to_string(heardRate) + " - 2>/dev/null";
    std::vector<int16_t> samples;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    if (!pipe) return samples;
    int16_t buffer[4096];
    for (size_t got; (got = std::fread(buffer, sizeof buffer[0], std::size(buffer), pipe)) > 0;) {
        samples.insert(samples.end(), buffer, buffer + got);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return samples;
}

// How alike the recording is to `reference` (left channels, normalised correlation, 1 = the same shape)
// over `length` frames of the reference from `referenceFrom`, the recording's copy of them starting at
// `frame`, moved by up to `slack` frames either way to find the best; and where that best lies.
struct Match {
    double score = 0;
    long frame = 0;
};

// The normalised correlation at one placing, taking every `step`-th frame.
double scoreAt(const std::vector<int16_t>& heard, const std::vector<int16_t>& reference, long referenceFrom,
               long length, long start, long step) {
    double product = 0, heardEnergy = 0, referenceEnergy = 0;
    for (long n = 0; n < length; n += step) {
        const double h = heard[static_cast<size_t>(2 * (start + n))];
        const double r = reference[static_cast<size_t>(2 * (referenceFrom + n))];
        product += h * r;
        heardEnergy += h * h;
        referenceEnergy += r * r;
    }
    return heardEnergy > 0 && referenceEnergy > 0 ? product / std::sqrt(heardEnergy * referenceEnergy) : 0;
}

Match bestMatch(const std::vector<int16_t>& heard, const std::vector<int16_t>& reference, long referenceFrom,
                long length, long frame, long slack) {
    const long heardFrames = static_cast<long>(heard.size() / 2);
    const long referenceFrames = static_cast<long>(reference.size() / 2);
    length = std::min(length, referenceFrames - referenceFrom);
    const long first = std::max(frame - slack, 0L);
    const long last = std::min(frame + slack, heardFrames - length);
    // Coarsely first, every fourth frame at every fourth placing (the sounds have little above 5 kHz),
    // then frame by frame around the best.
    constexpr long kCoarse = 4;
    Match best;
    for (long start = first; start <= last; start += kCoarse) {
        const double score = scoreAt(heard, reference, referenceFrom, length, start, kCoarse);
        if (score > best.score) best = {score, start};
    }
    const long around = best.frame;
    best = {};
    for (long start = std::max(around - kCoarse, first); start <= std::min(around + kCoarse, last); ++start) {
        const double score = scoreAt(heard, reference, referenceFrom, length, start, 1);
        if (score > best.score) best = {score, start};
    }
    return best;
}

// One play-through, recorded once for every check below: the road at a child's pace, with the taps on
// the things that answer that the road itself does not make.
class HeardPlayThroughTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game = std::make_unique<GameInstallation>(PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR);
        PlayThrough road(ScreenShape(160, 240), 1);
        // A child's stroke, long enough for each tool's loop to play through its loudest part, and a
        // moment on each new screen once its change has sounded.
        road.setHoldSeconds(1.6);
        road.setLingerSeconds(1.2);
        const ScreenShape& shape = road.shape();
        const std::string script =
            road.launch() + PlayThrough::wait(2.0) +                                           // the home tune alone
            PlayThrough::tap(shape.scene({280, 600})) + PlayThrough::wait(1.0) +  // the home dog
            road.homeToSpa() + PlayThrough::wait(0.3) + PlayThrough::tap(road.dogPoint({197, 500})) +
            PlayThrough::wait(1.0) + PlayThrough::tap(road.listReset()) + PlayThrough::wait(0.6) +
            PlayThrough::tap(road.dialogCancel()) + PlayThrough::wait(1.2) + road.groomAll() + road.spaToDress() +
            PlayThrough::tap(road.dressCategory(1)) + PlayThrough::wait(0.6) + PlayThrough::tap(road.pickerClose()) +
            PlayThrough::wait(0.6) + road.dressOneOfEach() + road.dressToShow() + road.everyBackground() +
            road.photo() + road.showToDress() + road.listToHome() + PlayThrough::wait(1.0);
        status = game->listen(script);
        samples = game->heard();
        format = testsupport::deviceFormatOf(game->errors());
        heardRate = format.rate;
        if (status == 0 && format.rate > 0 && format.channels == 2) followTheTrace();
    }
    static void TearDownTestSuite() {
        game.reset();
        samples.clear();
        found.clear();
        timeline = Timeline();
    }

    void SetUp() override {
        ASSERT_EQ(status, 0) << game->errors();
        ASSERT_GT(format.rate, 0) << "the log names the device's format: " << game->errors();
        ASSERT_EQ(format.channels, 2) << "the recording is read as stereo";
        ASSERT_FALSE(timeline.empty()) << "the home tune was not heard";
    }

    // Lines the trace up with the recording: at the home tune's first sound (the device plays silence
    // until then), then at each one-shot effect, each looked for near where the trace puts it. (A tune's
    // later starts are no place to line up: the mixer streams music, and its first round may come late.)
    static void followTheTrace() {
        const std::vector<std::string> music = game->traced("music");
        const long heardFrom = firstSoundingFrame(samples);
        if (music.empty() || heardFrom < 0) return;
        std::map<std::string, std::vector<int16_t>> sounds;
        auto soundOf = [&sounds](const std::string& file) -> const std::vector<int16_t>& {
            if (!sounds.count(file)) sounds[file] = decoded(file);
            return sounds[file];
        };
        timeline.lineUp(timeOf(music.front()), heardFrom - firstSoundingFrame(soundOf(field(music.front(), "file"))));
        for (const std::string& line : game->traced("effect", "\"loop\":false")) {
            const double t = timeOf(line);
            const std::vector<int16_t>& sound = soundOf(field(line, "file"));
            const Match match = bestMatch(samples, sound, 0, static_cast<long>(sound.size() / 2), timeline.frameAt(t),
                                          framesOf(kSlack));
            found.push_back({line, match});
            if (match.score > kHeard) timeline.lineUp(t, match.frame);
        }
    }

    // The recording's frame where the music that the trace line `music` asked for began: near where the
    // timeline puts it, found by its own shape after the first `skip` seconds (the sounds of the change).
    long musicStart(const std::string& music, const std::vector<int16_t>& tune, double skip) const {
        const long expected = timeline.frameAt(timeOf(music));
        const Match found = bestMatch(samples, tune, framesOf(skip), framesOf(0.5), expected + framesOf(skip),
                                      framesOf(0.1));
        EXPECT_GT(found.score, 0.8) << "the tune is heard from its beginning: " << music;
        return found.frame - framesOf(skip);
    }

    // A one-shot effect of the trace, and how well the recording matches it where it was looked for.
    struct Found {
        std::string line;
        Match match;
    };
    // How alike a stretch of the recording must be to a sound for it to count as heard there. Another
    // sound over it lowers the score; the music under a click or a bark leaves about 0.9.
    static constexpr double kHeard = 0.4;
    // How far from where the trace puts a sound it is looked for, in seconds: the device mixes in
    // rounds of 46 ms, so two sounds of the trace may each be heard up to a round from their places;
    // less than half the 0.27 s between two of the same sound.
    static constexpr double kSlack = 0.12;

    void checkHeadroomAndBalance() const;
    void checkPitchAndSpeed() const;
    void checkTuneGoesOn() const;
    void checkClicksAndBarks() const;

    static std::unique_ptr<GameInstallation> game;
    static int status;
    static testsupport::DeviceFormat format;
    static std::vector<int16_t> samples;
    static std::vector<Found> found;
    static Timeline timeline;
};

std::unique_ptr<GameInstallation> HeardPlayThroughTest::game;
int HeardPlayThroughTest::status = -1;
testsupport::DeviceFormat HeardPlayThroughTest::format;
std::vector<int16_t> HeardPlayThroughTest::samples;
std::vector<HeardPlayThroughTest::Found> HeardPlayThroughTest::found;
Timeline HeardPlayThroughTest::timeline;

// No sample at full scale, and room to spare; each tool clearly heard over the music, yet not drowning it.
void HeardPlayThroughTest::checkHeadroomAndBalance() const {
    const long frames = static_cast<long>(samples.size() / 2);
    const double seconds = static_cast<double>(frames) / heardRate;
    const long clipped = fullScaleFrames(samples, 0, frames);
    const Loudness whole = loudnessOf(samples, 0, frames);
    // The home screen's music alone, before the first tap.
    const Loudness tune = loudnessOf(samples, timeline.frameAt(0.5), timeline.frameAt(2.0));
    std::printf("whole play-through: %.1f s, %ld full-scale frames (%.1f a second), peak %.3f; music alone: RMS %.3f\n",
                seconds, clipped, static_cast<double>(clipped) / seconds, whole.peak, tune.rms);
    EXPECT_EQ(clipped, 0);
    EXPECT_LT(whole.peak, 0.7) << "at least 3 dB of headroom at the loudest moment";

    const std::vector<Hold> holds = loopsOf(*game);
    EXPECT_EQ(holds.size(), 6u) << "every tool but the spray has a loop";
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.file);
        const long first = timeline.frameAt(hold.start);
        const long last = timeline.frameAt(hold.stop);
        const long inHold = fullScaleFrames(samples, first, last);
        const Loudness held = loudnessOf(samples, first, last);
        std::printf("  %-22s %.2f-%.2f s: %ld full-scale frames (%.1f a second), RMS %.3f, peak %.3f\n",
                    hold.file.c_str(), hold.start, hold.stop, inHold,
                    static_cast<double>(inHold) * heardRate / static_cast<double>(std::max(last - first, 1L)), held.rms,
                    held.peak);
        EXPECT_EQ(inHold, 0);
        // The tool over the spa's music (as loud as the home's): clearly heard, yet not drowning the tune.
        EXPECT_GT(held.rms, 1.4 * tune.rms);
        EXPECT_LT(held.rms, 4.0 * tune.rms);
    }
}

// The home tune, alone before the first tap, as another decoder makes of the file at the recording's rate:
// a device opened at another rate than the mixer converts to, or a decoder that reads the file's rate or
// channels wrong, plays it faster or slower, higher or lower, and over a second and more it matches no
// longer. (The mixer's own decoding, which the other checks compare with, would share such a fault.)
void HeardPlayThroughTest::checkPitchAndSpeed() const {
    const std::vector<std::string> music = game->traced("music");
    ASSERT_FALSE(music.empty());
    const std::string file = field(music.front(), "file");
    const std::vector<int16_t> tune = decodedElsewhere(file);
    ASSERT_GT(tune.size() / 2, static_cast<size_t>(framesOf(1.6))) << file;
    const long start = timeline.frameAt(timeOf(music.front()));
    const Match heard = bestMatch(samples, tune, framesOf(0.3), framesOf(1.2), start + framesOf(0.3), framesOf(0.05));
    std::printf("%s from 0.3 s to 1.5 s against another decoder's: %.3f, %+ld frames from where it began\n",
                file.c_str(), heard.score, heard.frame - start - framesOf(0.3));
    EXPECT_GT(heard.score, 0.9);
}

// Each screen asks for its tune; where the next one asks for the tune already playing, the player hears
// it go on, not start again.
void HeardPlayThroughTest::checkTuneGoesOn() const {
    struct Change {
        const char* tune;
        const char* from;
        const char* to;
    };
    const std::vector<std::string> scenes = game->traced("scene");
    const std::vector<std::string> music = game->traced("music");
    for (const Change& change : {Change{"play_bgm.mp3", "Home", "Select"}, Change{"spa_bgm.mp3", "Spa", "Dress"}}) {
        SCOPED_TRACE(change.to);
        const std::vector<int16_t> tune = decoded(change.tune);
        ASSERT_FALSE(tune.empty());
        auto askedOn = [&](const char* screen) {
            // The music line the screen's set-up wrote: the first after the screen's scene line.
            const auto scene = std::find_if(scenes.begin(), scenes.end(), [&](const std::string& line) {
                return line.find(std::string("\"name\":\"") + screen + "\"") != std::string::npos;
            });
            EXPECT_NE(scene, scenes.end()) << screen;
            const double since = scene == scenes.end() ? 0 : timeOf(*scene);
            for (const std::string& line : music) {
                if (timeOf(line) >= since - 1e-6) return line;
            }
            return std::string();
        };
        const std::string first = askedOn(change.from);
        const std::string second = askedOn(change.to);
        ASSERT_NE(first.find(change.tune), std::string::npos) << first;
        ASSERT_NE(second.find(change.tune), std::string::npos) << "the trace still says what the screen asked for";

        // The first half second holds the sounds of the tap that made the change.
        const long start = musicStart(first, tune, 0.5);
        const long later = timeline.frameAt(timeOf(second)) + framesOf(0.7);
        // Where the tune is by then, had it gone on: it loops.
        const long tuneFrames = static_cast<long>(tune.size() / 2);
        const long window = framesOf(0.5);
        const long position = (later - start) % tuneFrames;
        ASSERT_LE(position + window, tuneFrames) << "a stretch within one round of the tune";
        const Match goesOn = bestMatch(samples, tune, position, window, later, framesOf(0.005));
        const Match startsAgain = bestMatch(samples, tune, framesOf(0.7), window, later, framesOf(0.1));
        std::printf("%s on %s: going on %.3f, starting again %.3f\n", change.tune, change.to, goesOn.score,
                    startsAgain.score);
        EXPECT_GT(goesOn.score, 0.6);
        // Unless the tune has come round to where a new start would be, the other stretch is unlike it.
        if (std::abs(position - framesOf(0.7)) > framesOf(0.3)) {
            EXPECT_LT(startsAgain.score, 0.5);
        }
    }
}

// Each click and bark the trace says the game played is in the recording at its moment: the taps on
// the dog, the category and the picker's and the dialog's buttons included, which the play-through
// makes besides the road.
void HeardPlayThroughTest::checkClicksAndBarks() const {
    size_t clicks = 0, barks = 0;
    for (const Found& effect : found) {
        const std::string file = field(effect.line, "file");
        if (file != "button_common.mp3" && file != "animal_dog4_tavo.mp3") continue;
        ++(file == "button_common.mp3" ? clicks : barks);
        std::printf("%s at %.2f s: %.3f\n", file.c_str(), timeOf(effect.line), effect.match.score);
        EXPECT_GT(effect.match.score, kHeard) << effect.line;
    }
    // Six categories opened, the picker's close, the dialog's cancel and OK; the dog on the home screen, on
    // the select screen, on the spa, and the spa's barks after each tool.
    EXPECT_EQ(clicks, 9u);
    EXPECT_GE(barks, 10u);
}

// One recording, four ways of listening to it: each run of the game in real time costs its length.
TEST_F(HeardPlayThroughTest, AWholePlayThroughAsHeard) {
    {
        SCOPED_TRACE("headroom and balance");
        checkHeadroomAndBalance();
    }
    {
        SCOPED_TRACE("pitch and speed");
        checkPitchAndSpeed();
    }
    {
        SCOPED_TRACE("the tune goes on");
        checkTuneGoesOn();
    }
    {
        SCOPED_TRACE("clicks and barks");
        checkClicksAndBarks();
    }

}

// The sounds that reward a child's choice, an item landing on the dog, stand out of the music under them:
// a recording of five items put on one after another, each alone with the tune. The recording, less the
// item's sound where it was heard, is the music that played beneath it.
TEST(RewardsAsHeard, EachItemsSoundStandsOutOfTheMusicUnderIt) {
    // dB, from 0.1 s into the sound to 0.5 s: the music steps back a round or two of the mixer after the
    // sound starts, later when the machine is busy. Unducked, the sounds' first 0.4 s sat from 2.4 dB below
    // the music to 0.6 dB above it.
    constexpr double kAboveTheMusic = 2.5;
    constexpr double kFromSeconds = 0.1, kToSeconds = 0.5;
    constexpr double kWellMatched = 0.45;
    GameInstallation game(PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR);
    PlayThrough road(ScreenShape(160, 240), 1);
    std::string script = road.launch() + road.homeToSpa() + road.spaToDress() + PlayThrough::wait(1.5);
    for (int category = 1; category <= 5; ++category) {
        script += PlayThrough::tap(road.dressCategory(category)) + PlayThrough::wait(1.0) +
                  PlayThrough::tap(road.pickerItem(category % 3 + 1)) + PlayThrough::wait(1.5);
    }
    ASSERT_EQ(game.listen(script), 0) << game.errors();
    const std::vector<int16_t> recording = game.heard();
    const testsupport::DeviceFormat format = testsupport::deviceFormatOf(game.errors());
    ASSERT_GT(format.rate, 0);
    ASSERT_EQ(format.channels, 2);
    heardRate = format.rate;

    const std::vector<std::string> effects = game.traced("effect", "\"loop\":false");
    const std::vector<std::string> music = game.traced("music");
    ASSERT_FALSE(music.empty());
    Timeline timeline;
    timeline.lineUp(timeOf(music.front()), firstSoundingFrame(recording) - firstSoundingFrame(decoded(field(music.front(), "file"))));
    int measured = 0;
    for (const std::string& line : effects) {
        // Every sound lines the trace up with the recording where it is heard, as the play-through does.
        const std::string file = field(line, "file");
        const double t = timeOf(line);
        const std::vector<int16_t> sound = decoded(file);
        const Match match = bestMatch(recording, sound, 0, static_cast<long>(sound.size() / 2), timeline.frameAt(t),
                                      framesOf(0.12));
        if (match.score > 0.4) timeline.lineUp(t, match.frame);
        if (file.rfind("select_filtericon", 0) != 0 || file == "select_filtericon1.mp3" || file == "select_filtericon8.mp3") {
            continue;
        }
        // The twinkle that starts with it is part of the reward; another sound within half a second (the
        // dog barks by itself) would count as music.
        std::vector<std::string> together;
        bool alone = true;
        for (const std::string& other : effects) {
            if (other == line) continue;
            if (std::abs(timeOf(other) - t) < 1e-6) {
                together.push_back(other);
            } else if (std::abs(timeOf(other) - t) < 0.5) {
                alone = false;
            }
        }
        if (!alone) continue;
        const long length = std::min<long>(framesOf(kToSeconds), static_cast<long>(sound.size() / 2));
        std::vector<double> under(static_cast<size_t>(2 * length), 0.0);
        for (long i = 0; i < 2 * length && static_cast<size_t>(2 * match.frame + i) < recording.size(); ++i) {
            under[static_cast<size_t>(i)] = (recording[static_cast<size_t>(2 * match.frame + i)] -
                                             sound[static_cast<size_t>(i)]) / 32768.0;
        }
        for (const std::string& other : together) {
            const std::vector<int16_t> its = decoded(field(other, "file"));
            const Match at = bestMatch(recording, its, 0, static_cast<long>(its.size() / 2), match.frame, framesOf(0.05));
            for (long i = 0; i < 2 * length; ++i) {
                const long j = 2 * (match.frame - at.frame) + i;
                if (j >= 0 && static_cast<size_t>(j) < its.size()) under[static_cast<size_t>(i)] -= its[static_cast<size_t>(j)] / 32768.0;
            }
        }
        double effectEnergy = 0, musicEnergy = 0;
        for (long i = 2 * framesOf(kFromSeconds); i < 2 * length; ++i) {
            const double mine = sound[static_cast<size_t>(i)] / 32768.0;
            effectEnergy += mine * mine;
            musicEnergy += under[static_cast<size_t>(i)] * under[static_cast<size_t>(i)];
        }
        const double above = 10 * std::log10(effectEnergy / std::max(musicEnergy, 1e-12));
        std::printf("%s at %.2f s: matched %.3f, %.1f dB above the music under it\n", file.c_str(), t, match.score, above);
        EXPECT_GT(match.score, 0.3) << line;
        // Only where the recording is lined up with the sound well enough to take the sound out of it: a
        // quiet pick under a twinkle 5 dB louder (the toys') matches at 0.40, and what is left after the
        // subtraction is still mostly the sound itself, not the music.
        if (match.score < kWellMatched) continue;
        EXPECT_GT(above, kAboveTheMusic) << line;
        ++measured;
    }
    EXPECT_GE(measured, 3) << "items put on with nothing else sounding";
}

}  // namespace
