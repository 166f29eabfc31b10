#pragma once

#include "engine/audio/AudioBackend.h"

namespace platform {

/// Music and effects through the page's Web Audio graph (pawvella-library.js): every clip is decoded
/// whole by the browser from the packaged MP3, effects play on numbered channels with their own gain
/// and pan, the music on a node of its own. A browser keeps sound off until the player first touches
/// the page: until then effects are let go (they belong to moments that are over) and the music waits,
/// to start from its beginning at that touch. Main-thread only.
class WebAudio : public engine::AudioBackend {
public:
    WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;
    ~WebAudio() override;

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
    std::unique_ptr<Clip> load(const std::string& path, std::string& error);
    int channels = 0;
};

}  // namespace platform
