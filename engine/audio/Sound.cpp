/*
 * Plays one music track and many effects through a replaceable backend, with a silent one standing
 * in when no other is set. A sound's name is resolved to a path, the file is checked and loaded as
 * a clip, and the clip is started; effects are cached by name and tracked in a table with one
 * entry per backend channel. That table gives effect ids their meaning and also marks the effects
 * that lower the music. update() moves the `duck` factor frame by frame, and the music volume sent
 * to the backend is the chosen volume times that factor.
 */
#include "engine/audio/Sound.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/Mp3Check.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/Files.h"

namespace engine {

namespace {

constexpr const char* kTag = "sound";
constexpr int kInitialChannels = 16;  // effects at once before the backend is asked for more
constexpr int kMaxChannels = 256;

float clampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// A float volume such as 0.3f widened to double reads 0.30000001192092896; six digits keep the trace
// as the caller wrote it.
double forTrace(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return std::strtod(text, nullptr);
}

Trace::Field targetField(bool music) { return {"target", music ? "music" : "effects"}; }

// The mixer takes a damaged MP3 without a word and plays what it can of it, and the silent backend reads
// nothing at all; so the game's sounds are checked here, whichever backend plays them.
bool checkSoundFile(const std::string& path, std::string& why) {
    const size_t dot = path.find_last_of('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    // Lower case lets "A.MP3" be checked too. The cast matters because tolower() is undefined for
    // negative char values.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".mp3") return true;
    auto bytes = Files::getDataFromFullPath(path);
    if (!bytes) {
        why = "it cannot be read";
        return false;
    }
    return checkMp3Frames(bytes->data(), bytes->size(), why);
}

// Where no device can be had: accepts every call and plays nothing. Files are not decoded (the caller
// has found them already), and music started never ends, as a game that cannot hear it would assume.
class SilentBackend : public AudioBackend {
public:
    // An empty clip rather than nullptr, since callers take nullptr for a failed load.
    std::unique_ptr<Clip> loadMusic(const std::string&, std::string&) override { return std::make_unique<Clip>(); }
    std::unique_ptr<Clip> loadEffect(const std::string&, std::string&) override { return std::make_unique<Clip>(); }
    bool playMusic(Clip&, bool, std::string&) override { return true; }
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() const override { return true; }
    void setMusicVolume(float) override {}
    int allocateChannels(int count) override { return count; }
    // One-shots therefore share the first channel not held by a loop, and an effect marked to duck
    // the music loses its mark at the next update().
    bool isChannelBusy(int) const override { return false; }
    bool playOnChannel(int, Clip&, bool, std::string&) override { return true; }
    void stopChannel(int) override {}
    void stopAllChannels() override {}
    void setChannelVolume(int, float) override {}
    void setChannelPan(int, float) override {}
    void pauseAllChannels() override {}
    void resumeAllChannels() override {}
};

AudioBackend& silentBackend() {
    static SilentBackend silent;
    return silent;
}

}  // namespace

Sound& Sound::getInstance() {
    static Sound sound;
    return sound;
}

// Calling silentBackend() here completes that static before this object, so it is destroyed later
// and the destructor can still fall back on it.
Sound::Sound() : backend(&silentBackend()) {
    channels.assign(static_cast<size_t>(backend->allocateChannels(kInitialChannels)), ChannelState{});
}

Sound::~Sound() { close(); }

bool Sound::hasDevice() const { return backend != &silentBackend(); }

// The old backend is still called and its clips are released here, so it must stay alive until
// this returns. Passing nullptr selects the silent backend.
void Sound::setBackend(AudioBackend* next) {
    backend->stopAllChannels();
    backend->stopMusic();
    // The decoded sounds belong to the backend that made them.
    music.reset();
    musicPath.clear();
    musicStarted = false;
    effectCache.clear();
    backend = next ? next : &silentBackend();
    // Fresh entries forget the effects of the old backend. The id counter runs on, so an id from
    // before the switch does not match a new effect.
    channels.assign(static_cast<size_t>(backend->allocateChannels(kInitialChannels)), ChannelState{});
    // A new backend does not know the current volume. Effects need no such call, as each gets its
    // volume when played.
    backend->setMusicVolume(musicVolume * duck);
}

void Sound::close() { setBackend(nullptr); }

void Sound::playBackgroundMusic(const std::string& name, bool loop) {
    std::string path = Files::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        Log::error(kTag, "cannot find the music %s", name.c_str());
        return;
    }
    // The same track with the same loop setting plays on instead of starting over; the request is
    // traced all the same.
    if (path == musicPath && loop == musicLoops && isBackgroundMusicPlaying()) {
        Trace::getInstance().write("music", {{"file", name}, {"loop", loop}});
        return;
    }
    std::string error;
    std::unique_ptr<AudioBackend::Clip> loaded;
    // When the check fails, `loaded` stays null and `error` holds its reason, so the branch below
    // reports both kinds of failure.
    if (checkSoundFile(path, error)) loaded = backend->loadMusic(path, error);
    if (!loaded) {
        Log::error(kTag, "cannot decode the music %s: %s", name.c_str(), error.c_str());
        return;
    }
    // Reached only once the new track is loaded, so a missing or damaged file leaves the current
    // music playing. Stopping comes before the assignment, which destroys the clip the backend was
    // playing.
    backend->stopMusic();
    music = std::move(loaded);
    musicPath = path;
    musicLoops = loop;
    // Set before the start, so a track that begins while the music is ducked does not open at full
    // volume.
    backend->setMusicVolume(musicVolume * duck);
    if (!backend->playMusic(*music, loop, error)) {
        Log::warning(kTag, "cannot start the music %s: %s", name.c_str(), error.c_str());
    }
    musicStarted = true;
    Trace::getInstance().write("music", {{"file", name}, {"loop", loop}});
}

void Sound::stopBackgroundMusic() {
    backend->stopMusic();
    music.reset();
    musicPath.clear();
    musicStarted = false;
}

void Sound::pauseBackgroundMusic() {
    backend->pauseMusic();
    Trace::getInstance().write("pause", {targetField(true)});
}

void Sound::resumeBackgroundMusic() {
    backend->resumeMusic();
    Trace::getInstance().write("resume", {targetField(true)});
}

// The backend's answer alone is not enough: the silent one reports music even when none was
// started.
bool Sound::isBackgroundMusicPlaying() const { return musicStarted && backend->isMusicPlaying(); }

void Sound::setBackgroundMusicVolume(float volume) {
    // Kept without the duck factor, so the chosen level comes back unchanged after ducking.
    musicVolume = clampUnit(volume);
    backend->setMusicVolume(musicVolume * duck);
    Trace::getInstance().write("volume", {targetField(true), {"value", forTrace(musicVolume)}});
}

// The returned clip belongs to the cache and is valid until the backend is replaced. Failures are
// not cached: each new request tries the file again and logs again.
AudioBackend::Clip* Sound::findOrLoadEffect(const std::string& name) {
    auto cached = effectCache.find(name);
    if (cached != effectCache.end()) return cached->second.get();
    std::string path = Files::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        Log::error(kTag, "cannot find the effect %s", name.c_str());
        return nullptr;
    }
    std::string error;
    std::unique_ptr<AudioBackend::Clip> clip;
    if (checkSoundFile(path, error)) clip = backend->loadEffect(path, error);  // WAV, MP3 and OGG alike, by content
    if (!clip) {
        Log::error(kTag, "cannot decode the effect %s: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    return effectCache.emplace(name, std::move(clip)).first->second.get();
}

// Gives the lowest usable channel, asking the backend for more when none is free, or -1 when it
// cannot have one.
int Sound::findFreeChannel() {
    for (size_t channel = 0; channel < channels.size(); ++channel) {
        // A loop keeps its channel until it is stopped, also on the silent backend, whose channels are
        // never busy: its id must still find it there.
        const ChannelState& state = channels[channel];
        if (state.loop && state.effectId != 0) continue;
        if (!backend->isChannelBusy(static_cast<int>(channel))) return static_cast<int>(channel);
    }
    if (channels.size() >= static_cast<size_t>(kMaxChannels)) return -1;
    int first = static_cast<int>(channels.size());
    // Doubling from 16 gives 32, 64, 128 and 256, where the limit above ends it. Growing keeps the
    // existing entries, and the first new channel has the old count as its number: 16 after the
    // first growth.
    channels.resize(static_cast<size_t>(backend->allocateChannels(std::max(first * 2, kInitialChannels))));
    return static_cast<int>(channels.size()) > first ? first : -1;
}

// An effects volume of 0.5 and a gain of 0.8 give the channel 0.4. The gain must be in the table
// before this is called.
void Sound::applyChannelVolume(int channel) {
    backend->setChannelVolume(channel, effectsVolume * channels[static_cast<size_t>(channel)].gain);
}

unsigned Sound::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    if (pitch != 1.0f) {
        static bool told = false;
        if (!told) Log::warning(kTag, "pitch %g is not supported; effects play at pitch 1.0", pitch);
        told = true;
    }
    AudioBackend::Clip* clip = findOrLoadEffect(name);
    if (!clip) return 0;
    // The id is taken before a channel is sought, so an effect that finds none still returns an id
    // and is traced. The 0 above is for a clip that could not be loaded.
    unsigned id = nextEffectId++;
    int channel = findFreeChannel();
    if (channel < 0) {
        Log::warning(kTag, "all %d channels are busy; the effect %s is not heard", kMaxChannels, name.c_str());
    } else {
        ChannelState& state = channels[static_cast<size_t>(channel)];
        // Replaces the id of the effect that used this channel before, so a late stopEffect() with
        // the old id cannot cut off the new sound.
        state.effectId = id;
        state.gain = clampUnit(gain);
        state.loop = loop;
        // Cleared because a reused channel may still carry the mark of an earlier effect.
        state.ducksMusic = false;
        applyChannelVolume(channel);
        backend->setChannelPan(channel, std::clamp(pan, -1.0f, 1.0f));  // centre also clears an earlier effect's pan
        std::string error;
        if (!backend->playOnChannel(channel, *clip, loop, error)) {
            Log::warning(kTag, "cannot start the effect %s: %s", name.c_str(), error.c_str());
            // A loop that never started must not hold its channel, which findFreeChannel() would
            // otherwise pass over.
            state.loop = false;
        }
    }
    Trace::getInstance().write("effect", {{"file", name}, {"loop", loop}, {"id", static_cast<long long>(id)}});
    return id;
}

void Sound::stopEffect(unsigned id) {
    // 0 marks entries without an effect, so it would match every unused channel.
    if (id == 0) return;
    for (size_t channel = 0; channel < channels.size(); ++channel) {
        if (channels[channel].effectId == id) {
            backend->stopChannel(static_cast<int>(channel));
            // Also frees a channel held by a loop, as findFreeChannel() passes over loops only
            // while their id is not 0.
            channels[channel].effectId = 0;
        }
    }
    Trace::getInstance().write("effect_stop", {{"id", static_cast<long long>(id)}});
}

// Counts from the table and not from the backend, so loops are counted on the silent backend too.
size_t Sound::getLoopingEffectCount() const {
    return static_cast<size_t>(std::count_if(channels.begin(), channels.end(),
                                             [](const ChannelState& state) { return state.loop && state.effectId != 0; }));
}

void Sound::pauseAllEffects() {
    backend->pauseAllChannels();
    Trace::getInstance().write("pause", {targetField(false)});
}

void Sound::resumeAllEffects() {
    backend->resumeAllChannels();
    Trace::getInstance().write("resume", {targetField(false)});
}

void Sound::setEffectsVolume(float volume) {
    effectsVolume = clampUnit(volume);
    // Reaches effects already playing, each with its own gain kept.
    for (size_t channel = 0; channel < channels.size(); ++channel) applyChannelVolume(static_cast<int>(channel));
    Trace::getInstance().write("volume", {targetField(false), {"value", forTrace(effectsVolume)}});
}

}  // namespace engine

