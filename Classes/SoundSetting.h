#pragma once

/// The two stored settings and the sound switch's volume rule, shared by launch, the home screen's sound
/// button and the bars' music entry. Sound off silences by volume only: music keeps playing at 0.
class SoundSetting {
public:
    SoundSetting() = delete;

    static constexpr const char* kIs_Loaded = "kIs_Loaded";
    static constexpr const char* kIs_Sound = "kIs_Sound";

    /// True when the player left sound on (a never-written key reads false).
    static bool isSoundOn();
    /// Stores the switch, flushes it to storage at once and applies the volumes.
    static void storeSoundOn(bool on);
    /// Music volume first, then effects: 1.0 for on, 0.0 for off.
    static void applyVolumes(bool on);
};
