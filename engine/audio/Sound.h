#pragma once

#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

/// Background music and sound effects on SDL2_mixer. Names are resolved through Files' search paths and
/// traced as the caller wrote them. Without a sound card (or headless) the mixer runs on SDL's dummy
/// driver: the same calls, the same ids, silence. If even that cannot be opened, every call still
/// succeeds, returns the same ids and is traced; nothing is decoded or heard. Main-thread only.
///
/// Volumes are 0.0-1.0. Pitch: the mixer cannot change pitch, so every effect plays at 1.0 whatever is
/// asked (the game only ever asks for 1.0). Pan: -1.0 = left only, 0.0 = centre, 1.0 = right only.
class Sound {
public:
    static Sound& getInstance();

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    /// Makes the mixer ready. Adopts a mixer that the platform already opened; otherwise opens the
    /// default device, falling back to the dummy driver. Returns false (one log line) when no mixer
    /// could be opened; the calls below keep working silently then.
    bool open();
    /// Stops everything and frees the decoded sounds; closes the device if open() opened it.
    void close();
    /// True while a mixer is open (a real device or the dummy driver).
    bool isOpen() const { return mixerOpen; }

    /// Starts the music file `name` from its beginning, replacing the current music; `loop` repeats it
    /// forever. A missing or undecodable file: one log line, the current music goes on, nothing traced.
    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// True from playBackgroundMusic until stopBackgroundMusic or the end of a one-shot track (paused
    /// music counts as playing). Without a mixer a one-shot track never ends.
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

    /// The number of decoded effects kept for reuse.
    size_t getCachedEffectCount() const { return effectCache.size(); }

private:
    Sound() = default;
    ~Sound();

    bool openMixer();
    Mix_Chunk* findOrLoadEffect(const std::string& name);
    int findFreeChannel();
    void applyChannelVolume(int channel);

    bool mixerOpen = false;
    bool ownsDevice = false;  // open() opened SDL audio itself (rather than adopting the platform's)
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;

    Mix_Music* music = nullptr;
    bool musicStarted = false;  // for the no-mixer case, where the mixer cannot be asked

    unsigned nextEffectId = 1;
    std::unordered_map<std::string, Mix_Chunk*> effectCache;  // by the caller's name
    struct ChannelState {
        unsigned effectId = 0;  // the effect last started on the channel
        float gain = 1.0f;
    };
    std::vector<ChannelState> channels;
};

}  // namespace engine
