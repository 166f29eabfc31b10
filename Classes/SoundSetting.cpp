/*
 * Keeps the sound switch in the settings store and turns it into the two volumes; a change is
 * flushed before it is applied, and launch applies the stored value without writing it.
 */
#include "SoundSetting.h"

#include "engine/audio/Sound.h"
#include "engine/io/Settings.h"

bool SoundSetting::isSoundOn() { return engine::Settings::getInstance().getBool(kIs_Sound); }

void SoundSetting::storeSoundOn(bool on) {
    engine::Settings& settings = engine::Settings::getInstance();
    settings.setBool(kIs_Sound, on);
    settings.flush();
    applyVolumes(on);
}

void SoundSetting::applyVolumes(bool on) {
    float volume = on ? 1.0f : 0.0f;
    engine::Sound& sound = engine::Sound::getInstance();
    sound.setBackgroundMusicVolume(volume);
    sound.setEffectsVolume(volume);
}
