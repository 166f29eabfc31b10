#pragma once

#include <memory>
#include <string>

namespace engine {

/// The mixer that Sound plays through: one music stream and numbered effect channels. The platform owns
/// the audio device and hands Sound a backend on it; where there is none, Sound keeps a silent one of
/// its own, so the game makes the same calls either way. Volumes are 0.0-1.0. Main-thread only.
class AudioBackend {
public:
    /// A decoded sound. Sound owns its clips and lets them go before the backend closes.
    class Clip {
    public:
        virtual ~Clip() = default;
    };

    virtual ~AudioBackend() = default;

    /// Reads the file at the full `path` as music (streamed) or as an effect (decoded whole). On failure
    /// nullptr, with the reason in `error`.
    virtual std::unique_ptr<Clip> loadMusic(const std::string& path, std::string& error) = 0;
    virtual std::unique_ptr<Clip> loadEffect(const std::string& path, std::string& error) = 0;

    /// Starts `music` from its beginning in place of the current music; false with `error` on failure.
    virtual bool playMusic(Clip& music, bool loop, std::string& error) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    /// True while music plays or is paused; false once a one-shot track has ended.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    /// Makes channels 0 .. `count` - 1 available for effects; returns how many there are now.
    virtual int allocateChannels(int count) = 0;
    /// True while the channel plays or is paused.
    virtual bool isChannelBusy(int channel) const = 0;
    virtual bool playOnChannel(int channel, Clip& effect, bool loop, std::string& error) = 0;
    virtual void stopChannel(int channel) = 0;
    virtual void stopAllChannels() = 0;
    virtual void setChannelVolume(int channel, float volume) = 0;
    /// -1.0 = left only, 0.0 = centre, 1.0 = right only.
    virtual void setChannelPan(int channel, float pan) = 0;
    virtual void pauseAllChannels() = 0;
    virtual void resumeAllChannels() = 0;
};

}  // namespace engine
