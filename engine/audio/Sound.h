#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Background music and sound effects, played through the backend the platform gives (its audio
/// device). Names are resolved through Files' search paths and traced as the caller wrote them. Until a
/// backend is given, or when the platform could open no device, a silent backend stands in: every call
/// still succeeds, returns the same ids and is traced; nothing is decoded or heard. Either way an MP3 is
/// checked frame by frame when it is loaded, so that a damaged one is reported by name. Main-thread only.
///
/// Volumes are 0.0-1.0. Pitch: the mixer cannot change pitch, so every effect plays at 1.0 whatever is
/// asked (the game only ever asks for 1.0). Pan: -1.0 = left only, 0.0 = centre, 1.0 = right only.
class Sound {
public:
    static Sound& getInstance();

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    /// Plays through `backend` from now on (nullptr: the silent one), after stopping everything on the
    /// previous one. The volumes carry over. The caller keeps `backend` alive until close() or the next
    /// setBackend.
    void setBackend(AudioBackend* backend);
    /// Stops everything, frees the decoded sounds and goes back to the silent backend.
    void close();
    /// True while playing through a backend the platform gave.
    bool hasDevice() const;

    /// Starts the music file `name` from its beginning, replacing the current music; `loop` repeats it
    /// forever. When that same file already plays (or is paused) with the same `loop`, it goes on where
    /// it is, so two screens with one tune play it through; the start is traced either way. A missing or
    /// undecodable file: one log line, the current music goes on, nothing traced.
    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// True from playBackgroundMusic until stopBackgroundMusic or the end of a one-shot track (paused
    /// music counts as playing). Without a device a one-shot track never ends.
    bool isBackgroundMusicPlaying() const;
    /// Clamped to 0.0-1.0.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume; }

    /// Plays the effect file `name` (decoded once, then kept for reuse). Returns its id (1, 2, 3, ...),
    /// or 0 with one log line when the file is missing or cannot be decoded. `gain` (0.0-1.0) scales this
    /// play's loudness on top of the effects volume.
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    /// Stops the effect with this id if it is still playing; 0 is ignored.
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    /// Clamped to 0.0-1.0; applies to the effects already playing too.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume; }

    /// Turns the music down under the effect with this id while it plays (a reward the player caused):
    /// by kDuckGain, within kDuckDownSeconds; once no such effect plays it comes back up over
    /// kDuckUpSeconds. The music volume set by the player scales both. 0, or an effect that has ended,
    /// is ignored.
    void duckMusicUnder(unsigned effectId);
    /// Moves the ducking on by `dt` seconds; the stage calls this once per frame.
    void update(float dt);
    /// Whether update() has work in the next frame: an effect ducks the music, or the tune is coming back.
    bool isDucking() const;
    /// The factor the music's volume is turned down by now: 1.0 when nothing ducks it.
    float getMusicDuck() const { return duck; }
    static constexpr float kDuckGain = 0.3f;  // about 10 dB
    static constexpr float kDuckDownSeconds = 0.04f;
    static constexpr float kDuckUpSeconds = 0.3f;

    /// The number of decoded effects kept for reuse.
    size_t getCachedEffectCount() const { return effectCache.size(); }
    /// The looping effects started and not stopped since: the effects that play on for ever when a
    /// screen forgets them. (A one-shot ends by itself, when the device's clock says so.)
    size_t getLoopingEffectCount() const;

private:
    Sound();
    ~Sound();

    AudioBackend::Clip* findOrLoadEffect(const std::string& name);
    int findFreeChannel();
    void applyChannelVolume(int channel);

    AudioBackend* backend;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    float duck = 1.0f;

    std::unique_ptr<AudioBackend::Clip> music;
    std::string musicPath;  // the file `music` was read from
    bool musicLoops = false;
    bool musicStarted = false;  // for the silent backend, whose music never ends

    unsigned nextEffectId = 1;
    std::unordered_map<std::string, std::unique_ptr<AudioBackend::Clip>> effectCache;  // by the caller's name
    struct ChannelState {
        unsigned effectId = 0;  // the effect last started on the channel
        float gain = 1.0f;
        bool loop = false;
        bool ducksMusic = false;
    };
    std::vector<ChannelState> channels;
};

}  // namespace engine
