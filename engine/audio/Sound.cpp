#include "engine/audio/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/Files.h"

namespace engine {

namespace {

constexpr const char* kTag = "sound";
constexpr int kSampleRate = 44100;    // Hz
constexpr int kOutputChannels = 2;    // stereo, so that pan means something
constexpr int kBufferFrames = 2048;   // samples per channel, ~46 ms
constexpr int kInitialChannels = 16;  // effects at once before the mixer is asked for more
constexpr int kMaxChannels = 256;

float clampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

int toMixerVolume(float unit) { return static_cast<int>(std::lround(clampUnit(unit) * MIX_MAX_VOLUME)); }

// A float volume such as 0.3f widened to double reads 0.30000001192092896; six digits keep the trace
// as the caller wrote it.
double forTrace(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return std::strtod(text, nullptr);
}

Trace::Field targetField(bool music) { return {"target", music ? "music" : "effects"}; }

}  // namespace

Sound& Sound::getInstance() {
    static Sound sound;
    return sound;
}

Sound::~Sound() { close(); }

bool Sound::openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool Sound::open() {
    if (mixerOpen) return true;
    int frequency = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    if (Mix_QuerySpec(&frequency, &format, &outputChannels) != 0) {
        ownsDevice = false;  // the platform opened it and will close it
    } else {
        bool opened = openMixer();
        if (!opened) {
            // No sound card (or a broken one): the dummy driver accepts the same calls and plays nothing.
            // Override, because an SDL_AUDIODRIVER in the environment would win over a normal hint.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            opened = openMixer();
        }
        if (!opened) {
            Log::error(kTag, "cannot open any audio output (%s); the game goes on without sound", Mix_GetError());
            return false;
        }
        ownsDevice = true;
        Mix_Init(MIX_INIT_MP3);  // a missing decoder shows up as a failing file, named in the log
    }
    mixerOpen = true;
    channels.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), ChannelState{});
    Mix_VolumeMusic(toMixerVolume(musicVolume));
    return true;
}

void Sound::close() {
    if (mixerOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    musicStarted = false;
    for (auto& [name, chunk] : effectCache) Mix_FreeChunk(chunk);
    effectCache.clear();
    channels.clear();
    if (mixerOpen && ownsDevice) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    mixerOpen = false;
    ownsDevice = false;
}

void Sound::playBackgroundMusic(const std::string& name, bool loop) {
    std::string path = Files::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        Log::error(kTag, "cannot find the music %s", name.c_str());
        return;
    }
    if (mixerOpen) {
        Mix_Music* loaded = Mix_LoadMUS(path.c_str());
        if (!loaded) {
            Log::error(kTag, "cannot decode the music %s: %s", name.c_str(), Mix_GetError());
            return;
        }
        Mix_HaltMusic();
        if (music) Mix_FreeMusic(music);
        music = loaded;
        Mix_VolumeMusic(toMixerVolume(musicVolume));
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
            Log::warning(kTag, "cannot start the music %s: %s", name.c_str(), Mix_GetError());
        }
    }
    musicStarted = true;
    Trace::getInstance().write("music", {{"file", name}, {"loop", loop}});
}

void Sound::stopBackgroundMusic() {
    if (mixerOpen) Mix_HaltMusic();
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    musicStarted = false;
}

void Sound::pauseBackgroundMusic() {
    if (mixerOpen) Mix_PauseMusic();
    Trace::getInstance().write("pause", {targetField(true)});
}

void Sound::resumeBackgroundMusic() {
    if (mixerOpen) Mix_ResumeMusic();
    Trace::getInstance().write("resume", {targetField(true)});
}

bool Sound::isBackgroundMusicPlaying() const {
    if (mixerOpen) return musicStarted && Mix_PlayingMusic() != 0;
    return musicStarted;
}

void Sound::setBackgroundMusicVolume(float volume) {
    musicVolume = clampUnit(volume);
    if (mixerOpen) Mix_VolumeMusic(toMixerVolume(musicVolume));
    Trace::getInstance().write("volume", {targetField(true), {"value", forTrace(musicVolume)}});
}

