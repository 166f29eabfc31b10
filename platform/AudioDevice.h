#pragma once

namespace platform {

/// The sound output the engine's Sound plays through (SDL2_mixer). With no usable device (a headless
/// run, a machine without a sound card) it falls back to SDL's dummy driver: the same calls succeed and
/// nothing is heard. Main-thread only.
class AudioDevice {
public:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() { close(); }

    /// Opens the mixer; `silent` goes straight to the dummy driver. False (and a log line) only when even
    /// the dummy driver fails, in which case the game runs without sound calls succeeding.
    bool open(bool silent);
    void close();
    bool isOpen() const { return opened; }

private:
    bool openMixer();

    bool opened = false;
    bool audioInitialised = false;
};

}  // namespace platform
