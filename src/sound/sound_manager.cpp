/*
 * Applies the two saved switches as the volumes of the base class. Init registers the manager in
 * its channel, subscribes to both switches and then applies their current values; after that the
 * two handlers use the same mapping, 1 for on and 0 for off, at each change.
 */
#include "sound/sound_manager.h"

namespace Packs {

void SoundManager::Init() {
    AbstractSoundManager::Init();
    if (soundManagerEvent)
        soundManagerEvent->SetSoundManager(this);
    // A repeated Init must leave exactly one subscription each.
    if (soundOnSwitch) {
        soundOnSwitch->OnDataChanged.Unsubscribe(this, &SoundManager::SoundOnSwitchOnOnDataChanged);
        soundOnSwitch->OnDataChanged.Subscribe(this, &SoundManager::SoundOnSwitchOnOnDataChanged);
    }
    if (musicOnSwitch) {
        musicOnSwitch->OnDataChanged.Unsubscribe(this, &SoundManager::MusicOnSwitchOnOnDataChanged);
        musicOnSwitch->OnDataChanged.Subscribe(this, &SoundManager::MusicOnSwitchOnOnDataChanged);
    }
    // Starting volumes come straight from the stored values. A switch that isn't set counts as off
    // and mutes its side.
    SetMusicVolume(musicOnSwitch && musicOnSwitch->Value() ? 1.0f : 0.0f);
    SetSoundVolume(soundOnSwitch && soundOnSwitch->Value() ? 1.0f : 0.0f);
}

// Drops what Init subscribed, so a switch that outlives the manager doesn't call into it.
void SoundManager::UnInit() {
    if (soundOnSwitch)
        soundOnSwitch->OnDataChanged.Unsubscribe(this, &SoundManager::SoundOnSwitchOnOnDataChanged);
    if (musicOnSwitch)
        musicOnSwitch->OnDataChanged.Unsubscribe(this, &SoundManager::MusicOnSwitchOnOnDataChanged);
}

void SoundManager::SoundOnSwitchOnOnDataChanged(bool on) {
    SetSoundVolume(on ? 1.0f : 0.0f);
}

void SoundManager::MusicOnSwitchOnOnDataChanged(bool on) {
    SetMusicVolume(on ? 1.0f : 0.0f);
}

}  // namespace Packs
