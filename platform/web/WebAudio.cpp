/*
 * Forwards the engine's audio calls to the page, which owns the sounds and does the playing.
 * `load` wraps a page handle in a clip, the play calls unwrap it again, and the clip's destructor
 * gives it back. The only playback state read here is the channel count, which `allocateChannels`
 * sets and which bounds the busy check and `playOnChannel`.
 */
#include "platform/web/WebAudio.h"

#include "platform/web/PageFunctions.h"

namespace platform {

namespace {

// A clip is the page's handle on the decoded buffer; the page lets the buffer go with it.
class WebClip : public engine::AudioBackend::Clip {
public:
    explicit WebClip(int handle) : handle(handle) {}
    ~WebClip() override { pawAudioFreeClip(handle); }
    const int handle;
};

// The cast is unchecked: the clip must be one that this backend's `load` returned.
int handleOf(engine::AudioBackend::Clip& clip) { return static_cast<WebClip&>(clip).handle; }

}  // namespace

WebAudio::WebAudio() { pawAudioOpen(); }

WebAudio::~WebAudio() {
    stopAllChannels();
    stopMusic();
}

std::unique_ptr<engine::AudioBackend::Clip> WebAudio::load(const std::string& path, std::string& error) {
    const int handle = pawAudioLoadClip(path.c_str());
    if (handle <= 0) {
        error = "cannot read " + path;
        return nullptr;
    }
    return std::make_unique<WebClip>(handle);
}

// Music and effects load alike; they part only when played.
std::unique_ptr<engine::AudioBackend::Clip> WebAudio::loadMusic(const std::string& path, std::string& error) {
    return load(path, error);
}

std::unique_ptr<engine::AudioBackend::Clip> WebAudio::loadEffect(const std::string& path, std::string& error) {
    return load(path, error);
}

// The page returns no result for this call, so it reports success and leaves the error text alone.
bool WebAudio::playMusic(Clip& music, bool loop, std::string&) {
    pawAudioPlayMusic(handleOf(music), loop ? 1 : 0);
    return true;
}

void WebAudio::stopMusic() { pawAudioStopMusic(); }
void WebAudio::pauseMusic() { pawAudioPauseMusic(1); }
void WebAudio::resumeMusic() { pawAudioPauseMusic(0); }
bool WebAudio::isMusicPlaying() const { return pawAudioIsMusicPlaying() != 0; }
void WebAudio::setMusicVolume(float volume) { pawAudioSetMusicVolume(volume); }

int WebAudio::allocateChannels(int count) {
    if (count < 0) count = 0;
    // Shrinking silences the channels that drop out: going from 8 to 5 stops 5, 6 and 7. Growing
    // stops none.
    for (int channel = count; channel < channels; ++channel) stopChannel(channel);
    channels = count;
    return channels;
}

bool WebAudio::isChannelBusy(int channel) const {
    // The range is tested first, so the page is not asked about a channel outside the allocated
    // ones; those count as idle.
    return channel >= 0 && channel < channels && pawAudioIsChannelBusy(channel) != 0;
}

bool WebAudio::playOnChannel(int channel, Clip& effect, bool loop, std::string& error) {
    if (channel < 0 || channel >= channels) {
        error = "no channel " + std::to_string(channel);
        return false;
    }
    pawAudioPlayOnChannel(channel, handleOf(effect), loop ? 1 : 0);
    return true;
}

// The number is passed on unchecked, and -1 would stop every channel.
void WebAudio::stopChannel(int channel) { pawAudioStopChannel(channel); }
void WebAudio::stopAllChannels() { pawAudioStopChannel(-1); }
void WebAudio::setChannelVolume(int channel, float volume) { pawAudioSetChannelVolume(channel, volume); }
void WebAudio::setChannelPan(int channel, float pan) { pawAudioSetChannelPan(channel, pan); }
void WebAudio::pauseAllChannels() { pawAudioPauseChannels(1); }
void WebAudio::resumeAllChannels() { pawAudioPauseChannels(0); }

}  // namespace platform
