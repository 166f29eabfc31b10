#pragma once

#include "engine/audio/AudioBackend.h"

namespace platform {

/// The process's one audio device, mixed by SDL2_mixer; the engine's Sound plays through it. A headless
/// run uses SDL's dummy driver unless SDL_AUDIODRIVER names another (the disk driver lets a test hear the
/// game); a window run falls back to the dummy driver when no sound card answers. Main-thread only.
class AudioDevice : public engine::AudioBackend {
public:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() override { close(); }

    /// Opens the device. False (and a log line) only when even the dummy driver fails; Sound then stays
    /// on its silent backend.
    bool open(bool headless);
    /// Takes Sound off this device first if it still plays through it.
    void close();
    bool isOpen() const { return opened; }

    std::unique_ptr<Clip> loadMusic(const std::string& path, std::string& error) override;
    std::unique_ptr<Clip> loadEffect(const std::string& path, std::string& error) override;
    bool playMusic(Clip& music, bool loop, std::string& error) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    int allocateChannels(int count) override;
    bool isChannelBusy(int channel) const override;
    bool playOnChannel(int channel, Clip& effect, bool loop, std::string& error) override;
    void stopChannel(int channel) override;
    void stopAllChannels() override;
    void setChannelVolume(int channel, float volume) override;
    void setChannelPan(int channel, float pan) override;
    void pauseAllChannels() override;
    void resumeAllChannels() override;

private:
    bool openMixer();

    bool opened = false;
};

}  // namespace platform