namespace engine {

// Marks the channel the effect is on, so it has to follow playEffect(). An effect that got no
// channel leaves the music as it is.
void Sound::duckMusicUnder(unsigned effectId) {
    if (effectId == 0) return;
    for (ChannelState& state : channels) {
        if (state.effectId == effectId) state.ducksMusic = true;
    }
}

// True from the moment an effect is marked, even before update() has lowered anything, until the
// music is back at full level.
bool Sound::isDucking() const {
    if (duck != 1.0f) return true;
    for (const ChannelState& state : channels) {
        if (state.ducksMusic) return true;
    }
    return false;
}

void Sound::update(float dt) {
    bool oneShotPlaying = false;
    // One marked effect still sounding is enough, so the search ends there; marks of finished
    // effects are cleared on the way.
    for (size_t channel = 0; channel < channels.size() && !oneShotPlaying; ++channel) {
        ChannelState& state = channels[channel];
        if (!state.ducksMusic) continue;
        oneShotPlaying = backend->isChannelBusy(static_cast<int>(channel));
        if (!oneShotPlaying) state.ducksMusic = false;
    }
    // A straight ramp in gain: quick enough down that the effect's first notes are clear, slow enough up
    // that the tune does not jump back.
    const float target = oneShotPlaying ? kDuckGain : 1.0f;
    const float span = 1.0f - kDuckGain;
    // The share of the whole span that fits into this frame: a `dt` of a tenth of the ramp time
    // moves the gain by a tenth of the span.
    const float step = span * dt / (oneShotPlaying ? kDuckDownSeconds : kDuckUpSeconds);
    // The limits make the ramp land exactly on the target, which the comparison below and the one
    // with 1.0 in isDucking() rely on.
    const float next = duck < target ? std::min(target, duck + step) : std::max(target, duck - step);
    if (next == duck) return;
    duck = next;
    backend->setMusicVolume(musicVolume * duck);
}

}  // namespace engine