Mix_Chunk* Sound::findOrLoadEffect(const std::string& name) {
    auto cached = effectCache.find(name);
    if (cached != effectCache.end()) return cached->second;
    std::string path = Files::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        Log::error(kTag, "cannot find the effect %s", name.c_str());
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());  // WAV, MP3 and OGG alike, by content
    if (!chunk) {
        Log::error(kTag, "cannot decode the effect %s: %s", name.c_str(), Mix_GetError());
        return nullptr;
    }
    effectCache.emplace(name, chunk);
    return chunk;
}

int Sound::findFreeChannel() {
    for (size_t channel = 0; channel < channels.size(); ++channel) {
        if (!Mix_Playing(static_cast<int>(channel))) return static_cast<int>(channel);  // paused counts as busy
    }
    if (channels.size() >= static_cast<size_t>(kMaxChannels)) return -1;
    int first = static_cast<int>(channels.size());
    channels.resize(static_cast<size_t>(Mix_AllocateChannels(first * 2)));
    return static_cast<int>(channels.size()) > first ? first : -1;
}

void Sound::applyChannelVolume(int channel) {
    Mix_Volume(channel, toMixerVolume(effectsVolume * channels[static_cast<size_t>(channel)].gain));
}

unsigned Sound::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    if (pitch != 1.0f) {
        static bool told = false;
        if (!told) Log::warning(kTag, "pitch %g is not supported; effects play at pitch 1.0", pitch);
        told = true;
    }
    if (mixerOpen) {
        Mix_Chunk* chunk = findOrLoadEffect(name);
        if (!chunk) return 0;
        unsigned id = nextEffectId++;
        int channel = findFreeChannel();
        if (channel < 0) {
            Log::warning(kTag, "all %d channels are busy; the effect %s is not heard", kMaxChannels, name.c_str());
        } else {
            ChannelState& state = channels[static_cast<size_t>(channel)];
            state.effectId = id;
            state.gain = clampUnit(gain);
            applyChannelVolume(channel);
            float right = std::clamp(pan, -1.0f, 1.0f);
            auto left8 = static_cast<Uint8>(std::lround(255 * (1 - std::max(right, 0.0f))));
            auto right8 = static_cast<Uint8>(std::lround(255 * (1 + std::min(right, 0.0f))));
            Mix_SetPanning(channel, left8, right8);  // 255/255 also clears the pan of an earlier effect
            if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
                Log::warning(kTag, "cannot start the effect %s: %s", name.c_str(), Mix_GetError());
            }
        }
        Trace::getInstance().write("effect", {{"file", name}, {"loop", loop}, {"id", static_cast<long long>(id)}});
        return id;
    }
    // No mixer: nothing to decode, but the game sees the same ids as with sound.
    if (!Files::getInstance().isFileExist(name)) {
        Log::error(kTag, "cannot find the effect %s", name.c_str());
        return 0;
    }
    unsigned id = nextEffectId++;
    Trace::getInstance().write("effect", {{"file", name}, {"loop", loop}, {"id", static_cast<long long>(id)}});
    return id;
}

void Sound::stopEffect(unsigned id) {
    if (id == 0) return;
    for (size_t channel = 0; channel < channels.size(); ++channel) {
        if (channels[channel].effectId == id) {
            Mix_HaltChannel(static_cast<int>(channel));
            channels[channel].effectId = 0;
        }
    }
    Trace::getInstance().write("effect_stop", {{"id", static_cast<long long>(id)}});
}

void Sound::pauseAllEffects() {
    if (mixerOpen) Mix_Pause(-1);
    Trace::getInstance().write("pause", {targetField(false)});
}

void Sound::resumeAllEffects() {
    if (mixerOpen) Mix_Resume(-1);
    Trace::getInstance().write("resume", {targetField(false)});
}

void Sound::setEffectsVolume(float volume) {
    effectsVolume = clampUnit(volume);
    for (size_t channel = 0; channel < channels.size(); ++channel) applyChannelVolume(static_cast<int>(channel));
    Trace::getInstance().write("volume", {targetField(false), {"value", forTrace(effectsVolume)}});
}

}  // namespace engine
