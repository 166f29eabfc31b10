/*
 * Starts SDL's audio subsystem, then the mixer on top of it, and shuts them down the other way
 * round. Two flags record how far opening got, so closing undoes only what succeeded and may be
 * repeated. When the normal driver fails, the whole opening step is tried once more with SDL's
 * dummy driver.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "engine/base/Log.h"

namespace platform {

namespace {
constexpr int kSampleRate = 44100;      // Hz
constexpr int kChannels = 2;
constexpr int kBufferFrames = 2048;     // samples per channel; ~46 ms, enough for a slow shared machine
}  // namespace

bool AudioDevice::openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::warning("audio", "cannot start SDL audio: %s", SDL_GetError());
        return false;
    }
    audioInitialised = true;
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) != 0) {
        engine::Log::warning("audio", "cannot open the audio device (%s): %s",
                             SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "no driver", Mix_GetError());
        // Shutting the subsystem down lets the next openMixer() start it afresh; SDL picks its
        // driver during that start.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised = false;
        return false;
    }
    return true;
}

bool AudioDevice::open(bool silent) {
    close();
    // SDL reads this variable when the audio subsystem starts, so it must be set before
    // openMixer(). The 1 replaces any value already there.
    if (silent) setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!openMixer()) {
        if (silent) {
            engine::Log::error("audio", "even the dummy audio driver failed; the game runs without sound");
            return false;
        }
        engine::Log::info("audio", "falling back to the dummy audio driver: the game is silent");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openMixer()) {
            engine::Log::error("audio", "even the dummy audio driver failed; the game runs without sound");
            return false;
        }
    }
    // MP3 is what the game's sounds are; a missing decoder is reported when a sound fails to load.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        engine::Log::warning("audio", "no MP3 decoder: %s", Mix_GetError());
    }
    opened = true;
    return true;
}

void AudioDevice::close() {
    if (opened) {
        // The mixer plays through SDL's audio subsystem, so it goes first.
        Mix_CloseAudio();
        Mix_Quit();
        opened = false;
    }
    if (audioInitialised) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised = false;
    }
}

}  // namespace platform
