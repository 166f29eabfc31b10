#include "platform/native/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio/Sound.h"
#include "engine/base/Log.h"

namespace platform {

namespace {

constexpr const char* kTag = "audio";
// Every sound of the game is made at 22.05 kHz, so the device plays at that rate: nothing is resampled
// on each round, and an effect decoded at load takes half what it would at 44.1 kHz.
constexpr int kSampleRate = 22050;  // Hz
constexpr int kChannels = 2;        // stereo, so that pan means something
// Samples per channel in one mixing round, ~46 ms: the slack a real device needs on a slow shared machine.
// The dummy driver, which plays to nobody (a machine without a sound card, a headless run), gets the same
// round: it wakes the mixer once a round, and a quarter of it woke a silent game four times as often for
// nothing. A long round costs only the wait for the last one when the device closes.
constexpr int kBufferFrames = 1024;

int toMixerVolume(float unit) { return static_cast<int>(std::lround(std::clamp(unit, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

bool isDummyDriver() {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    return driver && std::strcmp(driver, "dummy") == 0;
}

class MusicClip : public engine::AudioBackend::Clip {
public:
    explicit MusicClip(Mix_Music* music) : music(music) {}
    ~MusicClip() override { Mix_FreeMusic(music); }  // halts it first if it is the one playing
    Mix_Music* const music;
};

class EffectClip : public engine::AudioBackend::Clip {
public:
    explicit EffectClip(Mix_Chunk* chunk) : chunk(chunk) {}
    ~EffectClip() override { Mix_FreeChunk(chunk); }  // halts the channels that play it
    Mix_Chunk* const chunk;
};

}  // namespace

bool AudioDevice::openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::warning(kTag, "cannot start SDL audio: %s", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) != 0) {
        engine::Log::warning(kTag, "cannot open the audio device (%s): %s",
                             SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "no driver", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may have granted another rate or channel count than asked; what it plays is what a
    // recording of it holds.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    engine::Log::info(kTag, "the %s device plays %d frames a second, %d channels, in rounds of %d",
                      SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unnamed", rate, channels,
                      kBufferFrames);
    return true;
}

bool AudioDevice::open(bool headless) {
    close();
    // Headless there is nobody to hear it, unless the caller chose a driver (a test's disk file).
    if (headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    bool ready = openMixer();
    if (!ready && !isDummyDriver()) {
        engine::Log::info(kTag, "falling back to the dummy audio driver: the game is silent");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ready = openMixer();
    }
    if (!ready) {
        engine::Log::error(kTag, "even the dummy audio driver failed; the game runs without sound");
        return false;
    }
    // MP3 is what the game's sounds are; a missing decoder is reported when a sound fails to load.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        engine::Log::warning(kTag, "no MP3 decoder: %s", Mix_GetError());
    }
    opened = true;
    return true;
}

void AudioDevice::close() {
    if (!opened) return;
    engine::Sound& sound = engine::Sound::getInstance();
    // Sound's decoded clips must go while the mixer that made them is still open.
    if (sound.hasDevice()) sound.close();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
}

std::unique_ptr<engine::AudioBackend::Clip> AudioDevice::loadMusic(const std::string& path, std::string& error) {
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::make_unique<MusicClip>(music);
}

std::unique_ptr<engine::AudioBackend::Clip> AudioDevice::loadEffect(const std::string& path, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    return std::make_unique<EffectClip>(chunk);
}

bool AudioDevice::playMusic(Clip& music, bool loop, std::string& error) {
    if (Mix_PlayMusic(static_cast<MusicClip&>(music).music, loop ? -1 : 1) == 0) return true;
    error = Mix_GetError();
    return false;
}

void AudioDevice::stopMusic() { Mix_HaltMusic(); }

void AudioDevice::pauseMusic() { Mix_PauseMusic(); }

void AudioDevice::resumeMusic() { Mix_ResumeMusic(); }

bool AudioDevice::isMusicPlaying() const { return Mix_PlayingMusic() != 0; }

void AudioDevice::setMusicVolume(float volume) { Mix_VolumeMusic(toMixerVolume(volume)); }

int AudioDevice::allocateChannels(int count) { return Mix_AllocateChannels(count); }

bool AudioDevice::isChannelBusy(int channel) const { return Mix_Playing(channel) != 0; }  // paused counts

bool AudioDevice::playOnChannel(int channel, Clip& effect, bool loop, std::string& error) {
    if (Mix_PlayChannel(channel, static_cast<EffectClip&>(effect).chunk, loop ? -1 : 0) >= 0) return true;
    error = Mix_GetError();
    return false;
}

void AudioDevice::stopChannel(int channel) { Mix_HaltChannel(channel); }

void AudioDevice::stopAllChannels() { Mix_HaltChannel(-1); }

void AudioDevice::setChannelVolume(int channel, float volume) { Mix_Volume(channel, toMixerVolume(volume)); }

void AudioDevice::setChannelPan(int channel, float pan) {
    const float right = std::clamp(pan, -1.0f, 1.0f);
    const auto left8 = static_cast<Uint8>(std::lround(255 * (1 - std::max(right, 0.0f))));
    const auto right8 = static_cast<Uint8>(std::lround(255 * (1 + std::min(right, 0.0f))));
    Mix_SetPanning(channel, left8, right8);  // 255/255 also clears the pan of an earlier effect
}

void AudioDevice::pauseAllChannels() { Mix_Pause(-1); }

void AudioDevice::resumeAllChannels() { Mix_Resume(-1); }

}  // namespace platform
